// Read-only planning views of the shop floor: the day plan (orders and operation lines starting
// in a period, and everything in production up to its end, with each order's kit from stock),
// the work list of one piece of equipment and the equipment work arrangement with its summary.
// Periods run from the start of the first day to the end of the last; texts are bound.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class DayPlan {
public:
    static constexpr const char* MenuCode = "MESDAYPLAN";
    explicit DayPlan(TdmUpdata& dm) : dm_(dm) {}

    // Orders in production (5, 6, 7) starting in the period ("新增任务令"), or starting up to
    // its end ("在制任务令"), with CanOutQty; `item`: a case-insensitive part of the item code.
    QList<QVariantMap> NewOrders(const QDate& begin, const QDate& end, const QString& item = {});
    QList<QVariantMap> OrdersInProduction(const QDate& end, const QString& item = {});
    // The operation lines of one order with the routing prices, by code (and step number).
    QList<QVariantMap> OrderLines(int wipId, bool bySnNum);
    // The lines of orders in production starting in the period, or up to its end.
    QList<QVariantMap> NewWork(const QDate& begin, const QDate& end, const QString& item = {});
    QList<QVariantMap> WorkInProduction(const QDate& end, const QString& item = {});

private:
    QList<QVariantMap> Orders(const QString& period, const QVariantList& values, const QString& item);
    // Lines of orders in production whose stored start meets `startMeets` (e.g. "< ?").
    QList<QVariantMap> Work(const QString& startMeets, const QVariantList& values, const QString& item, bool distinct);
    TdmUpdata& dm_;
};

class EquipWorkList {
public:
    static constexpr const char* ListCode = "MESEQPWKPLN";
    static constexpr const char* ArrangementCode = "WIPEPMTECH";
    static constexpr const char* ReportFile = "MesDayWorkDoc.rmf";
    explicit EquipWorkList(TdmUpdata& dm) : dm_(dm) {}

    // In-use equipment as "code__name".
    QStringList Equipment();
    enum class Read { Listed, NoEquipment, NothingListed };
    // The lines of orders in production on the entry's equipment overlapping the period.
    Read Lines(const QString& entry, const QDate& begin, const QDate& end, QList<QVariantMap>& rows);
    // The print rows: the same lines of orders with a sales-order line, with its customer.
    // NothingListed when `listed` is empty (the list unread or empty).
    Read PrintRows(const QString& entry, const QDate& begin, const QDate& end, const QList<QVariantMap>& listed,
                   QList<QVariantMap>& rows);

    // All equipment, ordered by code.
    QList<QVariantMap> AllEquipment();
    // Ticket lines of an equipment strictly inside the period, with the line's PdtTechID.
    QList<QVariantMap> Tickets(const QString& equipCode, const QDate& begin, const QDate& end);
    QList<QVariantMap> Records(int ticketLineId);
    // Lines of started orders covering the period's start or end or lying inside it, with
    // endQty; read again only when the period changed (`read` tells whether it was).
    const QList<QVariantMap>& Summary(const QDate& begin, const QDate& end, bool* read = nullptr);

private:
    TdmUpdata& dm_;
    QDate summaryBegin_, summaryEnd_;
    QList<QVariantMap> summary_;
};

} // namespace tarn::production
