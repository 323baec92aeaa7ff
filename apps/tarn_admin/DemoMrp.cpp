#include "DemoMrp.h"
#include "DemoModule.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpSupply.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include <QDir>
#include <algorithm>

namespace tarn {

namespace {

const QString DemoMrpComment = QStringLiteral("演示：主计划提取，待运算");
const QDateTime DemoMrpTime(QDate(2024, 5, 20), QTime(9, 0));

// Expected supply of the open work orders and purchase lines that have none yet.
void AddMissingSupply(TdmUpdata& dm, db::Connection& c)
{
    struct Open { QString kind; int header; int line; int item; double qty; double received; QDateTime due; };
    std::vector<Open> open;
    db::Query q = c.query(QStringLiteral(
        "SELECT 'WIP', w.id, w.id, w.INV_ITEM_ID, w.POR, COALESCE(w.QTY_RECEIVED, 0), w.PLAN_DATE FROM WIP_Main w "
        "WHERE COALESCE(w.POR, 0) - COALESCE(w.QTY_RECEIVED, 0) > 0 AND w.INV_ITEM_ID > 0 "
        "UNION ALL SELECT 'PO', l.HEADER_ID, l.id, l.ITEM_ID, l.QUANTITY, COALESCE(l.QTY_RECEIVED, 0), l.POR_RECEIVE_DATE "
        "FROM PO_LINE_ALL l WHERE COALESCE(l.QUANTITY, 0) - COALESCE(l.QTY_RECEIVED, 0) > 0 AND l.ITEM_ID > 0"));
    while (q.next())
        open.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                        q.value(4).toDouble(), q.value(5).toDouble(), db::ToDateTime(q.value(6))});
    for (const Open& o : open) {
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = ? AND SUPPLY_HEADER_ID = ? "
                                    "AND SUPPLY_LINE_ID = ?"),
                     {o.kind, o.header, o.line})
                .toInt()
            > 0)
            continue;
        c.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                              "QUANTITY, QTY_RECEIVED, QTY_ALLOCATED, NEED_BY_DATE, RECEIPT_DATE, CREATION_DATE, CREATED_BY) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 1)"),
               {dm.GetNextID(c, QStringLiteral("INV_ITEMS_SUPPLY"), QStringLiteral("ID")), o.item, o.kind, o.header, o.line,
                o.qty, o.received, o.due, o.due, DemoMrpTime});
    }
}

} // namespace

void AddDemoMrp(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN WHERE COMMENT = ?"), {DemoMrpComment}).toInt() > 0)
        return;
    LogOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, DemoMrpTime);
    dm.LoadSysParams();
    db::Connection& c = dm.Data_01();

    // Eight sales-order lines as the master plan passes them on: past due, today, the next
    // days, and one beyond the 30-day horizon.
    struct Line { int id; int item; double qty; QString unit; };
    std::vector<Line> lines;
    {
        db::Query q = c.query(QStringLiteral("SELECT l.ID, l.INV_ITEM_ID, l.ORDER_QUANTITY, i.UNIT_OF_ISSUE FROM OM_So_Lines l "
                                             "JOIN inv_items i ON i.ID = l.INV_ITEM_ID WHERE l.ORDER_QUANTITY > 0 ORDER BY l.ID"));
        while (q.next() && lines.size() < 8)
            lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), db::TrimmedText(q.value(3))});
    }
    if (lines.empty())
        return;
    const int dayOffsets[] = {-3, 0, 1, 2, 5, 9, 15, 40};
    const char* comments[] = {"客户催货", "", "", "分批交货", "", "", "样品", ""};

    db::Transaction tx(c);
    const int runId = dm.GetNextID(c, QStringLiteral("MRP_MAIN"), QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, SOURCE_ID, CREATION_DATE, CREATED_BY, CREATED_BY_NAME, COMMENT) "
                          "VALUES (?, ?, 0, ?, 1, 'admin', ?)"),
           {runId, DemoMrpTime, QDateTime(DemoMrpTime.date(), QTime(0, 0)), DemoMrpComment});
    // The earlier runs had their plans generated; only the new one waits for its computation.
    c.exec(QStringLiteral("UPDATE MRP_MAIN SET Has_Change_Other = 'Y' WHERE ID < ?"), {runId});
    c.exec(QStringLiteral("DELETE FROM INV_ITEMS_DEMAND"));
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        c.exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_TYPE, DEMAND_SOURCE_HEADER_ID, DEMAND_SOURCE_LINE_id, "
                              "INV_ITEM_ID, UOM_CODE, LINE_ITEM_QUANTITY, REQUIREMENT_DATE, COMMENT, urgentNeed) "
                              "VALUES ('OM', 0, ?, ?, ?, ?, ?, ?, ?)"),
               {l.id, l.item, l.unit, l.qty, QDateTime(DemoMrpTime.date().addDays(dayOffsets[i]), QTime(0, 0)),
                QString::fromUtf8(comments[i]), i == 0 ? QStringLiteral("Y") : QStringLiteral("N")});
    }
    AddMissingSupply(dm, c);

    planning::MrpBucketStore store(runId, DemoMrpTime.date(), DemoMrpTime, 1);
    planning::MrpSupply supply(dm, DemoMrpTime);
    TdmUpdata::WeekFlags flags;
    int deptId = 0;
    if (dm.LoadStdCalendar(c, flags, deptId)
        && std::any_of(flags.begin(), flags.end(), [](const QString& f) { return f == QLatin1String("Y"); }))
        supply.SetCalendar(flags, dm.LoadCalendarExceptions(c));
    else
        supply.SetCalendar({"Y", "Y", "Y", "Y", "Y", "N", "N"}, dm.LoadCalendarExceptions(c));
    supply.LoadIndepDemand(c, store, 30, DemoMrpTime.date(), false);

    // Confirmed supply: every bucket's need taken from open supply first, the rest from stock.
    supply.ResetAffirmQty(c);
    supply.affirmSR = true;
    QHash<int, QString> sourceTypes;
    {
        db::Query q = c.query(QStringLiteral("SELECT ID, ITEM_SOURCE_TYPE FROM inv_items"));
        while (q.next())
            sourceTypes.insert(q.value(0).toInt(), db::TrimmedText(q.value(1)));
    }
    std::vector<planning::MrpBucket*> buckets;
    for (planning::MrpBucket& b : store.Rows())
        buckets.push_back(&b);
    std::sort(buckets.begin(), buckets.end(), [](auto* a, auto* b) {
        return std::pair(a->itemId, a->periodsDate) < std::pair(b->itemId, b->periodsDate);
    });
    for (planning::MrpBucket* b : buckets) {
        const double need = b->indepDemand + b->grossReq;
        const double taken = supply.ScheduledReceipts(c, b->itemId, sourceTypes.value(b->itemId), need);
        b->schlReceips = taken;
        if (need > taken)
            supply.BookStockAffirm(b->itemId, need - taken);
    }
    store.Write(c);
    supply.SaveAffirmQty(c);
    tx.commit();
}

} // namespace tarn
