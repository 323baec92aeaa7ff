/*
 * Writes two closed sales orders and then books stock documents against order lines that show a
 * shipped quantity. Once the guards pass, everything runs in one transaction: customer classes are
 * filled in, WeekOrder inserts the two orders, ShippedLines reads the shipped lines back, and
 * WeekDocument writes a document for each part delivered or returned. The orders must come before
 * the deliveries, because the deliveries are found by querying the order tables. New keys are MAX
 * + 1 of their table, so each row has to be inserted before the next key is read.
 */
#include "DemoShipmentWeeks.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tarn {

namespace {

struct ShippedLine {
    // The keys of the order line and its header stay variants because they are only bound back
    // into statements.
    QVariant line;
    QVariant header;
    QString orderCode;
    QString customer;
    QString customerName;
    double quantity;
    double price;
    // The line's requested date, from which its delivery and return dates are counted.
    QDateTime due;
};

// The next key of a stock-document table.
int NextStockKey(db::Connection& conn, const char* table, const char* key)
{
    // Table and column names cannot be bound as parameters, so they go into the text through
    // CheckIdentifier. An empty table starts at 1. The key is not reserved: asking twice without
    // an insert in between gives the same number.
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2")
                           .arg(db::CheckIdentifier(QString::fromLatin1(key)), db::CheckIdentifier(QString::fromLatin1(table))))
        .toInt();
}

// One sales stock document ('O' a delivery, 'I' a return document) of one order line, posted ('4').
void WeekDocument(db::Connection& conn, const ShippedLine& s, const char* type, double quantity, const QDateTime& when, int seq)
{
    const int doc = NextStockKey(conn, "inv_material_transactions_main", "ID");
    // Sequence 7 on 5 March 2024 gives SW240305007. The sequence runs on across dates and orders,
    // so two documents of one day still differ.
    const QString code = QStringLiteral("SW%1%2").arg(when.toString(QStringLiteral("yyMMdd"))).arg(seq, 3, 10, QLatin1Char('0'));
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_CODE, "
                             "INV_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, SOURCE_HEADER_ID, DOC_CREATED_DATE, "
                             "CREATION_DATE, CREATED_BY) VALUES (?, ?, 'SO', ?, ?, '4', ?, ?, ?, ?, ?, 1)"),
              {doc, U(type), s.orderCode, code, s.customer, s.customerName, s.header, when, when});
    // Item, unit and price are selected from the order line, so the document cannot disagree with
    // it; s.line must exist or no detail row is written. The same quantity is stored as moved and
    // as confirmed by finance.
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                             "SPECIFICATION, UNIT_OF_ISSUE, SOURCE_LINE_ID, SoLineID, Trans_QUANTITY, QTY_FIN_AFFIRM, "
                             "Price_of_Unit, Price_Of_Unit_FIN, CREATION_DATE, CREATED_BY) "
                             "SELECT ?, ?, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, ID, ID, ?, ?, "
                             "UNIT_PRICE, UNIT_PRICE, ?, 1 FROM OM_So_Lines WHERE ID = ?"),
              {NextStockKey(conn, "inv_material_transactions_Detail", "id"), doc, quantity, quantity, when, s.line});
}

// A closed order of the history's shape, its lines given as (item index, ordered, shipped, back).
struct WeekLine {
    // A position in the item list passed to WeekOrder, not an item ID.
    int item;
    double ordered;
    double shipped;
    // Part of the shipped quantity: goods that came back still count as shipped.
    double back;
};
// Order SOW<yyMM of the order date>-0<number>.
int WeekOrder(db::Connection& conn, int number, const char* customer, const char* state, const QDateTime& ordered,
              const QVariantList& items, const std::vector<WeekLine>& lines)
{
    // Number 1 ordered in March 2024 gives SOW2403-01. Dropping the first three characters below
    // turns that into the purchase order code PO-2403-01.
    const QString code = QStringLiteral("SOW%1-0%2").arg(ordered.date().toString(QStringLiteral("yyMM"))).arg(number);
    const int header = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM OM_So_Headers")).toInt();
    // The customer's ID and name are selected by code, so the code must exist in CONSUMER_Detail
    // for a header to be written.
    conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_ID, CUSTOMER_CODE, "
                             "CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, CURRENT_STATE, opState, CREATION_DATE, "
                             "CREATED_BY) SELECT ?, ?, 1, ?, id, CODE, name, ?, 'lisi', ?, 'N', ?, 1 FROM CONSUMER_Detail "
                             "WHERE CODE = ?"),
              {header, code, ordered, QString(QStringLiteral("PO-") + code.mid(3)), U(state), ordered, U(customer)});
    int lineNumber = 0;
    // The line key is computed inside the insert, so it follows the line written just before. An
    // item without a selling price is sold at 100, which gives about 88.50 without tax (100 /
    // 1.13). Each line is due 14 days after the order date.
    for (const WeekLine& l : lines)
        conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                 "SPECIFICATION, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, SHIPPED_QUANTITY, "
                                 "CANCELLED_QUANTITY, BACK_QUANTITY, REQUESTED_DATE_CUR, CREATION_DATE, CREATED_BY) "
                                 "SELECT (SELECT COALESCE(MAX(ID), 0) + 1 FROM OM_So_Lines), ?, ?, ID, CODE, NAME, "
                                 "SPECIFICATION, UNIT_OF_ISSUE, ?, COALESCE(SellPrice, 100), COALESCE(SellPrice, 100) / 1.13, "
                                 "?, 0, ?, ?, ?, 1 FROM inv_items WHERE ID = ?"),
                  {header, ++lineNumber, l.ordered, l.shipped, l.back, ordered.addDays(14), ordered, items.at(l.item)});
    return header;
}

// Collects the whole result first, so this query is finished before the caller starts inserting.
// Lines come in order of due date, which is also the order in which their documents are numbered.
// A pattern without wildcards picks one order.
std::vector<ShippedLine> ShippedLines(db::Connection& conn, const QString& codePattern)
{
    std::vector<ShippedLine> lines;
    db::Query q = conn.query(QStringLiteral("SELECT l.ID, h.ID, h.ORDER_CODE, h.CUSTOMER_CODE, h.CUSTOMER_NAME, "
                                            "l.SHIPPED_QUANTITY, l.UNIT_PRICE, l.REQUESTED_DATE_CUR FROM OM_So_Lines l "
                                            "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID WHERE h.ORDER_CODE LIKE ? "
                                            "AND l.SHIPPED_QUANTITY > 0 ORDER BY l.REQUESTED_DATE_CUR, l.ID"),
                             {codePattern});
    while (q.next())
        lines.push_back({q.value(0), q.value(1), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                         q.value(5).toDouble(), q.value(6).toDouble(), db::ToDateTime(q.value(7))});
    return lines;
}

} // namespace

void AddDemoShipmentWeeks(db::Connection& conn)
{
    const DemoDays days(conn);
    // Both tests come before the transaction, so a call that has nothing to do writes nothing.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE INV_DOC_CODE LIKE 'SW%'")).toInt() > 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SOH%'")).toInt() == 0)
        return;
    QVariantList items;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY CODE"));
        // Takes the first three sellable items by code; the order lines below use positions 0 to
        // 2, hence the return when there are fewer.
        while (q.next() && items.size() < 3)
            items << q.value(0);
    }
    if (items.size() < 3)
        return;
    db::Transaction tx(conn);
    // The history's customers: an important, a fairly important and an ordinary one.
    for (const auto& [code, level] : {std::pair{"C005", "A"}, std::pair{"C007", "B"}, std::pair{"C008", "C"}})
        conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET ImportantLevel = ? WHERE CODE = ? "
                                 "AND COALESCE(ImportantLevel, '') = ''"),
                  {U(level), U(code)});
    // Two closed orders: the first still owes 5 of its first line; the second shipped all and
    // took 3 back.
    WeekOrder(conn, 1, "C008", "8", days.at(-38, 10), items, {{0, 12, 7, 0}, {1, 6, 6, 0}});
    // The key is kept so that the return document can look up this order's code later.
    const int returned = WeekOrder(conn, 2, "C007", "7", days.at(-24, 9), items, {{2, 10, 10, 3}});

    // Each shipped line delivered in two parts: most of it three days before it was due, the
    // rest on the day after (late), so that the weeks from March to May have deliveries.
    // A line due after the day before the demo day went out on that day, all of it.
    int seq = 0;
    // The latest moment a delivery may carry. It has an hour, so the comparisons below are by time
    // and not just by date.
    const QDateTime lastDay = days.at(-1, 8);
    for (const QString& pattern : {QStringLiteral("SOH%"), QStringLiteral("SOW%")})
        for (const ShippedLine& s : ShippedLines(conn, pattern)) {
            // A quarter, rounded down, goes late: 10 pieces split into 8 and 2, 7 into 6 and 1.
            // Below 4 pieces the quarter would round to 0, so the line is delivered whole. It is
            // also delivered whole when the day after its due date would pass lastDay.
            const double late = s.quantity >= 4 && s.due.addDays(1) <= lastDay ? std::floor(s.quantity / 4) : 0;
            // Three days early, but capped: a line due on day 5 would leave on day 2, so it is
            // dated lastDay instead.
            WeekDocument(conn, s, "O", s.quantity - late, std::min(s.due.addDays(-3), lastDay), ++seq);
            if (late > 0)
                WeekDocument(conn, s, "O", late, s.due.addDays(1), ++seq);
        }
    // The goods that came back to the second.
    const QString returnedCode =
        conn.scalar(QStringLiteral("SELECT ORDER_CODE FROM OM_So_Headers WHERE ID = ?"), {returned}).toString();
    // That order has one line, so one return document is written, and its 3 pieces must match the
    // back quantity given to WeekOrder above. Ordered on day -24 and due on day -10, the goods
    // return on day 0.
    for (const ShippedLine& s : ShippedLines(conn, returnedCode))
        WeekDocument(conn, s, "I", 3, s.due.addDays(10), ++seq);
    // These are the four tables whose keys were taken here as MAX + 1; the call belongs before the
    // commit and after the last insert.
    ReserveDemoKeys(conn, {{"OM_So_Headers", "ID"},
                           {"OM_So_Lines", "ID"},
                           {"inv_material_transactions_main", "ID"},
                           {"inv_material_transactions_Detail", "id"}});
    tx.commit();
}

} // namespace tarn
