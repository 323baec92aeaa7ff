// Subcontract lines ready for receipt on the reference company (RefCompanyScReceipts.h).
#include "RefCompanyScReceipts.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Key ranges above those of the reference company and of the other generator parts.
constexpr int VendorKey = 3100000;
constexpr int HeaderBase = 3100000;
constexpr int LineBase = 31000000;
constexpr int ItemBase = 3300000;
constexpr int BomBase = 3300000;
constexpr int SoLineBase = 3400000;
constexpr int WipBase = 34000000;    // + line number x 10 + level
constexpr int SubItemBase = 35000000; // the same for component rows; + line number for the lines' material

} // namespace

RefScReceiptLines AddScReceiptLines(db::Connection& conn, int lines, int depth)
{
    RefScReceiptLines made;
    made.depth = depth;
    made.boughtItem = conn.scalar(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE current_Number > 0 "
                                                 "GROUP BY ITEM_ID ORDER BY SUM(current_Number) DESC, 1 LIMIT 1"))
                          .toInt();
    if (made.boughtItem == 0 || lines < 1 || depth < 1)
        return made;
    db::Transaction tx(conn);
    // The product (subcontracted), its sub-assemblies C1 .. C(depth-1) (made in house); every
    // component one per parent by its BOM row, the bought item at the bottom too.
    conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE, WareHouse_In_Check, "
                             "MRP_ALLOCATED_NUM) VALUES (?, 'SCRP', '外协基准产品', 'PCS', 'SC', 'N', 0)"),
              {ItemBase});
    for (int k = 1; k < depth; ++k)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE, WareHouse_In_Check, "
                                 "MRP_ALLOCATED_NUM, bom_id) VALUES (?, ?, ?, 'PCS', 'WIP', 'N', 0, ?)"),
                  {ItemBase + k, QStringLiteral("SCRC%1").arg(k), QStringLiteral("外协基准部件%1").arg(k), BomBase + k});
    for (int k = 1; k <= depth; ++k)
        conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                 "COMPONENT_YIELD_FACTOR, PRODUCT_QTY, QUANTITY_RELATED) VALUES (?, 0, 1, ?, 1, 1, 1, 0)"),
                  {BomBase + k, k < depth ? ItemBase + k : made.boughtItem});
    conn.exec(QStringLiteral("UPDATE inv_items SET bom_id = ? WHERE ID = ?"), {BomBase + depth, made.boughtItem});
    conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (?, 'VSCR', '外协基准供应商')"), {VendorKey});
    // Where the product goes: an empty location of its own in the first area.
    made.location = QStringLiteral("SCRLOC");
    conn.exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, NAME, WH_ID, AREA_ID, ITEM_ID, current_Number, "
                             "Source_Input_num) SELECT ?, ?, '外协基准库位', a.WH_ID, a.ID, ?, 0, 0 FROM inv_warehouse_AREA a "
                             "WHERE a.ID = (SELECT MIN(ID) FROM inv_warehouse_AREA)"),
              {VendorKey, made.location, ItemBase});
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO SC_HEADERS_ALL (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, TAXVALUE, "
                  "PAY_TIME_LONG) SELECT ? + n, 'SCR' || CAST(n AS VARCHAR(10)), ?, 'VSCR', '外协基准供应商', '6', 13, 30 FROM s"),
              {lines, HeaderBase, VendorKey});
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY, QUANTITY_COMMITTED, "
                  "QTY_RECEIVED, QTY_ACCEPT, SOURCE_LINE_id, CUR_STATE, UNIT_PRICE) "
                  "SELECT ? + n, ? + n, 1, ?, 'SCRP', '外协基准产品', 1000, 1000, 0, 0, ? + n, '3', 10 FROM s"),
              {lines, LineBase, HeaderBase, ItemBase, SoLineBase});
    conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                             "QUANTITY, QTY_RECEIVED) SELECT l.id, l.ITEM_ID, 'SC', l.HEADER_ID, l.id, l.QUANTITY_COMMITTED, 0 "
                             "FROM SC_LINE_ALL l WHERE l.id > ? AND l.id <= ?"),
              {LineBase, LineBase + lines});
    // The line's material: half of what the BOM uses planned, one piece at the subcontractor.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, "
                  "SoLineID) SELECT ? + n, ? + n, ?, -9, 500, 1, 0, 0, ? + n FROM s"),
              {lines, SubItemBase, LineBase, depth > 1 ? ItemBase + 1 : made.boughtItem, SoLineBase});
    // A work order of every level for the same sales-order line, its component unissued.
    for (int k = 1; k < depth; ++k) {
        conn.exec(Numbers() + QStringLiteral(
                      "INSERT INTO WIP_Main (id, INV_ITEM_ID, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, SOURCE_LINE_id, CUR_State) "
                      "SELECT ? + n * 10 + ?, ?, 100, 0, 0, ? + n, '5' FROM s"),
                  {lines, WipBase, k, ItemBase + k, SoLineBase});
        conn.exec(Numbers() + QStringLiteral(
                      "INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add) "
                      "SELECT ? + n * 10 + ?, ? + n * 10 + ?, ?, 1, 100, 0, 0, 0 FROM s"),
                  {lines, SubItemBase + 100000, k, WipBase, k, k + 1 < depth ? ItemBase + k + 1 : made.boughtItem});
    }
    tx.commit();
    for (int n = 1; n <= lines; ++n)
        made.lines << LineBase + n;
    return made;
}

} // namespace tarn::bench
