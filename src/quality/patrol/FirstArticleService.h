// Patrol checks of running operations (CHECK_TYPE 'CRSE': made by the inspector, entered, then
// submitted to '3' for 'OK' or '4' for 'NG' and 'DV') and the inspection of work-order first
// articles that production submitted ('WIP' in '2', passed to '3' or failed to '4'). Every
// submission is one transaction that moves the record only from the state it was listed in,
// so two inspectors cannot both submit it; texts and codes are always bound.
#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::quality {

class FirstArticleService {
public:
    static constexpr const char* PatrolSection = "frmQlt_Tech_check";
    static constexpr const char* PatrolDialogSection = "frmQlt_Tech_check_d";
    static constexpr const char* WipSection = "frmQltWipFst";
    static constexpr const char* WipNewSection = "frmQltWipFst_New";
    // The readings a check record holds (reading 1 .. 8).
    static const QStringList& ReadingFields();

    using Statement = QPair<QString, QVariantList>;
    enum class Result { Done, NoRecord, NoResult, WrongState };

    explicit FirstArticleService(TdmUpdata& dm) : dm_(dm) {}

    // --- Patrol checks ------------------------------------------------------------------------
    // The column an item search looks in for a title of the item grid, with the label of the
    // search box; any other title searches the code.
    struct SearchColumn {
        QString field;
        QString label;
    };
    SearchColumn SearchColumnOf(const QString& title) const;
    // Items made in house with a work order in '5', '51' or '6', once per such order, whose
    // search column (a column of SearchColumnOf) contains the text; by code. Unordered.
    static Statement ItemSearch(const QString& field, const QString& text);
    // The open orders ('5', '51', '52', '6') of an item with its CheckTech_NEED; '?' = item.
    static QString OrdersOfItemSelect();
    // The routing lines of an order with their step's CHECKTECH_FIRST (StepCheckFirst: the line
    // has a column of that name of its own); '?' = order.
    static QString RoutingLinesSelect();
    // The check records of a routing line: '?' = the line's order, its process code.
    static QString RecordsSelect();
    // The readings of a record; '?' = record.
    static QString ReadingsSelect();
    // The blank check sheet of a routing line: its plan, the item and the item's
    // characteristics of the line's routing step.
    static Statement BlankSheet(int wipLineId);

    // A new patrol record for a routing line, written at once with an empty state; 0 when
    // there is no such line.
    int NewPatrol(int wipLineId);
    // The inspectors ("质检员" in the duty list), by name.
    QStringList Inspectors();
    // The work tickets with a ticket line of the record's order, process and item (id,
    // doc_Code, OperatorManName), and the operators of those tickets and of their completion
    // reports. '?' = record.
    static QString TicketsSelect();
    static QString OperatorsSelect();
    // The characteristics of the routing step of the record's line (its sequence number and
    // process code in the item's product routing; without that sequence, the process's first).
    QList<QVariantMap> Characteristics(int recordId);
    // Copies a characteristic's values into a reading (the values of Characteristics).
    static void CopyCharacteristic(const QVariantMap& characteristic, QVariantMap& reading);
    // The mean of the readings above 0; nothing when none is.
    static std::optional<double> AverageValue(const QVariantList& readings);
    // "提交": '3' for 'OK', '4' for 'NG' or 'DV', from an empty state only; WIPFSTCTL raised,
    // and for a result other than 'OK' QTECHCTRL and QTECHCTRLA. NoResult: no (or an
    // unknown) result. The header values given are written with it; a check without its time
    // (cleared) takes the session's now.
    Result SubmitPatrol(int id, const QString& result);
    // "取消": deletes a record still being entered with its readings.
    Result CancelPatrol(int id);
    // Closing the form: readings whose record is gone; this form's abandoned records ('CRSE',
    // empty state, no result) made in this session with nothing entered (no reading, ticket,
    // operator, inspector or comment); and those left by anyone more than a day ago, with
    // their readings. Never a record of `entering` (shown in a dialog). The records removed.
    int CleanUpPatrols(const QList<int>& entering = {});

    // --- Work-order first articles ------------------------------------------------------------
    // Requests of work orders in '2'; a non-blank item code narrows to that whole code.
    static Statement WorkOrderRequests(const QString& itemCode = {});
    // The inspector's result: '3' for 'OK' (the order's check_state 'Y' and its flow
    // recomputed), '4' for 'NG'; WIPFSTCTL raised. NoResult: no result; WrongState: the
    // request has left '2'.
    Result SubmitWorkOrderCheck(int id, const QString& result, const QString& checkMan, const QDateTime& checked,
                                const QString& comment);
    // The item's own characteristics (inv_items_special_inv) of a request, by code.
    QList<QVariantMap> ItemCharacteristics(int requestId);

private:
    db::Connection& conn();
    TdmUpdata& dm_;
};

} // namespace tarn::quality
