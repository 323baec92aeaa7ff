/*
 * Creates a planning run and fills it with suggested purchase lines drawn from the vendors' item
 * quotas. The quotas are numbered by item and vendor, then copied in passes until the requested
 * number is reached. Line and vendor counts are read back inside the same transaction, just before
 * the commit.
 */
#include "RefCompanyPoSuggestions.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

RefPoSuggestions AddPoSuggestions(db::Connection& conn, int lines)
{
    RefPoSuggestions out;
    db::Transaction tx(conn);
    out.run = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE) VALUES (?, ?)"),
              {out.run, QDateTime(QDate(2024, 5, 20), QTime(8, 0))});
    // The quotas numbered in a fixed order; the first `lines` of them (again from the first
    // while there are fewer) become the run's lines.
    const int quotas = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_allot a JOIN VENDOR_Detail v "
                                                  "ON v.id = a.VENDOR_ID")).toInt();
    // With no quotas the loop below would step by zero and never end.
    if (quotas == 0)
        return out;
    // For 6,000 lines and 2,500 quotas the passes start at 0, 2500 and 5000, and the last takes
    // only the first 1,000 quotas.
    for (int first = 0; first < lines; first += quotas) {
        // IDs are first + n, so they start at 1 in each call and need that range free. Quantities
        // depend on n alone and repeat in later passes: quota 50 with a 60 percent share has a
        // requirement of 150 and a line of 90.
        conn.exec(QStringLiteral(
                      "INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID, INV_ITEM_ID, INV_ITEM_NAME, INV_ITEM_CODE, MAP_NO, "
                      "SPECIFICATION, PR_CODE, MRP_POR_ALL, MRP_POR_ALLot, POR_RECEIVE_DATE, VENDOR_ID, VENDOR_CODE, "
                      "VENDOR_NAME, ALLOT_proportion, ALLOT_QTY, CHANGE_TO_QTY, UPDATE_TO_NEXT, FULL_LEAD_TIME) "
                      "SELECT ? + k.n, ?, k.ITEM_ID, i.NAME, i.CODE, i.MAP_NO, i.SPECIFICATION, 'PR' || CAST(? + k.n AS VARCHAR(12)), "
                      "100 + k.n % 900, (100 + k.n % 900) * k.ALLOT_proportion / 100, ?, k.VENDOR_ID, v.CODE, v.name, "
                      "k.ALLOT_proportion, (100 + k.n % 900) * k.ALLOT_proportion / 100, "
                      "(100 + k.n % 900) * k.ALLOT_proportion / 100, 'N', COALESCE(i.FULL_LEAD_TIME, 0) "
                      "FROM (SELECT a.ITEM_ID, a.VENDOR_ID, a.ALLOT_proportion, "
                      "ROW_NUMBER() OVER (ORDER BY a.ITEM_ID, a.VENDOR_ID) AS n FROM inv_items_allot a "
                      "JOIN VENDOR_Detail d ON d.id = a.VENDOR_ID) k "
                      "JOIN inv_items i ON i.ID = k.ITEM_ID JOIN VENDOR_Detail v ON v.id = k.VENDOR_ID "
                      "WHERE k.n <= ?"),
                  {first, out.run, first, QDateTime(QDate(2024, 6, 10), QTime(0, 0)), lines - first});
    }
    // Counted from the table because the join to inv_items drops quotas whose item does not exist.
    out.lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ?"), {out.run}).toInt();
    out.vendors = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT VENDOR_CODE) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ?"),
                              {out.run})
                      .toInt();
    tx.commit();
    return out;
}

} // namespace tarn::bench
