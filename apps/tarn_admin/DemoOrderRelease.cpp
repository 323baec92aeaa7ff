/*
 * Seeds six sales orders with ten lines that stand before, during and after release for shipping.
 * Two local tables describe them, and a line names its order by position, so headers and lines
 * share one run of consecutive keys counted from the first. Items and customers are checked before
 * the transaction opens; inside it the headers go first, then the lines, and last the totals,
 * which are summed from the stored lines.
 */
#include "DemoOrderRelease.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

// po and poDigits are kept apart so that the letters of the prefix are not taken as date fields.
// The three amounts are plain stored figures; nothing here works them out from the orders.
struct DemoReleaseOrder {
    int number;              // of the order's code
    const char* customer;
    const char* state;
    int ordered;             // order date: days from the demo day
    const char* po;          // the customer's order number: before the date digits, their format
    const char* poDigits;
    const char* receiver;
    const char* comment;
    double creditLimit;      // the credit snapshot of the submission
    double unpaid;
    double released;
};

// order and item are positions, so reordering the orders means changing the lines too. An item may
// appear only once within an order, because the line number is made from it.
struct DemoReleaseLine {
    int order;               // index into the orders
    int item;                // index into the saleable items
    double ordered, shipped, tell, price;
    int requested;           // days from the demo day, at 17:00
};

} // namespace

void AddDemoOrderRelease(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SOFH%'")).toInt() > 0)
        return;
    QVariantList items;
    db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY CODE"));
    while (q.next() && items.size() < 4)
        items << q.value(0);
    // All four items and all three customers must be there: the lines use item indexes 0 to 3, and
    // a header for an unknown customer would not be inserted at all.
    if (items.size() < 4 || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE CODE IN ('C003', 'C004', 'C006')")).toInt() < 3)
        return;
    const DemoReleaseOrder orders[] = {
        {1, "C004", "4", -10, "DF-PO-", "yyMM-17", "陈工", "正常订单", 450000, 62000, 95000},
        {2, "C004", "4", -8, "", "", "陈工", "急单", 450000, 62000, 95000},
        {3, "C006", "4", -7, "YX-", "MMdd", "刘经理", "特急订单", 80000, 41000, 36000},
        {4, "C003", "5", -14, "HL-", "yyMM-dd", "周师傅", "正常订单", 150000, 18000, 0},
        {5, "C004", "5", -20, "DF-PO-", "yyMM-33", "陈工", "正常订单", 450000, 62000, 0},
        {6, "C003", "6", -34, "HL-", "yyMM-dd", "周师傅", "正常订单", 150000, 18000, 0},
    };
    // For the orders in state 5, tell is the whole open quantity: 15 - 6 = 9 and 40 - 25 = 15. In
    // state 4 it is 0 or a quantity up to what is open, and in state 6 everything is shipped. A
    // negative day on an open line makes its delivery overdue.
    const DemoReleaseLine lines[] = {
        {0, 0, 20, 0, 0, 1280, 4},    {0, 1, 12, 0, 12, 860, 4},
        {1, 2, 8, 0, 0, 2350, -1},    {1, 3, 30, 10, 0, 145, 9},
        {2, 0, 35, 0, 0, 1260, 2},    {2, 2, 10, 0, 4, 2300, 2},
        {3, 1, 15, 6, 9, 880, -4},    {4, 3, 40, 25, 15, 150, -11},
        {5, 0, 6, 6, 0, 1300, -21},   {5, 3, 20, 20, 0, 150, -21},
    };
    const DemoDays days(conn);
    db::Transaction tx(conn);
    // Keys after those of the other demo orders, whichever step ran first.
    const int firstOrder = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM OM_So_Headers")).toInt() + 1;
    // Holds the highest key in use, not the next one, as it is raised before each insert;
    // firstOrder already is the next one.
    int line = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM OM_So_Lines")).toInt();
    int index = 0;
    for (const DemoReleaseOrder& o : orders) {
        // The same sum, firstOrder plus position, finds the header again when the lines are
        // written.
        const int id = firstOrder + index;
        const QString ordered = days.date(o.ordered).toString(QStringLiteral("yyyy-MM-dd"));
        QString po = U(o.po);
        // An order without a prefix keeps an empty customer order number instead of bare digits.
        // Otherwise an order dated in May 2024 gets "DF-PO-" plus "2405-17", as the 17 in the
        // format stands for itself.
        if (*o.po)
            po += days.digits(o.ordered, U(o.poDigits));
        // One date serves as order, creation and audit date, and the receiver is stored under both
        // names.
        conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, opState, DATE_ORDERED, "
                                 "CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, CSTNamePy, PURCHASE_ORDER_CODE, SalesAgentName, "
                                 "ReceiveOrderName, GiveOrderName, COMMENT, SITE_SHIP_TO, CreditMoney, NoPayMoney, NoSendMoney, "
                                 "CREATION_DATE, CREATED_BY, Audit2_code, Audit2_Name, Audit2_date) "
                                 "SELECT ?, ?, 1, ?, 'N', ?, id, CODE, name, NamePy, ?, 'zhangsan', ?, ?, ?, SHIPTO, ?, ?, ?, ?, 1, "
                                 "'0001', 'ADMIN', ? FROM CONSUMER_Detail WHERE CODE = ?"),
                  {id, DemoReleaseCode(days, o.number), U(o.state), ordered, po, U(o.receiver), U(o.receiver), U(o.comment),
                   o.creditLimit, o.unpaid, o.released, ordered, ordered, U(o.customer)});
        ++index;
    }
    for (const DemoReleaseLine& l : lines)
        conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                 "SPECIFICATION, MAP_NO, UNIT_CODE, ORDER_QUANTITY, SHIPPED_QUANTITY, CANCELLED_QUANTITY, "
                                 "TellSendQty, UNIT_PRICE, REQUESTED_DATE_CUR, PROMISE_DATE, CUR_STATE, OP_STATE, SHIP_METHOD_SO) "
                                 "SELECT ?, ?, ?, ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, ?, ?, 0, ?, ?, ?, ?, 'PLAN', "
                                 "'OM_PLAN', '汽运' FROM inv_items WHERE ID = ?"),
                  {++line, firstOrder + l.order, l.item + 1, l.ordered, l.shipped, l.tell, l.price, days.stamp(l.requested, 17),
                   days.stamp(l.requested, 17), items.at(l.item)});
    // The amount of each order (its snapshot at submission).
    conn.exec(QStringLiteral("UPDATE OM_So_Headers SET OrderMoney = (SELECT SUM(l.ORDER_QUANTITY * l.UNIT_PRICE) FROM OM_So_Lines l "
                             "WHERE l.HEADER_ID = OM_So_Headers.ID) WHERE ORDER_CODE LIKE 'SOFH%'"));
    ReserveDemoKeys(conn, {{"OM_So_Headers", "ID"}, {"OM_So_Lines", "id"}});
    tx.commit();
}

} // namespace tarn
