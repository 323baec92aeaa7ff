// Receivable statements and dated money flows of the reference company (RefCompanyOpenItems.h).
#include "RefCompanyOpenItems.h"
#include "RefCompanyShipments.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDate>

namespace tarn::bench {

namespace {

// Key ranges above those of the reference company and of the other generators.
constexpr int StatementKeyBase = 4600000;
constexpr int StatementLineKeyBase = 46000000;

// The confirmed delivery lines of sales orders.
const QString Confirmed = QStringLiteral(
    "FROM inv_material_transactions_main a JOIN inv_material_transactions_Detail b ON b.doc_ID = a.ID "
    "WHERE a.OPERATE_TYPE = 'SO' AND a.Transaction_type = 'O' AND b.QTY_FIN_AFFIRM > 0");

} // namespace

// AddShipments runs before this function's own transaction begins; when it reports no lines, the
// steps below are skipped and both counts stay zero.
RefOpenItems AddOpenItems(db::Connection& conn)
{
    RefOpenItems made;
    if (AddShipments(conn).lines == 0)
        return made;
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET DOC_CREATED_DATE = CREATION_DATE WHERE "
                             "OPERATE_TYPE = 'SO' AND Transaction_type = 'O' AND DOC_CREATED_DATE IS NULL"));
    // Grouping is by Vendor_id alone, so MIN picks one code and name where a customer's documents
    // differ. Ids start at StatementKeyBase + 1, which the next statement relies on to join only
    // ids above the base.
    made.statements = conn.exec(
        QStringLiteral("INSERT INTO FnArInvoice (id, curState, InvCode, CustomerID, CustomerCode, CustomerName, CREATION_DATE, "
                       "CREATED_BY) SELECT ? + ROW_NUMBER() OVER (ORDER BY a.Vendor_id), 2, 'ARB' || CAST(a.Vendor_id AS "
                       "VARCHAR(10)), a.Vendor_id, MIN(a.VENDOR_CODE), MIN(a.vendor_name), '2024-06-01 00:00:00', 1 ")
            + Confirmed + QStringLiteral(" GROUP BY a.Vendor_id"),
        {StatementKeyBase});
    // The row number is taken over all lines before the join, so it runs on across statements. It
    // also decides what was collected: a line of 10 at price 4 gets RecMoney 40 as row 3, 20 as
    // row 4 and 0 as row 5.
    made.statementLines = conn.exec(
        QStringLiteral("INSERT INTO FnArInvoiceDetail (id, MainID, Line, sourceLineID, SendQty, Price, RecMoney, DelNo, ItemCode) "
                       "SELECT ? + x.rn, f.id, x.rn, x.id, x.q, x.p, CASE WHEN x.rn % 3 = 0 THEN x.q * x.p "
                       "WHEN x.rn % 3 = 1 THEN x.q * x.p / 2 ELSE 0 END, x.doc, x.item FROM (SELECT b.id, "
                       "b.QTY_FIN_AFFIRM AS q, b.Price_Of_Unit_FIN AS p, a.Vendor_id AS v, a.INV_DOC_CODE AS doc, "
                       "b.ITEM_CODE AS item, ROW_NUMBER() OVER (ORDER BY b.id) AS rn ")
            + Confirmed + QStringLiteral(") x JOIN FnArInvoice f ON f.CustomerID = x.v AND f.id > ?"),
        {StatementLineKeyBase, StatementKeyBase});
    // The money plan's months: receipts of purchase lines and periods of work orders over a year.
    for (int m = 0; m < 12; ++m) {
        // The day moves with the month: 1 January for m = 0, 2 February for m = 1, 12 December for
        // m = 11. A row with id 14 has remainder 2 and gets 3 March.
        const QDateTime day(QDate(2024, 1, 1).addMonths(m).addDays(m % 28), QTime(8, 0));
        conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET POR_RECEIVE_DATE = ? WHERE id % 12 = ?"), {day, m});
        conn.exec(QStringLiteral("UPDATE WIP_Main SET Periods_Date = ? WHERE id % 12 = ?"), {day, m});
    }
    // An item with ID 12 gets 2 + 12 % 7 = 7 for labour; an ID divisible by five keeps the prices
    // it had.
    conn.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_PERSON = 2 + ID % 7, INV_PRICE_UNIT_OTHER = 1.5 WHERE "
                             "ID % 5 <> 0 AND ID IN (SELECT INV_ITEM_ID FROM WIP_Main)"));
    tx.commit();
    return made;
}

} // namespace tarn::bench
