// Work orders ready for receipt on the reference company (RefCompanyWipReceipts.h).
#include "RefCompanyWipReceipts.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Also the base of the supply rows, which reuse the order's number in a table of their own.
constexpr int WipReceiptOrderKeyBase = 4300000;
// Component k of order n has the key base + n * perOrder + k. It asks for the item with the lowest
// ID plus k, the same items for each order, and a missing ID there leaves that line out.
constexpr int WipReceiptLineKeyBase = 43000000;
// Two operations per order: order 3 has 44000006 with code GX00 and 44000007 with code GX01.
constexpr int WipReceiptOperationKeyBase = 44000000;
constexpr int WipReceiptAccountKeyBase = 4300000;
constexpr int WipReceiptDept = 4300000;
constexpr int WipReceiptLocationKeyBase = 4300000;

} // namespace

// The product must be chosen first, since the orders and their supply refer to it. The orders,
// component lines, operations and supply are each written set-based with n as the order number,
// which ties them together without reading any keys back.
RefWipReceipts AddWipReceiptOrders(db::Connection& conn, int orders, double plan, int perOrder, double need, int shared)
{
    RefWipReceipts made;
    db::Transaction tx(conn);
    // The product: the last made item, stocked without inspection.
    made.product = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'WIP'")).toInt();
    // Changes the existing item itself, so whatever else uses this product on the same database
    // sees the new inspection flag and price too.
    conn.exec(QStringLiteral("UPDATE inv_items SET WareHouse_In_Check = 'N', INV_PRICE_UNIT = 12.5 WHERE ID = ?"), {made.product});
    // Locations of their own in the area of the first one, empty.
    for (int k = 1; k <= shared; ++k) {
        // Two digits with a leading zero: WR01 has the key 4300001. The code also serves as the
        // name.
        const QString code = QStringLiteral("WR%1").arg(k, 2, 10, QLatin1Char('0'));
        // Warehouse and area are copied from the location with the lowest ID, so at least one
        // location must exist; without one the select yields no row and nothing is inserted.
        conn.exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, NAME, current_Number, DegreeQty, "
                                 "Source_Input_num) SELECT ?, WH_ID, AREA_ID, ?, ?, 0, 0, 0 FROM inv_warehouse_LOCATION "
                                 "WHERE ID = (SELECT MIN(ID) FROM inv_warehouse_LOCATION)"),
                  {WipReceiptLocationKeyBase + k, code, code});
        made.locations << code;
    }
    conn.exec(QStringLiteral("INSERT INTO dept (ID, CODE, NAME) VALUES (?, 'DWR', '装配车间')"), {WipReceiptDept});
    // Values are bound in the order of the text: the row count for Numbers(), then the plan for
    // POR, PLAN_POR and FINISH_NUM, then the product for the join. The finished quantity equals
    // the plan while received, accepted and tolerance are zero, which leaves the whole plan open
    // for receipt.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, POR, "
                  "PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, QTY_RCV_TOLERANCE, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, "
                  "SOURCE_LINE_id, FINISH_NUM, CREATION_DATE) SELECT %1 + n, 'WR' || %2, i.ID, i.CODE, i.NAME, 'OM', '6', ?, ?, "
                  "0, 0, 0, %3, 'DWR', '装配车间', 0, ?, '2024-03-01 00:00:00' FROM s JOIN inv_items i ON i.ID = ?")
                  .arg(WipReceiptOrderKeyBase)
                  .arg(Padded(QStringLiteral("n"), 6))
                  .arg(WipReceiptDept),
              {orders, plan, plan, plan, made.product});
    // Component lines issued in full, over the first items.
    for (int k = 0; k < perOrder; ++k)
        conn.exec(Numbers() + QStringLiteral(
                      "INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, QTY_ALLOTED, "
                      "Qty_add, QTY_used) SELECT %1 + n * %2 + %3, %4 + n, %5, i.ID, i.CODE, ?, ?, 0, 0 FROM s "
                      "JOIN inv_items i ON i.ID = (SELECT MIN(ID) FROM inv_items) + %3")
                      .arg(WipReceiptLineKeyBase)
                      .arg(perOrder)
                      .arg(k)
                      .arg(WipReceiptOrderKeyBase)
                      .arg(WipReceiptDept),
                  {orders, need, need});
    // Two operations, both passed the plan.
    for (int k = 0; k < 2; ++k)
        conn.exec(Numbers() + QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, QTY_CHECK_PASSED, QtyChkErr, "
                                             "QtyChkErrSelf) SELECT %1 + n * 2 + %2, %3 + n, 'GX0%2', ?, 0, 0 FROM s")
                                 .arg(WipReceiptOperationKeyBase)
                                 .arg(k)
                                 .arg(WipReceiptOrderKeyBase),
                  {orders, plan});
    // The order's key is used three times, as the row's own id and as supply header and line, so a
    // supply row can be found straight from the order. Its quantity is the full plan with nothing
    // received.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, "
                                         "SUPPLY_LINE_ID, QUANTITY, QTY_RECEIVED) SELECT %1 + n, ?, 'WIP', %1 + n, %1 + n, ?, 0 "
                                         "FROM s")
                             .arg(WipReceiptOrderKeyBase),
              {orders, made.product, plan});
    // The voucher's accounts: made 20, subcontracted 35, labour 110, other costs 120, work in process 230.
    for (int role : {20, 35, 110, 120, 230}) {
        const int account = WipReceiptAccountKeyBase + role;
        conn.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"),
                  {account, QStringLiteral("WR%1").arg(role), QStringLiteral("完工入库科目%1").arg(role)});
        // Any mapping the role already has is removed first, also one that MapWipVoucherAccounts
        // wrote for the shared roles 20 and 230. On one database the later call decides the
        // accounts of those two.
        conn.exec(QStringLiteral("DELETE FROM FnAcFetch WHERE id = ?"), {role});
        conn.exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) VALUES (?, ?, ?, ?)"),
                  {role, account, QStringLiteral("WR%1").arg(role), QStringLiteral("完工入库科目%1").arg(role)});
    }
    tx.commit();
    // Rebuilt from the key base, matching the ids the insert gave for n from 1 to orders.
    for (int n = 1; n <= orders; ++n)
        made.orders << WipReceiptOrderKeyBase + n;
    return made;
}

} // namespace tarn::bench
