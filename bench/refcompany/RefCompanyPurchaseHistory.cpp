/*
 * Spreads existing purchase orders over twelve months and moves their receipts along with them. It
 * then varies order states, copies item codes and names onto the lines and adds finished
 * inspections for half of the receipt lines. Orders and receipts must already be there, since only
 * the inspections are inserted.
 */
#include "RefCompanyPurchaseHistory.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

void SpreadPurchaseHistory(db::Connection& conn)
{
    db::Transaction tx(conn);
    // Month by month, bound: the same on both databases.
    for (int month = 0; month < 12; ++month) {
        // Month 0 is 3 April 2023 and month 11 is 3 March 2024.
        const QDateTime made(QDate(2023, 4, 3).addMonths(month), QTime(8, 0));
        conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET CREATION_DATE = ?, FIRM_DATE = ? WHERE id % 12 = ?"),
                  {made, made.addSecs(3600), month});
        // Uses the same remainder of the order's id, so a receipt is dated five days after its
        // order: order 14 is made on 3 June and received on 8 June 2023.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CREATION_DATE = ? WHERE Transaction_type = 'I' "
                                 "AND OPERATE_TYPE = 'PO' AND SOURCE_HEADER_ID % 12 = ? AND SOURCE_HEADER_ID IN "
                                 "(SELECT id FROM PO_HEADERS_ALL)"),
                  {made.addDays(5), month});
    }
    // States run from 5 to 8; order 7 gets 5 + 3 = 8.
    conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = CAST(5 + id % 4 AS VARCHAR(2)), "
                             "VENDOR_NAME = 'Vendor ' || VENDOR_CODE"));
    conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET ITEM_CODE = (SELECT i.CODE FROM inv_items i WHERE i.ID = PO_LINE_ALL.ITEM_ID), "
                             "ITEM_NAME = (SELECT i.NAME FROM inv_items i WHERE i.ID = PO_LINE_ALL.ITEM_ID)"));
    // Even-numbered receipt lines pass with their full quantity. The id derives from the line id,
    // so a second call would produce the same ids again.
    conn.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, trans_Line_id, CHECK_TYPE, INV_ITEM_ID, check_state, NUM_SEND, "
                             "NUM_CHECK, CHECK_RESULT) SELECT 90000000 + b.id, b.id, 'PO', b.ITEM_ID, 'END', b.Trans_QUANTITY, "
                             "b.Trans_QUANTITY, 'OK' FROM inv_material_transactions_Detail b JOIN inv_material_transactions_main a "
                             "ON a.ID = b.doc_ID WHERE a.Transaction_type = 'I' AND a.OPERATE_TYPE = 'PO' AND b.id % 2 = 0 "
                             "AND a.SOURCE_HEADER_ID IN (SELECT id FROM PO_HEADERS_ALL)"));
    tx.commit();
}

} // namespace tarn::bench
