/*
 * Sets up, in one transaction, vendors' shares, requirement lines and stock limits that lead the
 * purchase plan into its different cases. Six bought items are picked: the first four get quotas
 * and requirements, the last two only a raised minimum stock. Vendor price rows and quotas are
 * written first, then the requirement lines, then a hand line through planning::SaveHandLine. The
 * requirement and hand lines carry the same EngComment, by which a second call recognises that the
 * run has been served.
 */
#include "DemoPurchasePlan.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/purchase/PlanLines.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/vendors/quotas/PurchaseQuotas.h"
#include <QDir>

namespace tarn {

namespace {

// Gives 0 for an unknown code, which the caller tests before writing anything.
int VendorId(db::Connection& conn, const char* code)
{
    return conn.scalar(QStringLiteral("SELECT id FROM VENDOR_Detail WHERE CODE = ?"), {QString::fromLatin1(code)}).toInt();
}

// The vendor's price row of the item, made when missing, with its lot, pack and usable level.
void VendorItem(db::Connection& conn, int vendorId, int itemId, int lot, int pack, double usable)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = ? AND INV_ITEM_ID = ?"), {vendorId, itemId})
            .toInt()
        == 0) {
        // The next key is the highest plus one; COALESCE makes it 1 in an empty table.
        const int id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM VENDOR_items")).toInt();
        // A new row starts with price 1 from lot 1 and takes the item's own code and name as the
        // vendor's.
        conn.exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, CODE, NAME, "
                                 "PRICE1, LOT_NUM1) SELECT ?, ?, ID, CODE, NAME, CODE, NAME, 1, 1 FROM inv_items WHERE ID = ?"),
                  {id, vendorId, itemId});
    }
    // Runs for a row that was there before as well, so its lot, pack and usable level are replaced
    // while its prices stay.
    conn.exec(QStringLiteral("UPDATE VENDOR_items SET START_AUTO_LOT_NUMBER = ?, MIN_PACK_NUMBER = ?, CanUselevel = ? "
                             "WHERE VENDOR_ID = ? AND INV_ITEM_ID = ?"),
              {lot, pack, usable, vendorId, itemId});
}

} // namespace

void AddDemoPurchasePlan(db::Connection& conn)
{
    const int run = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    if (run <= 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = ? AND EngComment = '演示采购需求'"),
                       {run})
                   .toInt()
               > 0)
        return;
    const DemoDays days(conn);
    const QDateTime DemoToday = days.at(-2, 9, 30); // the week's run
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, DemoToday);
    dm.GlobalParams().SetUserName(QStringLiteral("李四"));

    // Bought items not yet planned in the run: the first four for the splits, two for the ROP.
    QList<int> items;
    // The subquery names no run, so an item with a requirement line in any run is passed over.
    // Ordering by code keeps the choice stable.
    db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items i WHERE ITEM_SOURCE_TYPE = 'PO' AND NOT EXISTS "
                                            "(SELECT 1 FROM MRP_PO_Requisition_ALL r WHERE r.INV_ITEM_ID = i.ID) ORDER BY CODE LIMIT 6"),
                             {});
    while (q.next())
        items << q.value(0).toInt();
    const int v1 = VendorId(conn, "V001"), v2 = VendorId(conn, "V002"), v3 = VendorId(conn, "V003"),
              v9 = VendorId(conn, "V009");
    // Leaves before the transaction begins: with fewer than six items or one of the four vendors
    // missing, nothing is written.
    if (items.size() < 6 || v1 <= 0 || v2 <= 0 || v3 <= 0 || v9 <= 0)
        return;

    db::Transaction tx(conn);
    struct Share {
        int item;
        int vendor;
        double percent;
        int lot;
        int pack;
        double usable;
    };
    // The percentages of an item add up to 100: 60 + 40 for items[0], and a single vendor with 100
    // for the other three.
    const Share shares[] = {
        {items[0], v1, 60, 30, 25, 100}, {items[0], v2, 40, 30, 25, 100}, // two vendors
        {items[1], v3, 100, 1, 0, 95},                                      // 95 % usable
        {items[2], v1, 100, 50, 0, 100},                                    // minimum lot 50
        {items[3], v9, 100, 1, 0, 100},                                     // expired 8 days before the demo day
    };
    // Old quotas of the four items go first; otherwise they would stand beside the new ones and
    // the shares would no longer add up to 100.
    for (int item : items.mid(0, 4))
        conn.exec(QStringLiteral("DELETE FROM inv_items_allot WHERE ITEM_ID = ?"), {item});
    for (const Share& s : shares) {
        VendorItem(conn, s.vendor, s.item, s.lot, s.pack, s.usable);
        // AddQuota has to come before the update, which sets the percentage on the row of this
        // item and vendor and would find none without it.
        purchasing::PurchaseQuotas::AddQuota(conn, s.item, s.vendor, QStringLiteral("lisi"), 1);
        conn.exec(QStringLiteral("UPDATE inv_items_allot SET ALLOT_proportion = ? WHERE ITEM_ID = ? AND VENDOR_ID = ?"),
                  {s.percent, s.item, s.vendor});
    }

    // The run's requirement lines, as the MRP run leaves them.
    struct Need {
        int item;
        double qty;
        int day; // days from the demo day
    };
    // The three lines of items[2] need 20 + 25 + 10 = 55 in all, each alone below the minimum lot
    // of 50. The first is due at day -1, before the demo day but after the run's day -2.
    const Need needs[] = {{items[0], 100, 11}, {items[1], 100, 8}, {items[2], 20, -1},
                          {items[2], 25, 12},  {items[2], 10, 15}, {items[3], 30, 14}};
    // Keys count within the run, and the hand line further down goes on from the same counter.
    int id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = ?"), {run}).toInt();
    for (const Need& n : needs) {
        const QDateTime due = days.at(n.day, 0);
        // The plan date lies seven days before the receipt: a need due at day 11 is planned for
        // day 4. Each line gets a document code of its own.
        conn.exec(QStringLiteral("INSERT INTO MRP_PO_Requisition_ALL (ID, MAIN_ID, MAIN_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                 "INV_ITEM_NAME, MAP_NO, SPECIFICATION, POR, PLAN_POR, Periods_Date, PLAN_DATE, POR_RECEIVE_DATE, "
                                 "MRP_PLAN_CODE, SOURCE_TYPE, ENABLE_TO_NEXT, UPDATE_TO_NEXT, EngComment, LAST_UPDATE_DATE, "
                                 "LAST_UPDATED_BY, LAST_UPDATED_BYNAME) SELECT ?, ?, 'PO', ID, CODE, NAME, MAP_NO, SPECIFICATION, ?, ?, "
                                 "?, ?, ?, ?, 'MRP', 'Y', 'N', '演示采购需求', ?, 1, '李四' FROM inv_items WHERE ID = ?"),
                  {++id, run, n.qty, n.qty, due, due.addDays(-7), due, dm.NextDocCode(conn, 2), DemoToday, n.item});
    }

    // A line added by hand.
    planning::HandLine hand;
    hand.id = ++id;
    hand.runId = run;
    hand.planCode = dm.NextDocCode(conn, planning::PlanCodeKind);
    hand.itemId = items[0];
    hand.itemCode = db::TrimmedText(conn.scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {items[0]}));
    hand.itemName = db::TrimmedText(conn.scalar(QStringLiteral("SELECT NAME FROM inv_items WHERE ID = ?"), {items[0]}));
    hand.planPor = 40;
    // DemoToday is day -2, so the plan date falls on the demo day and the receipt on day 10, both
    // keeping the time 9:30.
    hand.planDate = DemoToday.addDays(2);
    hand.receiveDate = DemoToday.addDays(12);
    hand.engComment = QStringLiteral("演示采购需求");
    planning::SaveHandLine(conn, planning::PlanKind::Purchase(), hand, {1, QStringLiteral("李四"), DemoToday});

    // Two bought items below their safety stock: the reorder point's candidates.
    conn.exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 200 WHERE ID = ?"), {items[4]});
    // The last two items get a minimum stock only, without a quota or requirement line from this
    // step.
    conn.exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 80 WHERE ID = ?"), {items[5]});
    tx.commit();
}

} // namespace tarn
