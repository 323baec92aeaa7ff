/*
 * Builds a large, repeatable stock history from row numbers alone, using modulo arithmetic instead
 * of random values. Items and their locations get fixed keys, while documents and lines continue
 * after the highest keys found. The same formula picks a line's item and its location code, so a
 * line names the first location of its own item, one that holds stock. One transaction covers all
 * the inserts.
 */
#include "RefCompanyStockHistory.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

void StockHistory(db::Connection& conn, int lines)
{
    // Only whole documents are written, so `lines` should be a multiple of ten; 1,000,000 lines
    // give 100,000 documents.
    const int docs = lines / HistLinesPerDoc;
    db::Transaction tx(conn);
    // The documents and lines follow the company's own.
    const qlonglong docBase = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_material_transactions_main")).toLongLong();
    // Both bases must be read before the inserts, since the line insert rebuilds the document keys
    // from docBase.
    const qlonglong lineBase = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM inv_material_transactions_Detail")).toLongLong();
    // Every tenth item is 'CSM', which makes 200 of the 2000; the others are 'PO'.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, INV_PRICE_UNIT) "
                                         "SELECT ? + n, 'HS-' || CAST(? + n AS VARCHAR(10)), 'History ' || CAST(n AS VARCHAR(10)), "
                                         "CASE WHEN n % 10 = 0 THEN 'CSM' ELSE 'PO' END, 'PCS', 2.5 FROM s"),
              {HistItems, HistItemBase, HistItemBase});
    // Location n holds item (n - 1) % 2000 + 1; every fifth of the second ones holds 0.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                         "DegreeQty, Source_Input_num, UNIT_OF_ITEM) SELECT ? + n, 1, 1, "
                                         "'HS-L' || CAST(n AS VARCHAR(10)), ? + (n - 1) % ? + 1, "
                                         "CASE WHEN n > ? AND n % 5 = 0 THEN 0 ELSE 100 + n % 37 END, 0, n % 3, 'PCS' FROM s"),
              {2 * HistItems, HistLocationBase, HistItemBase, HistItems, HistItems});
    // Goes back 1 to 365 days: n = 365 gives 2024-12-31 and n = 364 gives 2024-01-02. The
    // reference day itself is never used.
    const QString day = conn.dialect().addDays(QStringLiteral("CAST(? AS TIMESTAMP)"), QStringLiteral("-(n % 365) - 1"));
    // The cases nest: a multiple of 20 is also one of 4 and of 2, so each unposted document is a
    // 'PO' stock-in, and no stock-out is 'NEW'. The day expression appears twice, so HistToday is
    // bound twice.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, "
                                         "OPERATE_TYPE, CUR_STATE, CREATION_DATE, DOC_CREATED_DATE) SELECT ? + n, "
                                         "'HS' || CAST(n AS VARCHAR(10)), CASE WHEN n % 2 = 0 THEN 'I' ELSE 'O' END, "
                                         "CASE WHEN n % 4 = 0 THEN 'PO' ELSE 'OTHER' END, CASE WHEN n % 20 = 0 THEN 'NEW' ELSE '8' END, "
                                         "%1, %1 FROM s")
                  .arg(day),
              {docs, docBase, QString::fromLatin1(HistToday), QString::fromLatin1(HistToday)});
    // Line n: document (n - 1) / 10 + 1, item (n * 7) % 2000 + 1.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                         "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, Price_Of_Unit_INV_Notax, "
                                         "InvItemLotChangeRate, InvItemLotUnitPrice, Ven_Item_Pay_Unit, ItemClass) SELECT ? + n, "
                                         "? + (n - 1) / ? + 1, ? + (n * 7) % ? + 1, 'HS-' || CAST(? + (n * 7) % ? + 1 AS VARCHAR(10)), "
                                         "'HS-L' || CAST((n * 7) % ? + 1 AS VARCHAR(10)), n % 9 + 1, n % 4, 1.25, 12, 3, 'BOX', '1' "
                                         "FROM s"),
              {lines, lineBase, docBase, HistLinesPerDoc, HistItemBase, HistItems, HistItemBase, HistItems, HistItems});
    // Until here nothing is kept, so a failure cannot leave lines without their documents.
    tx.commit();
}

} // namespace tarn::bench
