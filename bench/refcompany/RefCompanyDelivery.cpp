// Released orders waiting for delivery on the reference company (RefCompanyDelivery.h).
#include "RefCompanyDelivery.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Key ranges above those of the reference company's own sales orders.
constexpr int DeliveryHeaderKeyBase = 2800000;
constexpr int DeliveryLineKeyBase = 28000000;

} // namespace

// Picks the items first, then writes the headers in one statement and the lines in one statement
// per item. The result tells the caller which orders to deliver and how much stock stands behind
// them.
RefDeliveryOrders AddDeliveryOrders(db::Connection& conn, int orders, int hotItems, double perOrder)
{
    RefDeliveryOrders made;
    made.perOrder = perOrder;
    {
        // Adds up the locations with positive stock per item. Equal sums are ordered by item ID,
        // so the choice is repeatable.
        db::Query q = conn.query(QStringLiteral("SELECT ITEM_ID, SUM(current_Number) FROM inv_warehouse_LOCATION "
                                                "WHERE current_Number > 0 GROUP BY ITEM_ID ORDER BY 2 DESC, 1 LIMIT ?"),
                                 {hotItems});
        while (q.next()) {
            made.items << q.value(0).toInt();
            made.onHand += q.value(1).toDouble();
        }
    }
    // Nothing is written without stock or orders: the order list stays empty, while items and
    // onHand keep what was found. It also keeps hot, a divisor below, above zero.
    if (made.items.isEmpty() || orders < 1)
        return made;
    // Can be less than hotItems when fewer items have stock.
    const int hot = int(made.items.size());
    db::Transaction tx(conn);
    // The headers are joined to the customer with the lowest ID, so at least one customer must
    // exist for any header to be written.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_ID, CUSTOMER_CODE, "
                  "CUSTOMER_NAME, PURCHASE_ORDER_CODE, SHIP_METHOD_CODE, CURRENT_STATE, opState, CREATION_DATE, CREATED_BY) "
                  "SELECT %1 + n, 'SD' || %2, 1, '2024-03-01 00:00:00', c.id, c.CODE, c.name, 'PO-SD' || CAST(n AS VARCHAR(8)), "
                  "'汽运', '5', 'N', '2024-03-01 00:00:00', 1 FROM s "
                  "JOIN CONSUMER_Detail c ON c.id = (SELECT MIN(id) FROM CONSUMER_Detail)")
                  .arg(DeliveryHeaderKeyBase)
                  .arg(Padded(QStringLiteral("n"), 6)),
              {orders});
    // Pass k writes the lines of the orders with n % hot = k, so each order gets its one line in a
    // single pass. With three items, orders 3 and 6 deliver items[0] and order 1 delivers
    // items[1]. The quantity is bound twice, as ordered and as told to ship.
    for (int k = 0; k < hot; ++k)
        conn.exec(Numbers() + Pct(QStringLiteral(
                      "INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, ORDER_TYPE, INV_ITEM_ID, INV_ITEM_CODE, "
                      "INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, ORDER_QUANTITY, SHIPPED_QUANTITY, CANCELLED_QUANTITY, "
                      "BACK_QUANTITY, TellSendQty, UNIT_PRICE, UNIT_PRICE_NoTax, ItemClass, SHIP_METHOD_SO, CREATION_DATE, "
                      "CREATED_BY) "
                      "SELECT %1 + n, %2 + n, 1, 1, i.ID, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, ?, 0, 0, 0, ?, "
                      "i.INV_PRICE * 1.35, i.INV_PRICE * 1.35 / 1.13, '1', '汽运', '2024-03-01 00:00:00', 1 "
                      "FROM s JOIN inv_items i ON i.ID = ? WHERE n %% %3 = %4"))
                      .arg(DeliveryLineKeyBase)
                      .arg(DeliveryHeaderKeyBase)
                      .arg(hot)
                      .arg(k),
                  {orders, perOrder, perOrder, made.items[k]});
    tx.commit();
    // Rebuilt from the key rule of the header insert, not read back, so both must use the same
    // base and count.
    for (int n = 1; n <= orders; ++n)
        made.orders << DeliveryHeaderKeyBase + n;
    return made;
}

} // namespace tarn::bench
