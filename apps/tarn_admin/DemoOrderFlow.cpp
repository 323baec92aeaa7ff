/*
 * Seeds seven sales orders, one per table row, so that the demo database has orders waiting in
 * different states of the flow. The public call first reads up to four saleable items, then in one
 * transaction changes the flow settings, adds two customers and writes each order as header, lines
 * and total. The customers must go in before the headers, because a header copies its customer's
 * row. Item costs are made up by position, and the line prices derive from them.
 */
#include "DemoOrderFlow.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn {

namespace {

// customer, state and ticked go through QString::fromLatin1, so they must stay plain ASCII;
// comment goes through U() and may hold Chinese. n also drives the purchase order number, the
// quantities and the choice of items, and must stay within 1 to 9 to keep the two-digit order
// code.
struct FlowOrder {
    int n;                 // SO-FLOW-0n
    const char* customer;
    const char* state;
    const char* ticked;
    int daysBeforeLastDay; // ordered this many days before the demo's last day
    double priceFactor;    // price against cost (below 1: below cost)
    int dueInDays;         // first line due this many days after the demo's last day
    const char* comment;
};

const FlowOrder FlowOrders[] = {
    {1, "K045A", "2", "Y", 2, 1.35, 1, "急单，请优先审核"},
    {2, "K045B", "2", "N", 1, 0.85, 25, "新客户首单"},
    {3, "K045A", "21", "N", 4, 1.30, 20, "等待计划评审"},
    {4, "K045B", "22", "N", 5, 1.25, 30, "需技术确认材质"},
    {5, "K045A", "3", "Y", 6, 1.40, 18, "等待批准"},
    {6, "K045B", "31", "Y", 3, 0.80, 15, "单价低于成本，待价格控制"},
    {7, "K045A", "4", "N", 8, 0.90, 12, "特价订单，已批准"},
};

} // namespace

void AddDemoOrderFlow(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE = 'SO-FLOW-01'")).toInt() > 0)
        return;
    // cost is not read from the database: it is 120 plus 35 for each item already taken, so four
    // items get 120, 155, 190 and 225.
    struct Item { QVariant id; QString code, name, unit; double cost; };
    QList<Item> items;
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' "
                                            "ORDER BY CODE"));
    while (q.next() && items.size() < 4)
        items.append({q.value(0), q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")),
                      q.text(QStringLiteral("UNIT_OF_ISSUE")), 120.0 + 35.0 * items.size()});
    if (items.isEmpty())
        return;

    // Settings, customers and orders must land together: the check above looks only for
    // SO-FLOW-01, so a partly written set would pass for a complete one on the next run.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE syscode_publish SET charField1 = 'ABCDEF' WHERE id = 201020"));
    conn.exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'Y' WHERE id IN (201125, 201050)"));
    const struct { const char* code; const char* name; } customers[] = {{"K045A", "宁波恒远机械有限公司"},
                                                                        {"K045B", "佛山顺达传动设备厂"}};
    for (const auto& k : customers)
        conn.exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, OrderInputDept, OrderAuditDept, OrderApproveDept, "
                                 "CREATION_DATE, CREATED_BY) SELECT COALESCE(MAX(id), 0) + 1, ?, ?, '103', '103', '103', "
                                 "?, 1 FROM CONSUMER_Detail"),
                  {QString::fromLatin1(k.code), U(k.name), days.stamp(-45, 9)});

    // Offset -1 makes the last day the day before the demo day. Order 1, due 1 day after it, is
    // therefore requested on the demo day itself, and its second line ten days later.
    const QDateTime lastDay(days.date(-1), QTime(10, 0));
    int header = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM OM_So_Headers")).toInt();
    int line = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM OM_So_Lines")).toInt();
    for (const FlowOrder& o : FlowOrders) {
        ++header;
        const QString customer = QString::fromLatin1(o.customer);
        // Inserting from a SELECT on the customer means an unknown code would add no header and
        // raise no error, while the lines below would still point at its ID. OrderMoney stays 0
        // until the lines are priced.
        conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CUSTOMER_CODE, CUSTOMER_NAME, "
                                 "CURRENT_STATE, opState, EditDept, DATE_ORDERED, PURCHASE_ORDER_CODE, SalesAgentName, COMMENT, "
                                 "CreditMoney, NoPayMoney, NoSendMoney, OrderMoney) "
                                 "SELECT ?, ?, 1, CODE, name, ?, ?, '103', ?, ?, ?, ?, 500000, 82000, 46000, 0 "
                                 "FROM CONSUMER_Detail WHERE CODE = ?"),
                  {header, QStringLiteral("SO-FLOW-0%1").arg(o.n), QString::fromLatin1(o.state), QString::fromLatin1(o.ticked),
                   lastDay.addDays(-o.daysBeforeLastDay),
                   QStringLiteral("PO%1-%2").arg(lastDay.date().toString(QStringLiteral("yyMM"))).arg(o.n, 2, 10, QLatin1Char('0')),
                   QStringLiteral("zhangsan"), U(o.comment), customer});
        double amount = 0;
        for (int i = 0; i < 2 && i < items.size(); ++i) {
            // n shifts the choice so that orders differ: with four items, order 1 takes indexes 1
            // and 2, order 3 takes 3 and 0. With a single item the loop writes one line.
            const Item& it = items.at((o.n + i) % items.size());
            // The first line carries the order's price level; the second is priced normally.
            const double untaxed = qRound(it.cost * (i == 0 ? o.priceFactor : 1.3) * 100) / 100.0;
            const double quantity = 10.0 * (i + 1) + o.n;
            // The total adds unrounded taxed prices and is rounded once after the loop. First line
            // of order 2: 190 * 0.85 = 161.50 untaxed, times 1.13 and quantity 12 gives 2189.94,
            // while the line itself stores the rounded unit price 182.50.
            amount += untaxed * 1.13 * quantity;
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                     "CUR_STATE, OP_STATE, ORDER_QUANTITY, UNIT_PRICE_NoTax, UNIT_PRICE, ItemUnitCost, "
                                     "ItemUnit_MaterialCost, SOLine_TYPE_IS_LLJG, REQUESTED_DATE_CUR, PROMISE_DATE, Priority_Type, "
                                     "CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, 'NEW', 'NEW', ?, ?, ?, ?, ?, 'N', ?, ?, "
                                     "'E', ?, 1)"),
                      {++line, header, it.id, it.code, it.name, it.unit, quantity, untaxed, qRound(untaxed * 113) / 100.0,
                       it.cost, qRound(it.cost * 60) / 100.0, lastDay.addDays(o.dueInDays + 10 * i),
                       lastDay.addDays(o.dueInDays + 10 * i + 2), lastDay.addDays(-o.daysBeforeLastDay)});
        }
        conn.exec(QStringLiteral("UPDATE OM_So_Headers SET OrderMoney = ? WHERE ID = ?"), {qRound(amount * 100) / 100.0, header});
    }
    ReserveDemoKeys(conn, {{"CONSUMER_Detail", "id"}, {"OM_So_Headers", "ID"}, {"OM_So_Lines", "id"}});
    tx.commit();
}

} // namespace tarn
