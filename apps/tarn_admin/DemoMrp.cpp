/*
 * Takes the newest demo plan from master schedule to an extracted MRP run, then books open supply
 * and stock against the run's demand. The schedule and the extraction go through the planning
 * services, and the run id they yield ties the second half to the first. That second half is one
 * transaction: it marks the run, adds missing supply rows, goes through the demand buckets by item
 * and date, and saves both the buckets and the confirmed quantities. The marker is thus committed
 * together with the bookings.
 */
#include "DemoMrp.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/demand/MpsExtraction.h"
#include "planning/demand/TMpsPlanData.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpSupply.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include <QDir>
#include <algorithm>
#include <stdexcept>

namespace tarn {

namespace {

// Serves both as the run's comment and as the mark the guard looks for. With a changed text, the
// step would no longer recognise a run it made before.
const QString DemoMrpComment = QStringLiteral("演示：本周主计划的MRP运算");

// Expected supply of the open work orders and purchase lines that have none yet.
void AddMissingSupply(TdmUpdata& dm, db::Connection& c, const QDateTime& demoMrpTime)
{
    struct Open { QString kind; int header; int line; int item; double qty; double received; QDateTime due; };
    std::vector<Open> open;
    // A work order has no lines here, so its id stands for header and line alike. Only what is
    // still to come counts: an order for 60 with 20 received is listed, one received in full or
    // beyond is not.
    db::Query q = c.query(QStringLiteral(
        "SELECT 'WIP', w.id, w.id, w.INV_ITEM_ID, w.POR, COALESCE(w.QTY_RECEIVED, 0), w.PLAN_DATE FROM WIP_Main w "
        "WHERE COALESCE(w.POR, 0) - COALESCE(w.QTY_RECEIVED, 0) > 0 AND w.INV_ITEM_ID > 0 "
        "UNION ALL SELECT 'PO', l.HEADER_ID, l.id, l.ITEM_ID, l.QUANTITY, COALESCE(l.QTY_RECEIVED, 0), l.POR_RECEIVE_DATE "
        "FROM PO_LINE_ALL l WHERE COALESCE(l.QUANTITY, 0) - COALESCE(l.QTY_RECEIVED, 0) > 0 AND l.ITEM_ID > 0"));
    while (q.next())
        open.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                        q.value(4).toDouble(), q.value(5).toDouble(), db::ToDateTime(q.value(6))});
    // Kind, header and line together identify a supply row, so orders that already have one are
    // passed over and a repeated call adds no duplicates.
    for (const Open& o : open) {
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = ? AND SUPPLY_HEADER_ID = ? "
                                    "AND SUPPLY_LINE_ID = ?"),
                     {o.kind, o.header, o.line})
                .toInt()
            > 0)
            continue;
        // Stores the full quantity and the received part side by side, not their difference: 60
        // and 20, not 40. Nothing is allocated yet, and the due date serves as both need-by and
        // receipt date.
        c.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                              "QUANTITY, QTY_RECEIVED, QTY_ALLOCATED, NEED_BY_DATE, RECEIPT_DATE, CREATION_DATE, CREATED_BY) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 1)"),
               {dm.GetNextID(c, QStringLiteral("INV_ITEMS_SUPPLY"), QStringLiteral("ID")), o.item, o.kind, o.header, o.line,
                o.qty, o.received, o.due, o.due, demoMrpTime});
    }
}

} // namespace

void AddDemoMrp(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN WHERE COMMENT = ?"), {DemoMrpComment}).toInt() > 0)
        return;
    // One time for the session, the buckets and the supply, so that all of them count from the
    // same day.
    const QDateTime DemoMrpTime = DemoDays(conn).at(-2, 9); // the run of the week
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, DemoMrpTime);
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(QStringLiteral("admin"));
    db::Connection& c = dm.Data_01();

    // The master schedule of the demo plan: an economic lot of 20 on the plan's item with the
    // most lines and no stock when none has one, created, lot-sized and released as the planner
    // does in 主生产计划维护.
    const QString newestPlan = QStringLiteral("(SELECT MAX(id) FROM OM_SCHEDULE_MAIN)");
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS i JOIN inv_items b ON b.ID = i.INV_ITEM_ID "
                                "WHERE b.MPS_BEST_NUM > 0 AND i.MAIN_ID = ") + newestPlan)
            .toInt()
        == 0) {
        const QVariant item = c.scalar(
            QStringLiteral("SELECT i.INV_ITEM_ID FROM OM_SCHEDULE_ITEMS i WHERE i.MAIN_ID = ") + newestPlan
            + QStringLiteral(" AND i.opState = 'Y' AND NOT EXISTS (SELECT 1 FROM inv_warehouse_LOCATION l "
                             "WHERE l.ITEM_ID = i.INV_ITEM_ID AND l.current_Number > 0) "
                             "GROUP BY i.INV_ITEM_ID ORDER BY COUNT(*) DESC, i.INV_ITEM_ID LIMIT 1"));
        // The item is null when every candidate has stock somewhere; the plan then goes on without
        // an economic lot.
        if (!item.isNull())
            c.exec(QStringLiteral("UPDATE inv_items SET MPS_BEST_NUM = 20 WHERE ID = ?"), {item});
    }
    planning::TMpsPlanData schedules(dm);
    const planning::TMpsPlanData::Creation made = schedules.Create();
    // Without a schedule there is nothing to extract. The step ends quietly and leaves no mark, so
    // a later call tries again.
    if (made.state != planning::TMpsPlanData::Created::Done)
        return;
    c.exec(QStringLiteral("UPDATE MPS_MAIN_PLAN SET COMMENT = ? WHERE ID = ?"),
           {QString(DemoWeekName(DemoMrpTime.date()) + QStringLiteral("主生产计划")), made.scheduleId});
    schedules.Release();

    // Extracted into a new run as the MRP workbench does; the earlier runs' plans are done.
    planning::MpsExtractionHooks yes;
    yes.confirm = [](const QString&) { return true; };
    planning::MpsExtractionResult extracted = planning::MpsExtraction(dm, c, yes).Run();
    // An extraction stopped by open orders is tried once more with parameter 302035 switched on.
    // If the second attempt does not extract either, the check below throws with its message.
    if (extracted.state == planning::MpsExtractionResult::State::OpenOrders) {
        dm.GlobalParams().SetSys302035(true);
        extracted = planning::MpsExtraction(dm, c, yes).Run();
    }
    if (extracted.state != planning::MpsExtractionResult::State::Extracted)
        throw std::runtime_error(extracted.message.toStdString());
    const int runId = extracted.runId;

    db::Transaction tx(c);
    c.exec(QStringLiteral("UPDATE MRP_MAIN SET COMMENT = ? WHERE ID = ?"), {DemoMrpComment, runId});
    c.exec(QStringLiteral("UPDATE MRP_MAIN SET Has_Change_Other = 'Y' WHERE ID < ?"), {runId});
    // Has to come before the supply service is set up and used, so that the receipts taken below
    // can draw on these rows.
    AddMissingSupply(dm, c, DemoMrpTime);

    planning::MrpBucketStore store(runId, DemoMrpTime.date(), DemoMrpTime, 1);
    store.Load(c);
    planning::MrpSupply supply(dm, DemoMrpTime);

    // Confirmed supply: every bucket's need taken from open supply first, the rest from stock.
    supply.ResetAffirmQty(c);
    supply.affirmSR = true;
    QHash<int, QString> sourceTypes;
    {
        // Read once for all items instead of once per bucket. An item that is not in the table
        // yields an empty source type.
        db::Query q = c.query(QStringLiteral("SELECT ID, ITEM_SOURCE_TYPE FROM inv_items"));
        while (q.next())
            sourceTypes.insert(q.value(0).toInt(), db::TrimmedText(q.value(1)));
    }
    // Pointers are sorted instead of the rows, so the store keeps its own order while the loop's
    // results still reach the rows it writes. Nothing may add or remove rows while these pointers
    // are in use.
    std::vector<planning::MrpBucket*> buckets;
    for (planning::MrpBucket& b : store.Rows())
        buckets.push_back(&b);
    // Within an item the earliest bucket comes first, as supply taken by one bucket is gone for
    // the next. With 30 on order and needs of 20 and then 25, the first bucket takes 20, the
    // second 10, and the remaining 15 are booked from stock.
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
    // Buckets and confirmed quantities describe the same bookings, so both are saved after the
    // loop and before the one commit.
    store.Write(c);
    supply.SaveAffirmQty(c);
    tx.commit();
}

} // namespace tarn
