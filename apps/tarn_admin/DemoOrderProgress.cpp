/*
 * Builds one order with everything hanging on it: two work orders, a purchase line and, where an
 * item for it is found, a subcontract line. The public call first picks the product, its
 * components, a customer and a vendor by queries alone, and leaves without writing if a required
 * one is missing. Only then does it open a transaction and write the order, passing the order
 * line's id to the helpers, which store it as the link back. Keys are taken one at a time, so each
 * row must be inserted before the next key of its table is asked for.
 */
#include "DemoOrderProgress.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <algorithm>

namespace tarn {

namespace {

// The next key of a table, past those handed out already.
int NextProgressKey(db::Connection& conn, const char* table)
{
    // The name is put into the SQL text, as a table name cannot be bound as a parameter; callers
    // must pass fixed names.
    const QString name = QString::fromLatin1(table);
    const int used = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1").arg(name)).toInt();
    const int reserved =
        conn.scalar(QStringLiteral("SELECT COALESCE(MAX(KEY_ID), 0) FROM ID_PUBLISH WHERE TABLENAME = ?"), {name}).toInt();
    // Takes the larger of the two so that neither a stored row nor a published key is met again:
    // 40 used and 52 published give 53, and two empty results give 1. Nothing is reserved here, so
    // two calls without an insert between them return the same key.
    return std::max(used, reserved) + 1;
}

// The members stand in the column order of ProgressItemSelect, which ReadProgressItem reads by
// position; change all three together.
struct ProgressItem {
    QVariant id;
    QString code;
    QString name;
    QString unit;
    QVariant bom;
};

// Advances the query by one row. Without a row it returns false and leaves *item untouched, so
// callers must not use the item then.
bool ReadProgressItem(db::Query& q, ProgressItem* item)
{
    if (!q.next())
        return false;
    *item = {q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4)};
    return true;
}

// Ends at FROM so that each query can add its own source; that source has to give inv_items the
// alias i.
const QString ProgressItemSelect = QStringLiteral("SELECT i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.bom_id FROM ");

// The first component under a BOM node whose source type is one of `types` ('' for none).
bool ProgressComponent(db::Connection& conn, const QVariant& bom, const QString& types, ProgressItem* item)
{
    // types goes into the IN list as SQL text, so it must be a list of quoted literals such as
    // 'SC', ''. A null source type is turned into '', which lets the '' element match items
    // without a type. Among several matches the lowest BOM node ID wins, which keeps the choice
    // the same from run to run.
    db::Query q = conn.query(ProgressItemSelect
                                 + QStringLiteral("BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                                  "WHERE b.PARENT = ? AND b.Ptype = 1 AND UPPER(COALESCE(TRIM(i.ITEM_SOURCE_TYPE), '')) "
                                                  "IN (%1) ORDER BY b.ID LIMIT 1")
                                     .arg(types),
                             {bom});
    return ReadProgressItem(q, item);
}

// A work order of the line with two operations and the first-level components of its item.
void AddProgressWorkOrder(db::Connection& conn, const ProgressItem& item, int line, double qty, const QString& code,
                          const DemoDays& days, int day, double received)
{
    const int wip = NextProgressKey(conn, "WIP_Main");
    const QString start = days.stamp(day, 8);
    // With something received, the acceptance date is the earlier of this end and 17:00 on the day
    // before the demo day, so it never lies ahead of the demo. std::min compares the two as text,
    // which needs stamps whose text sorts in time order.
    const QString end = days.stamp(day + 4, 17);
    conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, "
                             "SOURCE_LINE_id, CUR_State, POR, PLAN_POR, QTY_RECEIVED, DATE_PLAN_START, DATE_PLAN_END, "
                             "InvOutDeptid, ACT_ACCEPT_DATE) VALUES (?, ?, ?, ?, ?, 'OM', ?, '5', ?, ?, ?, ?, ?, ?, ?)"),
              {wip, code, item.id, item.code, item.name, line, qty, qty, received, start, end, Machining,
               received > 0 ? QVariant(std::min(end, days.stamp(-1, 17))) : QVariant()});
    struct Step {
        const char* code;
        const char* name;
        double hours;
    };
    // The position in this list matters: the loop below gives quantities and equipment by step
    // number, so adding or moving a step shifts them.
    const Step steps[] = {{"GX010", "下料", 0.5}, {"GX020", "机加工", 2.0}, {"GX030", "检验", 0.3}};
    int sn = 0;
    for (const Step& s : steps) {
        ++sn;
        // The first step is finished in full, the second as far as goods were received, the last
        // not at all. For 10 pieces this gives 10, 0, 0 when nothing was received and 10, 10, 0
        // when all were.
        const double done = sn == 1 ? qty : sn == 2 ? received : 0;
        // The key is asked for within the loop, after the previous step has been inserted, so each
        // step gets its own. Equipment is filled in for the second step alone and stays null for
        // the others.
        conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, dept_id, INV_ITEM_ID, INV_ITEN_CODE, TechCODE, "
                                 "WIP_TECH_CODE, TechNAME, TechUNIT, TECH_SN_NUM, TIME_NEED_IN_HOUR, QTY_PLAN, QTY_ACTUAL, "
                                 "QTY_SEND_CHECK, DATE_PLAN_START, DATE_PLAN_END, Equip_CODE, Equip_NAME, CUR_State) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NEW')"),
                  {NextProgressKey(conn, "WIP_LINES"), wip, Machining, item.id, item.code, QString::fromLatin1(s.code),
                   QString(code + QStringLiteral("-%1").arg(sn)), U(s.name), U("件"), sn, s.hours, qty, done, done, start, end,
                   sn == 2 ? QVariant(QStringLiteral("JC-01")) : QVariant(),
                   sn == 2 ? QVariant(U("数控车床一号")) : QVariant()});
    }
    // Up to four first-level components are taken, whatever their source type. An item without
    // components simply gets a work order with no parts.
    db::DataSet parts;
    parts.load(conn,
               ProgressItemSelect
                   + QStringLiteral("BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.PARENT = ? "
                                    "AND b.Ptype = 1 ORDER BY b.ID LIMIT 4"),
               {item.bom});
    for (int r = 0; r < parts.rowCount(); ++r) {
        // The need is made up from the row, not read from the BOM: for 10 pieces the parts need
        // 10, 20, 30 and 40. All of it counts as allotted; the used part follows the share
        // received, so 10 of 10 received uses everything and 0 received uses nothing.
        const double need = qty * (r + 1);
        conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                 "UNIT_CODE, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {NextProgressKey(conn, "WIP_SubItems_ALL"), wip, parts.value(r, 0), parts.value(r, 1), parts.value(r, 2),
                   parts.value(r, 3), Machining, need, need, received > 0 ? need * received / qty : 0.0});
    }
}

// A purchase (subcontract) order of the vendor with one line of the item serving `lines`.
void AddProgressSupply(db::Connection& conn, bool subcontract, const QString& code, const QVariantList& vendor,
                       const ProgressItem& item, const QString& lines, double qty, const DemoDays& days)
{
    // Purchase and subcontract orders share the statements below, so both pairs of tables must
    // have the columns named there.
    const char* headers = subcontract ? "SC_HEADERS_ALL" : "PO_HEADERS_ALL";
    const char* lineTable = subcontract ? "SC_LINE_ALL" : "PO_LINE_ALL";
    const int header = NextProgressKey(conn, headers);
    conn.exec(QStringLiteral("INSERT INTO %1 (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE) "
                             "VALUES (?, ?, ?, ?, '5', ?)")
                  .arg(QLatin1String(headers)),
              {header, code, vendor.value(0), vendor.value(1), days.stamp(-1, 0)});
    // Half of the quantity is booked as received, 20 of 40 or 5 of 10, which leaves the line
    // partly open. The request code swaps the first two letters of the order code: CG2405101 gives
    // PR2405101. `lines` is stored as text and may hold several line ids separated by commas.
    conn.exec(QStringLiteral("INSERT INTO %1 (id, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, "
                             "manufacturer, UNIT_CODE, QUANTITY, QUANTITY_COMMITTED, POR_RECEIVE_DATE, QTY_RECEIVED, PR_CODE, "
                             "SOLine_IDStr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(QLatin1String(lineTable)),
              {NextProgressKey(conn, lineTable), header, item.id, item.code, item.name, QString(QStringLiteral("V-") + item.code),
               item.name, vendor.value(1), item.unit, qty, qty, days.stamp(8, 0), qty / 2,
               QString(QStringLiteral("PR") + code.mid(2)), lines});
}

} // namespace

void AddDemoOrderProgress(db::Connection& conn)
{
    const DemoDays days(conn);
    const QString orderCode = DemoProgressOrder(days);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE = ?"), {orderCode}).toInt() > 0)
        return;
    ProgressItem product, made, bought, outside;
    {
        // The product must be made in-house and have a BOM with at least one component that is
        // made in-house and has a BOM as well. The first by code is taken.
        db::Query q = conn.query(ProgressItemSelect
                                 + QStringLiteral("inv_items i WHERE i.bom_id > 0 AND UPPER(i.ITEM_SOURCE_TYPE) = 'WIP' AND "
                                                  "EXISTS (SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items m ON "
                                                  "m.ID = b.INV_ITEM_ID WHERE b.PARENT = i.bom_id AND b.Ptype = 1 AND "
                                                  "m.bom_id > 0 AND UPPER(m.ITEM_SOURCE_TYPE) = 'WIP') ORDER BY i.CODE LIMIT 1"));
        if (!ReadProgressItem(q, &product))
            return;
    }
    if (!ProgressComponent(conn, product.bom, QStringLiteral("'WIP'"), &made))
        return;
    // Bought: a bought component of the product, else of its made component (one level deeper).
    if (!ProgressComponent(conn, product.bom, QStringLiteral("'PO'"), &bought)
        && !ProgressComponent(conn, made.bom, QStringLiteral("'PO', 'SC', ''"), &bought))
        return;
    // Made outside: under the product, a component subcontracted or of no type; where the
    // product has none, the first subcontracted item becomes one of its components.
    bool hasOutside = ProgressComponent(conn, product.bom, QStringLiteral("'SC', ''"), &outside);
    bool addOutside = false;
    // This search looks at all items, not just the product's components. If it finds nothing
    // either, both flags stay false and the order goes without a subcontract line; that is no
    // reason to give up.
    if (!hasOutside) {
        db::Query q = conn.query(ProgressItemSelect
                                 + QStringLiteral("inv_items i WHERE UPPER(TRIM(i.ITEM_SOURCE_TYPE)) = 'SC' ORDER BY i.CODE LIMIT 1"));
        hasOutside = addOutside = ReadProgressItem(q, &outside);
    }
    QVariantList customer, vendor;
    {
        db::Query c = conn.query(QStringLiteral("SELECT ID, CODE, name FROM CONSUMER_Detail ORDER BY CODE LIMIT 1"));
        db::Query v = conn.query(QStringLiteral("SELECT CODE, name FROM VENDOR_Detail ORDER BY CODE LIMIT 1"));
        // Both are required. This is the last check before the transaction, so a missing customer
        // or vendor leaves the database as it was.
        if (!c.next() || !v.next())
            return;
        customer = {c.value(0), c.value(1), c.value(2)};
        vendor = {v.value(0), v.value(1)};
    }

    db::Transaction tx(conn);
    // Done before the work orders, because the product's work order reads its components from this
    // BOM. The new node has the highest ID and so comes last; it is listed there only if the
    // product had fewer than four components.
    if (addOutside)
        conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                 "SPECIFICATION, MAP_NO, COMPONENT_QUANTITY, PRODUCT_QTY, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, ?, 1, NAME, ID, CODE, SPECIFICATION, MAP_NO, 1, 1, ?, 1 "
                                 "FROM inv_items WHERE ID = ?"),
                  {NextProgressKey(conn, "BOM_BILL_OF_MATERIALS_PDT"), product.bom, days.stamp(-3, 9), outside.id});
    // Both keys can be taken before either insert because they belong to different tables.
    const int order = NextProgressKey(conn, "OM_So_Headers");
    const int line = NextProgressKey(conn, "OM_So_Lines");
    conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, ORDER_TYPE, "
                             "CURRENT_STATE, opState, DATE_ORDERED, PURCHASE_ORDER_CODE, SalesAgentName, COMMENT) "
                             "VALUES (?, ?, ?, ?, ?, 1, '4', 'Y', ?, 'PO-88020', ?, ?)"),
              {order, orderCode, customer.value(0), customer.value(1), customer.value(2), days.stamp(-3, 9), QStringLiteral("zhangsan"),
               U("按合同分批交货")});
    conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                             "UNIT_CODE, ORDER_QUANTITY, UNIT_PRICE, SHIPPED_QUANTITY, REQUESTED_DATE_CUR, CUR_STATE) "
                             "VALUES (?, ?, 10, ?, ?, ?, ?, 10, 2680, 0, ?, 'NEW')"),
              {line, order, product.id, product.code, product.name, product.unit, days.stamp(25, 0)});
    // This is the demo day's month, while the order's code uses the month three days earlier. For
    // a demo day of 2 May 2024 the order is JD-2404-01 and its work orders are GD2405101 and
    // GD2405102.
    const QString month = days.digits(0, QStringLiteral("yyMM"));
    // The product runs from day 4 to day 8 with nothing received yet. The component below runs
    // from day -2 to day 2 with all 10 received, so its parts are ready before the product starts.
    // Both carry the same order line.
    AddProgressWorkOrder(conn, product, line, 10, QStringLiteral("GD%1%2").arg(month, QStringLiteral("101")), days, 4, 0);
    AddProgressWorkOrder(conn, made, line, 10, QStringLiteral("GD%1%2").arg(month, QStringLiteral("102")), days, -2, 10);
    // The lines serve this order line among others: its id a whole element of each list.
    AddProgressSupply(conn, false, QStringLiteral("CG%1%2").arg(month, QStringLiteral("101")), vendor, bought,
                      QStringLiteral("%1,%2").arg(line - 1).arg(line), 40, days);
    if (hasOutside)
        AddProgressSupply(conn, true, QStringLiteral("WX%1%2").arg(month, QStringLiteral("101")), vendor, outside,
                          QString::number(line), 10, days);
    // The subcontract and BOM tables are named even when no row was added to them in this run.
    ReserveDemoKeys(conn, {{"OM_So_Headers", "ID"}, {"OM_So_Lines", "id"}, {"WIP_Main", "id"}, {"WIP_LINES", "ID"},
                           {"WIP_SubItems_ALL", "id"}, {"PO_HEADERS_ALL", "id"}, {"PO_LINE_ALL", "id"},
                           {"SC_HEADERS_ALL", "id"}, {"SC_LINE_ALL", "id"},
                           {"BOM_BILL_OF_MATERIALS_PDT", "ID"}});
    tx.commit();
}

} // namespace tarn
