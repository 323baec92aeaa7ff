/*
 * Seeds four sales orders in fixed states straight through SQL, without the order data object. The
 * checks come first, so a missing precondition leaves the database untouched. After that one
 * transaction covers the headers, their lines, the copied lines of the order sent back, the work
 * order and the log entry. Header and line keys are counted on from the current maximum in two
 * running counters. The work order finds its line by the key remembered before the loop, so
 * SO-STP-01 has to stay the first entry of the table.
 */
#include "DemoOrderStops.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn {

void AddDemoOrderStops(db::Connection& conn)
{
    // One order with the prefix is enough to stop: the rows are committed together, so a run that
    // failed halfway leaves none behind.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SO-STP-%'")).toInt() > 0)
        return;
    QVariantList items;
    db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY CODE"));
    while (q.next() && items.size() < 2)
        items << q.value(0);
    // Both customers must exist, because the header insert selects from CONSUMER_Detail. For an
    // unknown code it would insert no header, while the lines would still be written with that
    // header's number.
    const int customers =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE CODE IN ('C001', 'C002')")).toInt();
    if (items.size() < 2 || customers < 2)
        return;

    struct Order {
        const char* code;
        const char* state;
        const char* customer;
        int type;
        QDateTime ordered;
        // For SO-STP-01 the value -6 puts the first line six days before the demo day and the
        // second at -6 + 30 = 24 days after it.
        int requested;   // the first line's, days from the demo day; the second's a month later
        const char* comment;
    };
    const DemoDays days(conn);
    const Order orders[] = {
        {"SO-STP-01", "4", "C001", 1, days.at(-10, 9, 30), -6, "客户要求分批交货"},
        {"SO-STP-02", "5", "C002", 10, days.at(-8, 14), 2, "预测订单，待客户确认"},
        {"SO-STP-03", "9", "C001", 1, days.at(-24, 10), -6, "客户取消，手工关闭"},
        {"SO-STP-04", "REEDIT", "C002", 1, days.at(-14, 11), 30, "客户改单，返回修改"},
    };
    // Opened before the maxima are read, so the keys and the rows built on them belong to one unit
    // of work.
    db::Transaction tx(conn);
    int orderId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM OM_So_Headers")).toInt();
    int lineId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM OM_So_Lines")).toInt();
    // Taken now because lineId moves on with each line inserted.
    const int firstLine = lineId + 1;   // SO-STP-01's first line
    for (const Order& o : orders) {
        ++orderId;
        // Decides the input department, the edited and printed marks, and whether the lines are
        // copied to OM_So_Lines_BACK.
        const bool sentBack = QLatin1String(o.state) == QLatin1String("REEDIT");
        // The customer's id, code and name come from the selected row, so the customer code is
        // bound last, for the WHERE. The purchase order number is the order code with its prefix
        // exchanged: SO-STP-01 gives PO-01.
        conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, opState, CUSTOMER_ID, "
                                 "CUSTOMER_CODE, CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, DATE_ORDERED, COMMENT, "
                                 "EditDept, hadEdited, hadPrinted, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, ?, ?, ?, 'N', id, CODE, name, ?, 'zhangsan', ?, ?, ?, ?, ?, ?, 1 "
                                 "FROM CONSUMER_Detail WHERE CODE = ?"),
                  {orderId, U(o.code), o.type, U(o.state), QString(U(o.code).replace(QStringLiteral("SO-STP"), QStringLiteral("PO"))),
                   o.ordered, U(o.comment), sentBack ? QVariant(QStringLiteral("103")) : QVariant(),
                   sentBack ? QStringLiteral("Y") : QStringLiteral("N"), sentBack ? QString() : QStringLiteral("Y"),
                   o.ordered, U(o.customer)});
        for (int i = 0; i < 2; ++i) {
            ++lineId;
            const QString requested = days.stamp(o.requested + 30 * i, 0);
            const double ordered = 20 + 10 * i, shipped = i == 0 && o.state[0] == '5' ? 8 : 0;
            // Line numbers run 10, 20. The prices are 4680 and 3680 with 4000 and 3145 untaxed,
            // which keeps both pairs at a ratio of about 1.17.
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, "
                                     "INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, ORDER_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, "
                                     "UNIT_PRICE_NoTax, REQUESTED_DATE_CUR, PROMISE_DATE, DESCRIPTION, TellSendQty) "
                                     "SELECT ?, ?, ?, ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ?, ?, ?, ?, ?, ?, ?, ? "
                                     "FROM inv_items WHERE ID = ?"),
                      {lineId, orderId, (i + 1) * 10, ordered, shipped, 4680 - 1000 * i, 4000 - 855 * i, requested, requested,
                       i == 0 ? U("加急") : QString(),
                       // A released order's line carries what the release stores: its open quantity.
                       o.state[0] == '5' ? ordered - shipped : 0.0, items.at(i)});
        }
        // Runs after the line loop because it reads the lines back from OM_So_Lines. LINE_NUMBER /
        // 10 gives 1 and 2, so the two copies get different keys above the maximum within one
        // statement.
        if (sentBack)
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines_BACK (id, HEADER_ID, line_ID, INV_ITEM_ID, INV_ITEM_CODE, "
                                     "INV_ITEM_NAME, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, REQUESTED_DATE_CUR) "
                                     "SELECT COALESCE((SELECT MAX(id) FROM OM_So_Lines_BACK), 0) + LINE_NUMBER / 10, HEADER_ID, "
                                     "id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, "
                                     "UNIT_PRICE_NoTax, REQUESTED_DATE_CUR FROM OM_So_Lines WHERE HEADER_ID = ?"),
                      {orderId});
    }
    // The work order made for SO-STP-01's first line, in the assembly shop: planned to end after
    // the customer's date, part of it received.
    conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, "
                             "SOURCE_LINE_id, CUR_State, StopState, POR, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, InvOutDeptid, "
                             "InvOutDeptCode, DATE_PLAN_START, DATE_PLAN_END, EngComment, CREATION_DATE, CREATED_BY) "
                             "SELECT COALESCE((SELECT MAX(id) FROM WIP_Main), 0) + 1, 'WO-STP-01', INV_ITEM_ID, INV_ITEM_CODE, "
                             "INV_ITEM_NAME, "
                             "'OM', id, '6', 'N', ORDER_QUANTITY, ORDER_QUANTITY, 8, 8, ?, '10102', ?, "
                             "?, ?, ?, 2 FROM OM_So_Lines WHERE id = ?"),
              {Assembly, days.stamp(-9, 8), days.stamp(-2, 17), U("按客户图纸装配，出厂前全检"), days.stamp(-10, 16), firstLine});
    // The closing of SO-STP-03 in the operation log, as the window writes it.
    conn.exec(QStringLiteral("INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) "
                             "VALUES (1, 0, ?, ?)"),
              {days.stamp(-4, 16, 20), U("销售订单关闭_手工关闭订单：SO-STP-03")});
    // The keys in these four tables were computed here from MAX, so the tables are handed over
    // before the commit, in the same transaction.
    ReserveDemoKeys(conn, {{"OM_So_Headers", "ID"}, {"OM_So_Lines", "id"}, {"OM_So_Lines_BACK", "id"}, {"WIP_Main", "id"}});
    tx.commit();
}

} // namespace tarn
