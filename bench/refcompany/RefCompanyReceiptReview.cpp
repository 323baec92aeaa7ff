/*
 * Writes a fixed block of stocked receipts on the first call and only puts their state back on
 * later ones, so that a benchmark can run again on the same rows. The presence of the first
 * receipt decides between the two, and both ways commit their own transaction.
 */
#include "RefCompanyReceiptReview.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

void StockedReceiptsForReview(db::Connection& conn)
{
    db::Transaction tx(conn);
    // The first key stands for the whole block, because all receipts are committed together.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = ?"), {ReviewFirstDoc}).toInt() > 0) {
        // Only the state of the receipts is put back; their lines stay as they are.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID >= ? AND ID < ?"),
                  {ReviewFirstDoc, ReviewFirstDoc + ReviewBulkDocs + ReviewListDocs});
        tx.commit();
        return;
    }
    // Receipt k is dated k minutes later, which gives the receipts a fixed order in time.
    const QDateTime stocked(QDate(2024, 6, 3), QTime(10, 0));
    for (int k = 0; k < ReviewBulkDocs + ReviewListDocs; ++k) {
        const int doc = ReviewFirstDoc + k;
        const QString vendor = k < ReviewBulkDocs ? QStringLiteral("RV01") : QStringLiteral("RV02");
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                 "INV_DOC_CODE, OPERATE_DOC_CODE, VENDOR_CODE, vendor_name, PlanPrtCode_cst, CREATION_DATE) "
                                 "VALUES (?, 'I', 'PO', '3', ?, ?, ?, ?, ?, ?)"),
                  {doc, QStringLiteral("RK%1").arg(doc), QStringLiteral("PO%1").arg(doc), vendor,
                   QString(QStringLiteral("Vendor ") + vendor), QStringLiteral("DN%1").arg(k), stocked.addSecs(60 * k)});
        for (int l = 0; l < 3; ++l) {
            // 10 to 16 pieces, the same in all four quantity columns.
            const double qty = 10 + (k + l) % 7;
            // The id comes to ReviewFirstDoc + 4k + l: receipt 0 has 70000000 to 70000002, receipt
            // 1 starts at 70000004. Only the first line of each receipt has DEPT_AFFIRM set.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                     "Trans_QUANTITY, QTY_ACCEPT, QTY_INV_AFFIRM, QTY_DEPT_AFFIRM, Price_Of_Unit_INV, "
                                     "Price_Of_Unit_INV_Notax, Price_Of_Unit_DEPT, Price_Of_Unit_DEPT_Notax, ItemClass, DEPT_AFFIRM) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 11.3, 10, 11.3, 10, '1', ?)"),
                      {doc * 4 + l - ReviewFirstDoc * 3, doc, 1 + l, QStringLiteral("RI%1").arg(l), QStringLiteral("Item %1").arg(l),
                       qty, qty, qty, qty, l == 0 ? QVariant(QStringLiteral("Y")) : QVariant()});
        }
    }
    tx.commit();
}

} // namespace tarn::bench
