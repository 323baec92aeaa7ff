// Equipment dispatch: the unscheduled operation lines of firmed orders, listed with their
// scrap so far, issued sets and kit sets, become a work ticket of one piece of equipment. A
// ticket is prepared in memory (its key and code drawn at once), its lines ticked or not, its
// operator chosen, and saved in one transaction that adds each line's quantity to the
// operation line only while that stays within the plan: a line another dispatcher scheduled
// meanwhile refuses the save and nothing is written. Every value from the operator is bound.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Query; }

namespace tarn::production {

// The current row of a query by its column names in lower case (as PostgreSQL gives them).
QVariantMap RowMap(const db::Query& q);

struct DispatchFilter {
    QDate begin, end;
    QString equipCode;       // cbbEquip, trimmed
    QString techCode;        // cbbTech
    bool passedShort = false; // ckbx_TechNoNum: lines partly passed but short of plan
};

// A ticket being prepared: the header's columns and one map of columns per ticket line, in
// list order. A line's HasChanged is its tick ('N' ticked, empty not).
struct WorkTicket {
    QVariantMap header;
    QList<QVariantMap> lines;
    QStringList skipped; // operation lines left out as fully scheduled (WIP_CODE/TechCODE)
    int equipId() const;
};

class Dispatch {
public:
    static constexpr const char* Section = "frm_MESEQPWKSCH";
    static constexpr const char* MenuCode = "MESEQPWKSCH";
    static constexpr int TicketCodeKind = 5101;
    static const QString SkipText;   // a fully scheduled line
    static const QString NotClosedText; // closing operations of an order not in 8
    static const QString CloseQuestion;

    // `canAdd`: the add right of the dispatch form as it opened (its context's rights), which
    // lists every line (without it, those the operator manages or nobody does).
    Dispatch(TdmUpdata& dm, bool canAdd) : dm_(dm), canAdd_(canAdd) {}

    // The operation-line list with errQtybef, CanInQty and CanoutQty (truncated to 3
    // decimals), one statement numbered (RowNo, the list's key) by planned start, without
    // ORDER BY; the add right above, parameters 512001/512002 as the operator's login holds
    // them.
    QPair<QString, QVariantList> LinesQuery(const DispatchFilter& filter) const;
    QList<QVariantMap> ListLines(const DispatchFilter& filter);
    // An in-use equipment has this code (else MSG07, no ticket can be made).
    bool EquipmentInUse(const QString& code);

    enum class Create { Made, NothingListed, UnknownEquipment };
    // A ticket from the lines the filter lists: key and code drawn first, the equipment by the
    // first line's code, else by its id (its operations then learn the current code), the
    // ticket lines with the routing step's times, difficulty and workers. `unknownCode`: the
    // equipment code not found (MSG02 + code + MSG03).
    Create CreateTicket(const DispatchFilter& filter, WorkTicket& ticket, QString* unknownCode = nullptr);

    // The machine operators of the equipment: id, code, name.
    QList<QVariantMap> Operators(int equipId);
    // The chosen machine operator on the header and every line (0: none).
    void ChooseOperator(WorkTicket& ticket, int operatorId);
    static void TickAll(WorkTicket& ticket, bool ticked);

    enum class Save { Saved, Empty, Refused };
    // One transaction: the ticked lines, the header, each operation line's scheduled quantity
    // raised while it stays within its plan (2-decimal rounding allowed), and the counters of
    // MESWKFNSHIN and MESWKING. Empty: nothing ticked, nothing written. Refused: a line was
    // scheduled meanwhile (`refusedLine` names it); nothing written.
    Save SaveTicket(WorkTicket& ticket, QString* refusedLine = nullptr);

    // In-use equipment able to run an operation: code, name, ordered by code.
    QList<QPair<QString, QString>> CapableEquipment(const QString& techCode);
    // The operation line to another capable equipment; false when it cannot run the line.
    bool MoveLineToEquipment(int lineId, const QString& equipCode);

    enum class Close { NotClosed, Deleted, Stopped };
    // The operations of a closed order (state 8): without ticket lines the order and its
    // lines are deleted, with them the order is paused. Logged (10009). One transaction.
    Close CloseClosedOrderOps(int wipId);

    // Open tickets: the equipment entries "code__name" of tickets starting before the end of
    // `cutOff`, and the tickets of an entry (its part before "__"; empty: all).
    QStringList OpenTicketEquipment(const QDate& cutOff);
    static QPair<QString, QVariantList> OpenTicketsQuery(const QString& combo, const QDate& cutOff);
    // The print data of a ticket: its header and line columns with the line's SN_NUM_TechInPdt.
    static QPair<QString, QVariantList> TicketPrintQuery(int ticketId);

    // Ticket lines of persons; false (MSG06) when department, group and person are all empty.
    static bool PersonQuery(const QString& dept, const QString& group, const QString& person, const QDateTime& begin,
                            const QDateTime& end, QPair<QString, QVariantList>& query);

    // Opening dates: begin = first of the session month, end = session date + 303001 days.
    QDate DefaultBegin() const;
    QDate DefaultEnd() const;

private:
    TdmUpdata& dm_;
    bool canAdd_ = false;
};

} // namespace tarn::production
