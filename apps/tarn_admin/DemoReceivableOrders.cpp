/*
 * Gives the deliveries marked by the receivables step the sales orders they seem to come from, so
 * it finds nothing unless that step ran before. For each delivery it writes an order header, then
 * an order line per delivery line, and links delivery line and delivery back to them. The link on
 * the delivery is also what the selection tests, so a linked delivery is not taken again. All
 * writes share one transaction.
 */
#include "DemoReceivableOrders.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/SoStates.h"

namespace tarn {

namespace {

// The receivables step's mark on its deliveries.
const char* const ReceivableDeliveryMark = "演示应收结账";

// The key is read, not reserved: the row must be inserted before the next call for the same table,
// or both calls return the same number. A highest ID of 41 gives 42, an empty table gives 1.
int NextOrderKey(db::Connection& conn, const QString& table)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM %1").arg(table)).toInt();
}

} // namespace

void AddDemoReceivableOrders(db::Connection& conn)
{
    db::DataSet docs;
    // The mark must equal ReceivablesMark in DemoReceivables.cpp, or no delivery is found. The
    // oldest come first, which the search for the latest order below relies on.
    docs.load(conn, QStringLiteral("SELECT ID, OPERATE_DOC_CODE, WipOutDocCode, Vendor_id, VENDOR_CODE, vendor_name, "
                                   "DOC_CREATED_DATE FROM inv_material_transactions_main WHERE COMMENT = ? AND "
                                   "OPERATE_TYPE = 'SO' AND SOURCE_HEADER_ID IS NULL ORDER BY DOC_CREATED_DATE, ID"),
              {QString::fromUtf8(ReceivableDeliveryMark)});
    if (docs.rowCount() == 0)
        return;
    // The home customer's latest order: its number is filled in afterwards ("后补客户定单号").
    int unnumbered = -1;
    // No break: the last match wins, so C001, C002, C001 gives 2. Without a match it stays -1,
    // which equals no row.
    for (int r = 0; r < docs.rowCount(); ++r)
        if (docs.value(r, QStringLiteral("VENDOR_CODE")).toString() == QLatin1String("C001"))
            unnumbered = r;
    db::Transaction tx(conn);
    for (int r = 0; r < docs.rowCount(); ++r) {
        const int order = NextOrderKey(conn, QStringLiteral("OM_So_Headers"));
        const QDateTime delivered = docs.value(r, QStringLiteral("DOC_CREATED_DATE")).toDateTime();
        const QDateTime ordered = delivered.addDays(-7);
        // The order takes over the delivery's own codes, such as SO240305003 with customer number
        // PO-240305003.
        conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_ID, CUSTOMER_CODE, "
                                 "CUSTOMER_NAME, PURCHASE_ORDER_CODE, CURRENT_STATE, opState, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 'N', ?, 1)"),
                  {order, docs.value(r, QStringLiteral("OPERATE_DOC_CODE")), ordered, docs.value(r, QStringLiteral("Vendor_id")),
                   docs.value(r, QStringLiteral("VENDOR_CODE")), docs.value(r, QStringLiteral("vendor_name")),
                   r == unnumbered ? QVariant() : docs.value(r, QStringLiteral("WipOutDocCode")), sales::SoStateFinished,
                   ordered});
        db::DataSet lines;
        lines.load(conn, QStringLiteral("SELECT id FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id"),
                   {docs.value(r, QStringLiteral("ID"))});
        for (int k = 0; k < lines.rowCount(); ++k) {
            const int line = NextOrderKey(conn, QStringLiteral("OM_So_Lines"));
            // Ordered and shipped quantity both come from Trans_QUANTITY and nothing is cancelled,
            // so the line has nothing left to deliver.
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                     "SPECIFICATION, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, SHIPPED_QUANTITY, "
                                     "CANCELLED_QUANTITY, REQUESTED_DATE_CUR, CREATION_DATE, CREATED_BY) "
                                     "SELECT ?, ?, ?, d.ITEM_ID, d.ITEM_CODE, d.ITEM_NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, "
                                     "d.Trans_QUANTITY, d.Price_Of_Unit_FIN, d.Price_Of_Unit_FIN_Notax, d.Trans_QUANTITY, 0, ?, ?, 1 "
                                     "FROM inv_material_transactions_Detail d JOIN inv_items i ON i.ID = d.ITEM_ID WHERE d.id = ?"),
                      {line, order, k + 1, delivered, ordered, lines.value(k, QStringLiteral("id"))});
            conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SOURCE_LINE_ID = ?, SoLineID = ? WHERE id = ?"),
                      {line, line, lines.value(k, QStringLiteral("id"))});
        }
        // Set after the lines, this takes the delivery out of the selection at the top.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET SOURCE_HEADER_ID = ? WHERE ID = ?"),
                  {order, docs.value(r, QStringLiteral("ID"))});
    }
    tx.commit();
}

} // namespace tarn
