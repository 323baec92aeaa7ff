// The reference company's open orders as month-end costing sees them: work orders with their
// operation lines, their component rows and the material issued to them, their receipts and the next level's issues of
// those receipts; purchase orders with their receipts and the issues of those. A program that
// does not link production or purchasing has no such tables, and gets no such orders.
#include "RefCompany.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"

namespace tarn::bench {

namespace {

// Key ranges, above those of the lots and their stock-out lines.
constexpr int WipIssueDocBase = 2000000;
constexpr int WipReceiptDocBase = 2100000;
constexpr int NextIssueDocBase = 2200000;
constexpr int PoReceiptDocBase = 2300000;
constexpr int PoNextDocBase = 2400000;
constexpr int WipIssueLineBase = 20000000;
constexpr int WipReceiptLineBase = 21000000;
constexpr int WipNextLineBase = 22000000;
constexpr int PoReceiptLineBase = 23000000;
constexpr int PoNextLineBase = 24000000;

// Documents of the stock lines below, 100 lines to a document where one order has several.
constexpr int LinesPerDoc = 100;

// The stock-in document kind and the columns every generated stock line has.
const QString LineColumns = QStringLiteral(
    "INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SOURCE_LINE_ID, "
    "Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, intransLineID, ItemClass, opState, Has_Change_Other, "
    "Price_Of_Unit_INV_Notax, VenUnitChgeRate, ManPrice_Unit, ScPrice_Unit, Depreciation_Unit, Repairs_Unit, "
    "transport_Unit, NewCostIn, CREATION_DATE) ");

// The next level's issues of receipt lines receiptLineBase + 1 .. + count: documents of the
// kind from docBase + 1, 100 lines each, line n taking `quantity` (over the receipt r) of
// receipt n at `price`, on `date` (fixed texts of the generator).
void NextLevelIssues(db::Connection& conn, const QString& numbers, int count, int docBase, const QString& operateType,
                     int lineBase, int receiptLineBase, const QString& quantity, const QString& price,
                     const QString& date)
{
    conn.exec(numbers + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                       "CUR_STATE, CREATION_DATE) SELECT %1 + n, 'O', ?, '8', '%2' FROM s")
                            .arg(docBase)
                            .arg(date),
              {(count + LinesPerDoc - 1) / LinesPerDoc, operateType});
    conn.exec(numbers + LineColumns
                  + QStringLiteral("SELECT %1 + n, %2 + (n - 1) / %3 + 1, r.ITEM_ID, r.ITEM_CODE, r.ITEM_NAME, 0, %4, 0, 0, "
                                   "r.id, '1', 'Y', 'Y', %5, 1, NULL, NULL, NULL, NULL, NULL, 'N', '%6' FROM s "
                                   "JOIN inv_material_transactions_Detail r ON r.id = %7 + n")
                        .arg(lineBase)
                        .arg(docBase)
                        .arg(LinesPerDoc)
                        .arg(quantity, price, date)
                        .arg(receiptLineBase),
              {count});
}

} // namespace

void RefCompany::WorkOrders()
{
    if (!conn_.tableExists(QStringLiteral("WIP_Main")))
        return;
    const int orders = size_.workOrders;
    const int stride = size_.items / size_.madeItems;
    const int per = size_.componentsPerItem;
    // Order n makes made item ((n - 1) % made + 1); every 25th has received nothing yet.
    const QString accepted = QStringLiteral("(CASE WHEN n %% 25 = 0 THEN 0 ELSE 20 + n %% 60 END)");
    conn_.exec(Numbers() + Pct(QStringLiteral(
                               "INSERT INTO WIP_Main (id, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, "
                               "POR, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, ManPrice_Align, Depreciation, Repairs, Premiums, "
                               "BusinessCost, lightWater, OtherCost, GasCost, RentCost, transport, CREATION_DATE) "
                               "SELECT n, i.ID, i.CODE, i.NAME, 'OM', '6', 100, 100, %1, %1, 50 + n %% 30, 5 + n %% 7, 2, 1, "
                               "3, 1.5, 0.5, 0.8, 2.5, 1.2, '2024-03-01 08:00:00' FROM s "
                               "JOIN inv_items i ON i.ID = ((n - 1) %% %2 + 1) * %3")
                                          .arg(accepted)
                                          .arg(size_.madeItems)
                                          .arg(stride)),
               {orders});
    // Three operations each, with their labour and overheads.
    conn_.exec(Numbers() + Pct(QStringLiteral(
                               "INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, TECH_SN_NUM, CUR_State, QTY_PLAN, ManPrice, "
                               "Depreciation, Repairs, GasCost, transport) SELECT n, w.id, w.INV_ITEM_ID, "
                               "((n - 1) %% 3 + 1) * 10, '6', 100, 20 + n %% 11, 1 + n %% 5, 0.5, 0.25, 0.4 FROM s "
                               "JOIN WIP_Main w ON w.id = (n - 1) / 3 + 1")),
               {3 * orders});
    // The material issue of each order: one document, a line per component.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                          "CUR_STATE, SOURCE_HEADER_ID, SC_INV_ITEM_ID, CREATION_DATE) SELECT %1 + n, 'O', "
                                          "'WIP', '8', n, w.INV_ITEM_ID, '2024-03-02 08:00:00' FROM s "
                                          "JOIN WIP_Main w ON w.id = n")
                               .arg(WipIssueDocBase),
               {orders});
    conn_.exec(Numbers() + LineColumns
                   + Pct(QStringLiteral("SELECT %1 + n, %2 + (n - 1) / %3 + 1, i.ID, i.CODE, i.NAME, 0, 2 + n %% 5, 0, 0, 0, "
                                        "'1', 'Y', 'Y', 1 + n %% 50, 1, 0.5, 0, 0.1, 0.05, 0.02, 'N', "
                                        "'2024-03-02 08:00:00' FROM s JOIN inv_items i ON i.ID = (n * 7919) %% %4 + 1")
                             .arg(WipIssueLineBase)
                             .arg(WipIssueDocBase)
                             .arg(per)
                             .arg(size_.items)),
               {per * orders});
    // The component rows the issue was made from, one per issue line (a department's row, the
    // work-order kind): its item and what was issued, with every third row needing 1 to 3 more
    // than it was given. The orders here are receiving ('6'): their rows hold no allocation.
    conn_.exec(Numbers()
                   + Pct(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                        "QTY_ALLOTED, QTY_used, CLOSEFLAG) SELECT n, (n - 1) / %1 + 1, 1 + n %% 3, i.ID, i.CODE, "
                                        "2 + n %% 5 + CASE WHEN n %% 3 = 0 THEN 1 + n %% 7 %% 3 ELSE 0 END, 2 + n %% 5, 0, 'N' "
                                        "FROM s JOIN inv_items i ON i.ID = (n * 7919) %% %2 + 1")
                             .arg(per)
                             .arg(size_.items)),
               {per * orders});
    // The receipts: one document and line per order, of what was accepted; closed lots, as
    // the next level took what it needed.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                          "CUR_STATE, SOURCE_HEADER_ID, CREATION_DATE) SELECT %1 + n, 'I', 'WIP', '8', n, "
                                          "'2024-03-10 08:00:00' FROM s")
                               .arg(WipReceiptDocBase),
               {orders});
    conn_.exec(Numbers() + LineColumns
                   + QStringLiteral("SELECT %1 + n, %2 + n, w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, w.id, "
                                    "w.QTY_ACCEPT, w.QTY_ACCEPT, 0, 0, '1', 'Y', 'Y', NULL, 1, NULL, NULL, NULL, NULL, NULL, "
                                    "NULL, '2024-03-10 08:00:00' FROM s JOIN WIP_Main w ON w.id = n")
                         .arg(WipReceiptLineBase)
                         .arg(WipReceiptDocBase),
               {orders});
    // The next level's issues, each taking half of one receipt.
    NextLevelIssues(conn_, Numbers(), orders, NextIssueDocBase, QStringLiteral("SO"), WipNextLineBase, WipReceiptLineBase,
                    QStringLiteral("r.Trans_QUANTITY / 2"), QStringLiteral("NULL"), QStringLiteral("2024-03-11 08:00:00"));
}

void RefCompany::PurchaseOrders()
{
    if (!conn_.tableExists(QStringLiteral("PO_LINE_ALL")))
        return;
    const int lines = size_.poLines;
    const int per = size_.poLinesPerOrder;
    const int headers = (lines + per - 1) / per;
    const int stride = size_.items / size_.madeItems;
    conn_.exec(Numbers() + Pct(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, VENDOR_CODE, STATUS_CODE, CREATION_DATE) "
                                              "SELECT n, 'V' || CAST(n %% 50 + 1 AS VARCHAR(4)), '6', '2024-03-01 08:00:00' "
                                              "FROM s")),
               {headers});
    // Purchased items only; every 20th line has nothing accepted yet.
    const QString item = QStringLiteral("((n * 37) %% %1 + 1)").arg(size_.items);
    conn_.exec(Numbers() + Pct(QStringLiteral(
                               "INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT, "
                               "UNIT_PRICE, UNIT_PRICE_TAX, Ven_Unit_Qty, Depreciation, Repairs, transport, ManPrice, "
                               "CREATION_DATE) SELECT n, (n - 1) / %1 + 1, CASE WHEN %2 %% %3 = 0 THEN %2 - 1 ELSE %2 END, "
                               "300, q, q, p, p * 1.13, 1, 0.02 * q, 0.01 * q, 0.05 * q, 0.1 * q, '2024-03-01 08:00:00' "
                               "FROM (SELECT n, CASE WHEN n %% 20 = 0 THEN 0 ELSE 50 + n %% 200 END AS q, "
                               "1 + n %% 50 AS p FROM s) x")
                                          .arg(per)
                                          .arg(item)
                                          .arg(stride)),
               {lines});
    // A receipt document per order, a line per order line; the lots closed by their issues.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                          "CUR_STATE, SOURCE_HEADER_ID, CREATION_DATE) SELECT %1 + n, 'I', 'PO', '8', n, "
                                          "'2024-03-05 08:00:00' FROM s")
                               .arg(PoReceiptDocBase),
               {headers});
    conn_.exec(Numbers() + LineColumns
                   + QStringLiteral("SELECT %1 + n, %2 + l.HEADER_ID, i.ID, i.CODE, i.NAME, l.id, l.QTY_ACCEPT, l.QTY_ACCEPT, "
                                    "0, 0, '1', 'Y', 'Y', l.UNIT_PRICE, 1, NULL, NULL, NULL, NULL, NULL, NULL, "
                                    "'2024-03-05 08:00:00' FROM s JOIN PO_LINE_ALL l ON l.id = n "
                                    "JOIN inv_items i ON i.ID = l.ITEM_ID")
                         .arg(PoReceiptLineBase)
                         .arg(PoReceiptDocBase),
               {lines});
    // Taken by the next level's issues, each receipt line whole by one issue line.
    NextLevelIssues(conn_, Numbers(), lines, PoNextDocBase, QStringLiteral("WIP"), PoNextLineBase, PoReceiptLineBase,
                    QStringLiteral("r.Trans_QUANTITY"), QStringLiteral("r.Price_Of_Unit_INV_Notax"),
                    QStringLiteral("2024-03-06 08:00:00"));
}

} // namespace tarn::bench
