// Purchase orders released for receipt on the reference company (RefCompanyPoReceipts.h).
#include "RefCompanyPoReceipts.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Key ranges above those of the reference company's own orders and of the deliveries.
constexpr int ReceiptVendorKey = 2900000;
constexpr int ReceiptHeaderKeyBase = 2900000;
constexpr int ReceiptLineKeyBase = 29000000;

} // namespace

// With no stock or fewer than one order, nothing is written and the order and line lists come back
// empty, though perOrder is still set.
RefReceiptOrders AddReceiptOrders(db::Connection& conn, int orders, int hotItems, double perOrder)
{
    RefReceiptOrders made;
    made.perOrder = perOrder;
    {
        // Stock is summed over locations and ties go to the lower item ID, so the same data gives
        // the same choice. Fewer than hotItems may come back.
        db::Query q = conn.query(QStringLiteral("SELECT ITEM_ID, SUM(current_Number) FROM inv_warehouse_LOCATION "
                                                "WHERE current_Number > 0 GROUP BY ITEM_ID ORDER BY 2 DESC, 1 LIMIT ?"),
                                 {hotItems});
        while (q.next())
            made.items << q.value(0).toInt();
    }
    // Leaving here also guarantees that the item count used as a divisor below is not zero.
    if (made.items.isEmpty() || orders < 1)
        return made;
    const int hot = int(made.items.size());
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (?, 'VRCV', '收货基准供应商')"), {ReceiptVendorKey});
    // VENDOR_ID is filled from the header key base, which matches the vendor row because both
    // constants are 2900000. Changing just one would detach the orders from their vendor.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO PO_HEADERS_ALL (ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, PAY_TIME_LONG, "
                  "CREATION_DATE, CREATED_BY) SELECT %1 + n, 'PR' || %2, %1, 'VRCV', '收货基准供应商', '6', 30, "
                  "'2024-03-01 00:00:00', 1 FROM s")
                  .arg(ReceiptHeaderKeyBase)
                  .arg(Padded(QStringLiteral("n"), 6)),
              {orders});
    // One insert per item, taking the orders whose number leaves remainder k. With 3 items and 10
    // orders, items[0] gets orders 3, 6 and 9, and items[1] gets 1, 4, 7 and 10.
    for (int k = 0; k < hot; ++k) {
        conn.exec(Numbers() + Pct(QStringLiteral(
                      "INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, QUANTITY, QUANTITY_COMMITTED, "
                      "QTY_RECEIVED, QTY_ACCEPT, QTY_RCV_TOLERANCE, CLOSED_FLAG, UNIT_PRICE_TAX, Ven_Unit_PRICE, "
                      "Ven_Unit_PRICE_Notax, VenUnitChgeRate) "
                      "SELECT %1 + n, %2 + n, 1, i.ID, i.CODE, ?, ?, 0, 0, 0, 'N', 11.3, 11.3, 10, 1 "
                      "FROM s JOIN inv_items i ON i.ID = ? WHERE n %% %3 = %4"))
                      .arg(ReceiptLineKeyBase)
                      .arg(ReceiptHeaderKeyBase)
                      .arg(hot)
                      .arg(k),
                  {orders, perOrder, perOrder, made.items[k]});
    }
    // The range excludes the base and includes base + orders, which selects the lines just
    // written. They must exist first, and each supply row reuses its line's id.
    conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                             "QUANTITY, QTY_RECEIVED) SELECT l.id, l.ITEM_ID, 'PO', l.HEADER_ID, l.id, l.QUANTITY_COMMITTED, 0 "
                             "FROM PO_LINE_ALL l WHERE l.id > ? AND l.id <= ?"),
              {ReceiptLineKeyBase, ReceiptLineKeyBase + orders});
    tx.commit();
    // The keys are computed rather than read back, so both lists share an index; the order at
    // index i brings items[(i + 1) % hot].
    for (int n = 1; n <= orders; ++n) {
        made.orders << ReceiptHeaderKeyBase + n;
        made.lines << ReceiptLineKeyBase + n;
    }
    return made;
}

} // namespace tarn::bench
