// The shop floor's work board: the open ticket lines of orders in production, filtered by
// equipment, operation, operator and item, each with the pieces it can work now, the sets its
// issued material and the stock still make, and the scrap so far. The calculated columns come
// from one statement for all listed rows (the kit from stock as StockKitQty: the ticket line
// has a CanOutQty column of its own). Also the completion and closed-ticket queries.
// Every filter and search text is bound.
#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

struct BoardFilter {
    QString equipCode; // b.Equip_CODE
    QString techCode;  // b.TechCODE
    QString operatorName; // b.NAME
    QString itemCode;  // b.INV_ITEN_CODE
    bool blank() const;
};

class WorkBoard {
public:
    static constexpr const char* MenuCode = "MESWKING";
    static constexpr const char* EmptyFilterText = "查询条件不能同时为空！";
    static constexpr const char* DeleteQuestion = "确定要删除已关闭WIP的未完成工单吗？";

    // Built while its form opens: it keeps the add right of that opening.
    explicit WorkBoard(TdmUpdata& dm);

    // The rows statement with its bound values, ordered by the operation line's planned start
    // (BoardRow numbers the rows in that order; unordered for a list that pages by it).
    QPair<QString, QVariantList> RowsQuery(const BoardFilter& filter, bool ordered = true) const;
    enum class Read { Listed, FilterNeeded };
    // FilterNeeded: no filter given without the add right (of the board's opening); nothing
    // read, `rows` unchanged.
    Read Rows(const BoardFilter& filter, QList<QVariantMap>& rows);

    // Filter drop-downs over open tickets: "code", "name" pairs ordered as the board offers them.
    QList<QPair<QString, QString>> Equipment();
    QList<QPair<QString, QString>> Operations(const QString& equipCode);
    QList<QPair<QString, QString>> Operators(const QString& equipCode); // name, code
    QList<QPair<QString, QString>> Items(const BoardFilter& filter);

    // The open ticket lines of the equipment that runs the operation `sn` of order `wipId`,
    // with their CanDoQty (not capped by the issued sets): the previous or following queue.
    QList<QVariantMap> EquipmentQueue(int wipId, int sn);
    // The same queue as a statement whose four '?' take WipMainId, PrevSn (or NextSn) of a
    // board row twice; unordered, BoardRow numbering its rows.
    QString QueueQuery() const;
    // Routing steps without a step number in the product get 0, as the board matches them.
    void ZeroRoutingSteps();
    // The picture key of the routing operation of a product BOM by code and step (0: none).
    int OperationImage(int bomId, const QString& techCode, int snInPdt);
    // The customer's special requirement of a board row (empty: none).
    QString CustomerRequirement(const QVariantMap& row);
    // Unworked ticket lines of orders not in production (state neither 5 nor 6), whatever the
    // filters; the number deleted.
    int DeleteUnworked();
    // Auto refresh minutes for parameter 513010: 0 when off, else its number, 3 below 1.
    static int RefreshMinutes(bool on, double value);

private:
    // Distinct column pairs of open ticket lines, of one equipment when given.
    QList<QPair<QString, QString>> OpenTicketPairs(const QString& columns, const QString& equipCode);
    TdmUpdata& dm_;
    bool canAdd_ = false;
};

class ShopFloorQueries {
public:
    explicit ShopFloorQueries(TdmUpdata& dm) : dm_(dm) {}
    // Workers assigned on ticket lines: "code__name" entries ordered by code.
    QStringList Workers();
    // The worker's completions from `begin` to the end of `end` with DoHour and StdHour; the
    // worker is the entry's part before "__".
    QList<QVariantMap> Completions(const QString& workerEntry, const QDate& begin, const QDate& end);
    // The same as an unordered statement; RowNo numbers its rows in the listed order.
    QPair<QString, QVariantList> CompletionsQuery(const QString& workerEntry, const QDate& begin, const QDate& end) const;
    // Closed tickets scheduled from `begin` to the end of `end`; a non-empty text must be
    // contained (case-insensitive) in the search column's text. Unknown column: nothing.
    static const QStringList SearchColumns;
    QList<QVariantMap> ClosedTickets(const QDate& begin, const QDate& end, const QString& column = {},
                                     const QString& text = {});
    QPair<QString, QVariantList> ClosedTicketsQuery(const QDate& begin, const QDate& end, const QString& column = {},
                                                    const QString& text = {}) const;
    QList<QVariantMap> TicketLines(int ticketId);
    QList<QVariantMap> LineRecords(int ticketLineId);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
