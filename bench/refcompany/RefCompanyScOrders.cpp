// Approved subcontract orders of the reference company (RefCompanyScOrders.h).
#include "RefCompanyScOrders.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

RefScOrders AddScOrders(db::Connection& conn, int run)
{
    RefScOrders made;
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 1 + ID % 50 WHERE ITEM_SOURCE_TYPE = 'SC'"));
    // Ranks the run's requirements from 1 in key order. The text becomes a subquery of the insert
    // below, which is why that insert binds the run.
    const QString numbered = QStringLiteral("SELECT r.*, ROW_NUMBER() OVER (ORDER BY r.ID) AS rn FROM MRP_SC_Requisition_ALL r "
                                            "WHERE r.MAIN_ID = ?");
    made.lines = conn.exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                          "MRP_PLAN_CODE, QUANTITY, QUANTITY_COMMITTED, UNIT_PRICE, POR_RECEIVE_DATE, "
                                          "FULL_LEAD_TIME, SOURCE_LINE_id, CUR_STATE) SELECT 600000 + rn, 500000 + (rn - 1) / 10 + 1, "
                                          "(rn - 1) % 10 + 1, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, MRP_PLAN_CODE, POR, POR, 3, "
                                          "POR_RECEIVE_DATE, 7, 0, 'NEW' FROM (") + numbered + QStringLiteral(") n"),
                           {run});
    // The headers are read back from the lines, so the lines must be inserted first; DISTINCT
    // leaves one header for the lines sharing an order key.
    conn.exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, MRP_ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, "
                             "CREATION_DATE) SELECT h.HEADER_ID, ?, 'SCB' || CAST(h.HEADER_ID AS VARCHAR(10)), 0, 'REF', 'REF', "
                             "'4', ? FROM (SELECT DISTINCT HEADER_ID FROM SC_LINE_ALL WHERE HEADER_ID > 500000) h"),
              {run, QDateTime(QDate(2024, 6, 1), QTime(0, 0))});
    made.firstOrder = 500001;
    // Rounds up to include a part-filled last order: 23 lines give 500003. With no lines it is
    // 500000, below firstOrder, so the range is empty.
    made.lastOrder = 500000 + (made.lines + 9) / 10;
    tx.commit();
    return made;
}

} // namespace tarn::bench
