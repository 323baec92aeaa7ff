// Work orders open for material issue on the reference company (RefCompanyWipIssue.h).
#include "RefCompanyWipIssue.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Orders, documents, accounts and the department can share the number 4100000 because each goes
// into a table of its own.
constexpr int WipIssueOrderKeyBase = 4100000;
// A component line's key is this base plus order number times lines per order plus k, so k below
// the lines per order keeps the keys of one batch apart.
constexpr int WipIssueLineKeyBase = 41000000;
constexpr int WipIssueDocKeyBase = 4100000;
constexpr int WipIssueDocLineKeyBase = 42000000;
constexpr int WipIssueAccountKeyBase = 4100000;
constexpr int WipIssueDept = 4100000;

// `count` orders from key base + `first` + 1 with `per` component lines of `need` each.
void WipIssueAddOrders(db::Connection& conn, int first, int count, int per, double need, int hot)
{
    // The orders all make the item with the lowest ID; the hot items are only their components.
    const int product = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items")).toInt();
    // Adding first to n lets a second batch go on where the first one stopped, in both key and
    // code. After 100 kit orders the first posting order is 4100101, with the number 101 in its
    // code.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, POR, "
                  "PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, SOURCE_LINE_id, "
                  "CREATION_DATE) SELECT %1 + %2 + n, 'WI' || %3, i.ID, i.CODE, i.NAME, 'OM', '5', 10, 10, 0, 0, %4, "
                  "'DWI', '发料车间', 0, '2024-03-01 00:00:00' FROM s JOIN inv_items i ON i.ID = ?")
                  .arg(WipIssueOrderKeyBase)
                  .arg(first)
                  .arg(Padded(QStringLiteral("(n + %1)").arg(first), 6))
                  .arg(WipIssueDept),
              {count, product});
    // One insert per component position. The item's rank is (order number * per + k) % hot, so an
    // order takes consecutive ranks and wraps at the end: with 5 lines and 20 hot items, order 3
    // uses ranks 15 to 19 and order 4 ranks 0 to 4. Its items differ as long as per is not above
    // hot.
    for (int k = 0; k < per; ++k)
        conn.exec(Numbers() + Pct(QStringLiteral(
                      "INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, QTY_ALLOTED, "
                      "Qty_add, QTY_used) SELECT %1 + (%2 + n) * %3 + %4, %5 + %2 + n, %6, i.ID, i.CODE, ?, 0, 0, 0 FROM s "
                      "JOIN wii_hot h ON h.rk = ((%2 + n) * %3 + %4) %% %7 JOIN inv_items i ON i.ID = h.item"))
                      .arg(WipIssueLineKeyBase)
                      .arg(first)
                      .arg(per)
                      .arg(k)
                      .arg(WipIssueOrderKeyBase)
                      .arg(WipIssueDept)
                      .arg(hot),
                  {count, need});
}

} // namespace

// Opens no transaction of its own; AddWipIssueOrders calls it inside its own. With accountBase
// 4100000 and code WI, role 10 becomes account 4100010 named by code WI10. The account insert has
// no delete before it, so each call needs an unused accountBase.
void MapWipVoucherAccounts(db::Connection& conn, int accountBase, const QString& code, const QString& name)
{
    for (int role : {10, 20, 25, 230}) {
        const int account = accountBase + role;
        const QString accountCode = code + QString::number(role), accountName = name + QString::number(role);
        conn.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"), {account, accountCode, accountName});
        // An existing mapping of the role is replaced, so one row per role id remains.
        conn.exec(QStringLiteral("DELETE FROM FnAcFetch WHERE id = ?"), {role});
        conn.exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) VALUES (?, ?, ?, ?)"),
                  {role, account, accountCode, accountName});
    }
}

// Picks the items, then writes the kit orders, the posting orders, and the documents that are
// built by reading the posting orders back. The ids returned are worked out from the key bases,
// not queried.
RefWipIssue AddWipIssueOrders(db::Connection& conn, int orders, int perOrder, double need, int posting, int lines, double take,
                              int hotItems)
{
    RefWipIssue made;
    {
        // Ranks items by their total positive stock over the locations, with the lower ID first on
        // a tie so that the choice is repeatable. The inner block ends the query's life before the
        // writes start.
        db::Query q = conn.query(QStringLiteral("SELECT ITEM_ID, SUM(current_Number) FROM inv_warehouse_LOCATION "
                                                "WHERE current_Number > 0 GROUP BY ITEM_ID ORDER BY 2 DESC, 1 LIMIT ?"),
                                 {hotItems});
        while (q.next())
            made.items << q.value(0).toInt();
    }
    // Leaves before anything is written, with only items filled in. More lines than items would
    // make the ranks of a posting order wrap onto an item it already has.
    if (made.items.isEmpty() || lines > made.items.size())
        return made;
    // Can be lower than hotItems when fewer items have stock, so the ranks are taken modulo the
    // number really found.
    const int hot = int(made.items.size());
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO dept (ID, CODE, NAME) VALUES (?, 'DWI', '发料车间')"), {WipIssueDept});
    // Ranks run from 0 to hot - 1, the exact range of the modulo in WipIssueAddOrders, so each
    // component line finds its item.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE wii_hot (rk INTEGER NOT NULL PRIMARY KEY, item INTEGER)"));
    for (int r = 0; r < hot; ++r)
        conn.exec(QStringLiteral("INSERT INTO wii_hot (rk, item) VALUES (?, ?)"), {r, made.items[r]});
    WipIssueAddOrders(conn, 0, orders, perOrder, need, hot);
    // Passing orders as the offset numbers these after the kit orders; the document insert and the
    // id lists below rely on that.
    WipIssueAddOrders(conn, orders, posting, lines, take, hot);
    // Each posting order's document: one line per component from its item's first open lot.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                  "OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, SOURCE_HEADER_ID, VENDOR_CODE, vendor_name, Vendor_id, "
                  "SC_INV_ITEM_ID, SC_INV_ITEM_CODE, CREATION_DATE) SELECT %1 + n, 'O', 'WIP', 'WIP', m.WIP_CODE, "
                  "'WO' || m.WIP_CODE, 'NEW', m.id, 'DWI', '发料车间', %2, m.INV_ITEM_ID, m.INV_ITEN_CODE, "
                  "'2024-03-01 00:00:00' FROM s JOIN WIP_Main m ON m.id = %3 + %4 + n")
                  .arg(WipIssueDocKeyBase)
                  .arg(WipIssueDept)
                  .arg(WipIssueOrderKeyBase)
                  .arg(orders),
              {posting});
    // The lot is the receipt line with the lowest id that still has usable quantity. The joins are
    // inner, so a component without such a lot, or whose lot's location code is unknown, gets no
    // document line. Nothing is taken off the lot here, and several documents may name the same
    // one. The WIP_ID bounds admit the posting orders only: with 100 kit and 20 posting orders,
    // 4100101 to 4100120.
    conn.exec(QStringLiteral(
                  "INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                  "SOURCE_LINE_QTY, QTY_NEEDED, Trans_QUANTITY, Qty_LotCanUse, Trans_Location_QUANTITY, intransLineID, "
                  "locLotCode, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, ItemClass, opState, "
                  "Has_Change_Other, Material_Source_type) SELECT %1 + w.id - %2, h.ID, w.WIP_ID, w.INV_ITEM_ID, i.CODE, "
                  "i.NAME, w.NEED_QTY, w.NEED_QTY, w.NEED_QTY, lot.Qty_LotCanUse, loc.current_Number, lot.id, lot.locLotCode, "
                  "lot.WAREHOUSE_CODE, lot.WAREHOUSE_AREA_CODE, lot.WAREHOUSE_AREA_LOCATION_CODE, '1', 'Y', 'N', 'INV' "
                  "FROM WIP_SubItems_ALL w JOIN inv_material_transactions_main h ON h.SOURCE_HEADER_ID = w.WIP_ID "
                  "AND h.Transaction_type = 'O' AND h.OPERATE_TYPE = 'WIP' JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                  "JOIN inv_material_transactions_Detail lot ON lot.id = (SELECT MIN(d.id) FROM inv_material_transactions_Detail d "
                  "JOIN inv_material_transactions_main dm ON dm.ID = d.doc_ID WHERE dm.Transaction_type = 'I' AND "
                  "d.ITEM_ID = w.INV_ITEM_ID AND d.Qty_LotCanUse > 0) JOIN inv_warehouse_LOCATION loc ON "
                  "loc.CODE = lot.WAREHOUSE_AREA_LOCATION_CODE WHERE w.WIP_ID > ? AND w.WIP_ID <= ?")
                  .arg(WipIssueDocLineKeyBase)
                  .arg(WipIssueLineKeyBase),
              {WipIssueOrderKeyBase + orders, WipIssueOrderKeyBase + orders + posting});
    // Gives a price only to hot items that have none or zero; other prices stay. It reads wii_hot,
    // so it has to come before the drop.
    conn.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 1.25 WHERE ID IN (SELECT item FROM wii_hot) "
                             "AND COALESCE(INV_PRICE_UNIT, 0) = 0"));
    // A temporary table would otherwise live as long as the connection.
    conn.exec(QStringLiteral("DROP TABLE wii_hot"));
    MapWipVoucherAccounts(conn, WipIssueAccountKeyBase, QStringLiteral("WI"), QStringLiteral("生产发料科目"));
    tx.commit();
    for (int n = 1; n <= orders; ++n)
        made.orders << WipIssueOrderKeyBase + n;
    // Order and document are appended together, so equal positions belong together: after 100 kit
    // orders the first pair is order 4100101 and document 4100001.
    for (int n = 1; n <= posting; ++n) {
        made.posting << WipIssueOrderKeyBase + orders + n;
        made.documents << WipIssueDocKeyBase + n;
    }
    return made;
}

} // namespace tarn::bench
