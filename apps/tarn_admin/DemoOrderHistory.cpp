/*
 * Seeds nine sales orders with their lines from one fixed table, dated relative to the demo day.
 * The order codes come from a separate pass over the same table, which other callers can use too,
 * and the writer pairs codes and orders by position. It writes only when three saleable items and
 * the three customers exist and no order code begins with SOH; headers and lines then go in under
 * one transaction.
 */
#include "DemoOrderHistory.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn {

namespace {

// item must be 0 to 2, as just three items are loaded. price includes tax; the price without tax
// is derived from it on writing. shipped plus cancelled should not exceed quantity, or a released
// line would get a negative quantity to ship.
struct HistoryLine {
    int item;   // index among the saleable items
    double quantity;
    double price;
    double shipped;
    double cancelled;
    int requested; // days from the demo day, at 08:00
};

struct HistoryOrder {
    const char* customer;
    int ordered; // days from the demo day
    int hour, minute;
    const char* state;
    const char* salesman;
    const char* hadEdited;
    QList<HistoryLine> lines;
};

// Oldest first: the codes number the orders of each month.
const HistoryOrder HistoryOrders[] = {
    {"C005", -72, 10, 0, "8", "zhangsan", "", {{0, 20, 120, 20, 0, -57}, {1, 10, 85.5, 10, 0, -57}}},
    {"C007", -59, 14, 0, "8", "lisi", "", {{2, 5, 260, 5, 0, -45}}},
    {"C005", -44, 9, 30, "8", "zhangsan", "", {{0, 30, 118, 30, 0, -28}}},
    {"C008", -31, 11, 0, "6", "lisi", "", {{1, 40, 84, 40, 0, -16}, {2, 8, 255, 8, 0, -16}}},
    {"C007", -20, 16, 0, "8", "lisi", "", {{0, 15, 120, 15, 0, -8}}},
    {"C005", -10, 10, 0, "5", "zhangsan", "", {{0, 25, 120, 10, 0, 0}, {1, 12, 85.5, 0, 0, 6}}},
    {"C008", -8, 15, 0, "4", "lisi", "", {{2, 6, 260, 0, 0, 4}, {0, 10, 120, 0, 2, 12}}},
    {"C007", -3, 9, 0, "5", "lisi", "", {{1, 20, 86, 5, 0, 8}}},
    {"C005", -1, 13, 30, "4", "zhangsan", "Y", {{2, 4, 258, 0, 0, 14}}},
};

} // namespace

// Numbers restart at 1 whenever the month differs from the previous row's. If -20 falls in one
// month and -10, -8, -3 and -1 in the next, those four get 01 to 04. This needs the rows in date
// order: a month that came up again later would start at 01 once more and repeat a code.
QStringList DemoHistoryCodes(const DemoDays& days)
{
    QStringList codes;
    QString month;
    int number = 0;
    for (const HistoryOrder& o : HistoryOrders) {
        const QString m = days.digits(o.ordered, QStringLiteral("yyMM"));
        number = m == month ? number + 1 : 1;
        month = m;
        codes << QStringLiteral("SOH%1-%2").arg(m).arg(number, 2, 10, QLatin1Char('0'));
    }
    return codes;
}

void AddDemoOrderHistory(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SOH%'")).toInt() > 0)
        return;
    QVariantList items;
    db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY CODE"));
    while (q.next() && items.size() < 3)
        items << q.value(0);
    if (items.size() < 3
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE CODE IN ('C005', 'C007', 'C008')")).toInt() < 3)
        return;
    const DemoDays days(conn);
    const QStringList codes = DemoHistoryCodes(days);
    db::Transaction tx(conn);
    // The index is needed to find the code belonging to the order; both lists run over the same
    // table in the same order.
    for (int n = 0; n < int(std::size(HistoryOrders)); ++n) {
        const HistoryOrder& o = HistoryOrders[n];
        const QString& code = codes.at(n);
        const QDateTime ordered = days.at(o.ordered, o.hour, o.minute);
        // Read anew for each order, so it counts the header inserted in the round before; an empty
        // table gives 1.
        const int header = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM OM_So_Headers")).toInt();
        // The customer's id, code and name are copied from its own row. The purchase order number
        // reuses the order code without its first three letters: SOH2403-01 gives PO-2403-01.
        conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_ID, "
                                 "CUSTOMER_CODE, CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, CURRENT_STATE, opState, "
                                 "hadEdited, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, ?, 1, ?, id, CODE, name, ?, ?, ?, 'N', ?, ?, 1 FROM CONSUMER_Detail WHERE CODE = ?"),
                  {header, code, ordered, QString(QStringLiteral("PO-") + code.mid(3)), U(o.salesman), U(o.state),
                   U(o.hadEdited), ordered, U(o.customer)});
        // A released order's lines carry what the release stores: the open quantity to ship.
        const bool released = QLatin1String(o.state) == QLatin1String("5");
        int number = 0;
        for (const HistoryLine& l : o.lines) {
            const int line = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM OM_So_Lines")).toInt();
            // Price 120 is stored without tax as 120 / 1.13 = 106.19. The C005 order in state 5
            // gets 25 - 10 - 0 = 15 to ship on its first line; lines of orders in other states get
            // 0 there, even with quantity still open.
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, "
                                     "INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, "
                                     "SHIPPED_QUANTITY, CANCELLED_QUANTITY, TellSendQty, REQUESTED_DATE_CUR, CREATION_DATE, CREATED_BY) "
                                     "SELECT ?, ?, ?, ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ?, ?, ?, ?, ?, ?, ?, ?, 1 "
                                     "FROM inv_items WHERE ID = ?"),
                      {line, header, ++number, l.quantity, l.price, qRound(l.price / 1.13 * 100) / 100.0, l.shipped,
                       l.cancelled, released ? l.quantity - l.shipped - l.cancelled : 0.0, days.at(l.requested, 8), ordered,
                       items.at(l.item)});
        }
    }
    // The keys above came straight from MAX + 1, so both tables are named here, before the commit.
    ReserveDemoKeys(conn, {{"OM_So_Headers", "ID"}, {"OM_So_Lines", "ID"}});
    tx.commit();
}

} // namespace tarn
