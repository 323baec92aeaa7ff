#include "DemoOrderHistory.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn {

namespace {

struct HistoryLine {
    int item;   // index among the saleable items
    double quantity;
    double price;
    double shipped;
    double cancelled;
    const char* requested;
};

struct HistoryOrder {
    const char* code;
    const char* customer;
    const char* ordered;
    const char* state;
    const char* salesman;
    const char* hadEdited;
    QList<HistoryLine> lines;
};

QDateTime HistoryTime(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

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
    const HistoryOrder orders[] = {
        {"SOH2403-01", "C005", "2024-03-05 10:00:00", "8", "ZHANGSAN", "",
         {{0, 20, 120, 20, 0, "2024-03-20 08:00:00"}, {1, 10, 85.5, 10, 0, "2024-03-20 08:00:00"}}},
        {"SOH2403-02", "C007", "2024-03-18 14:00:00", "8", "LISI", "", {{2, 5, 260, 5, 0, "2024-04-01 08:00:00"}}},
        {"SOH2404-01", "C005", "2024-04-02 09:30:00", "8", "ZHANGSAN", "", {{0, 30, 118, 30, 0, "2024-04-18 08:00:00"}}},
        {"SOH2404-02", "C008", "2024-04-15 11:00:00", "6", "LISI", "",
         {{1, 40, 84, 40, 0, "2024-04-30 08:00:00"}, {2, 8, 255, 8, 0, "2024-04-30 08:00:00"}}},
        {"SOH2404-03", "C007", "2024-04-26 16:00:00", "8", "LISI", "", {{0, 15, 120, 15, 0, "2024-05-08 08:00:00"}}},
        {"SOH2405-01", "C005", "2024-05-06 10:00:00", "5", "ZHANGSAN", "",
         {{0, 25, 120, 10, 0, "2024-05-16 08:00:00"}, {1, 12, 85.5, 0, 0, "2024-05-22 08:00:00"}}},
        {"SOH2405-02", "C008", "2024-05-08 15:00:00", "4", "LISI", "",
         {{2, 6, 260, 0, 0, "2024-05-20 08:00:00"}, {0, 10, 120, 0, 2, "2024-05-28 08:00:00"}}},
        {"SOH2405-03", "C007", "2024-05-13 09:00:00", "5", "LISI", "", {{1, 20, 86, 5, 0, "2024-05-24 08:00:00"}}},
        {"SOH2405-04", "C005", "2024-05-15 13:30:00", "4", "ZHANGSAN", "Y", {{2, 4, 258, 0, 0, "2024-05-30 08:00:00"}}},
    };
    db::Transaction tx(conn);
    for (const HistoryOrder& o : orders) {
        const int header = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM OM_So_Headers")).toInt();
        conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_ID, "
                                 "CUSTOMER_CODE, CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, CURRENT_STATE, opState, "
                                 "hadEdited, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, ?, 1, ?, id, CODE, name, ?, ?, ?, 'N', ?, ?, 1 FROM CONSUMER_Detail WHERE CODE = ?"),
                  {header, U(o.code), HistoryTime(o.ordered), QString(QStringLiteral("PO-") + U(o.code).mid(3)), U(o.salesman),
                   U(o.state), U(o.hadEdited), HistoryTime(o.ordered), U(o.customer)});
        int number = 0;
        for (const HistoryLine& l : o.lines) {
            const int line = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM OM_So_Lines")).toInt();
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, "
                                     "INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, "
                                     "SHIPPED_QUANTITY, CANCELLED_QUANTITY, REQUESTED_DATE_CUR, CREATION_DATE, CREATED_BY) "
                                     "SELECT ?, ?, ?, ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ?, ?, ?, ?, ?, ?, ?, 1 "
                                     "FROM inv_items WHERE ID = ?"),
                      {line, header, ++number, l.quantity, l.price, qRound(l.price / 1.13 * 100) / 100.0, l.shipped,
                       l.cancelled, HistoryTime(l.requested), HistoryTime(o.ordered), items.at(l.item)});
        }
    }
    ReserveDemoKeys(conn, {{"OM_So_Headers", "ID"}, {"OM_So_Lines", "ID"}});
    tx.commit();
}

} // namespace tarn
