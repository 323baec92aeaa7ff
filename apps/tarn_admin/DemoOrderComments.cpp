/*
 * Adds one sales order with a single line and an engineering comment on a made component of the
 * ordered product. The order code doubles as the marker that the step has already run. Product and
 * customer are looked up before anything is written; the three rows are then inserted from header
 * to comment, each carrying the key of the row above it, and committed together.
 */
#include "DemoOrderComments.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

// Takes the highest ID plus one: 42 after 41, and 1 for an empty table, where COALESCE turns the
// null MAX into 0. Nothing is held by the call, so a second call before the insert returns the
// same number.
int NextDemoKey(db::Connection& conn, const char* table)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM %1").arg(QLatin1String(table))).toInt();
}

} // namespace

void AddDemoOrderComments(db::Connection& conn)
{
    const DemoDays days(conn);
    // The month is that of day -7, when the order is dated, not of day 0: with day 0 on 3 June
    // 2024 the code is TC-2405-01.
    const QString code = QStringLiteral("TC-%1-01").arg(days.digits(-7, QStringLiteral("yyMM")));
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE = ?"), {code}).toInt() > 0)
        return;
    // The MADE_ aliases keep the component's columns apart from the product's own ID, CODE and
    // NAME. Ordering by b.ID after the code settles which component is taken when a product has
    // several.
    db::Query product = conn.query(QStringLiteral(
        "SELECT p.ID, p.CODE, p.NAME, p.UNIT_OF_ISSUE, p.MAP_NO, p.SPECIFICATION, m.ID AS MADE_ID, m.CODE AS MADE_CODE, "
        "m.NAME AS MADE_NAME FROM inv_items p JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = p.bom_id "
        "JOIN inv_items m ON m.ID = b.INV_ITEM_ID "
        "WHERE p.bom_id > 0 AND UPPER(m.ITEM_SOURCE_TYPE) = 'WIP' ORDER BY p.CODE, b.ID LIMIT 1"));
    db::Query customer = conn.query(QStringLiteral("SELECT CODE, name FROM CONSUMER_Detail ORDER BY CODE DESC LIMIT 1"));
    if (!product.next() || !customer.next())
        return;
    // The check above looks only at the header, so a header stored without its line and comment
    // would keep later runs from adding them.
    db::Transaction tx(conn);
    const int order = NextDemoKey(conn, "OM_So_Headers");
    const int line = NextDemoKey(conn, "OM_So_Lines");
    const int comment = NextDemoKey(conn, "OM_so_items_comment");
    conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, ORDER_TYPE, "
                             "CURRENT_STATE, opState, DATE_ORDERED, PURCHASE_ORDER_CODE, SalesAgentName, COMMENT, "
                             "Audit1_code, Audit1_Name, Audit1_date, Audit_code_other, Audit_Name_other, Audit_date_other) "
                             "VALUES (?, ?, ?, ?, 1, '22', 'Y', ?, 'PO-88012', ?, ?, "
                             "'0001', 'admin', ?, '0001', 'admin', ?)"),
              {order, code, customer.text(QStringLiteral("CODE")), customer.text(QStringLiteral("name")),
               days.stamp(-7, 9), QStringLiteral("zhangsan"), U("加工要求见工程说明"), days.stamp(-6, 10), days.stamp(-3, 15, 30)});
    conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                             "UNIT_CODE, MAP_NO, SPECIFICATION, ORDER_QUANTITY, UNIT_PRICE, REQUESTED_DATE_CUR, CUR_STATE) "
                             "VALUES (?, ?, 10, ?, ?, ?, ?, ?, ?, 20, 1850, ?, 'NEW')"),
              {line, order, product.value(QStringLiteral("ID")), product.text(QStringLiteral("CODE")),
               product.text(QStringLiteral("NAME")), product.text(QStringLiteral("UNIT_OF_ISSUE")),
               product.text(QStringLiteral("MAP_NO")), product.text(QStringLiteral("SPECIFICATION")), days.stamp(35, 0)});
    // so_ItemID holds the product sold on the line, inv_item_id the component the comment is
    // about.
    conn.exec(QStringLiteral("INSERT INTO OM_so_items_comment (ID, so_lineID, so_ItemID, inv_item_id, inv_item_code, "
                             "inv_item_name, comment, CREATED_PERSON) VALUES (?, ?, ?, ?, ?, ?, ?, 'admin')"),
              {comment, line, product.value(QStringLiteral("ID")), product.value(QStringLiteral("MADE_ID")),
               product.text(QStringLiteral("MADE_CODE")), product.text(QStringLiteral("MADE_NAME")),
               U("调质处理后精车，表面发黑")});
    ReserveDemoKeys(conn, {{"OM_So_Headers", "ID"}, {"OM_So_Lines", "id"}, {"OM_so_items_comment", "ID"}});
    tx.commit();
}

} // namespace tarn
