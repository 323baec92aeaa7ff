/*
 * Builds the SQL for shipped orders, settlement, delivery completeness and closed orders, and
 * changes the state of closed orders. The query functions return a statement with its bound
 * values, which must stand in the order of the '?' marks in the text; where a statement has a mark
 * but an empty value list, the caller binds the id. Clicked column names go through fixed maps
 * before they reach the SQL. TClosedOrders writes with conditional updates, so a change takes
 * effect only while the order is still in the state the user saw.
 */
#include "sales/shipments/TShipmentQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "shared/Rounding.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

// The label of a clicked column from a map, else the map's fallback (its last entry).
SearchLabel ShipmentSearchFrom(const QList<SearchLabel>& map, const QString& clickedColumn)
{
    // The comparison ignores case, and a column missing from the map gets the last entry. The
    // order of a map therefore matters at its end, and a map must never be empty because last()
    // needs an element.
    for (const SearchLabel& label : map)
        if (label.column.compare(clickedColumn, Qt::CaseInsensitive) == 0)
            return label;
    return map.last();
}

// Expects the alias m for inv_material_transactions_main in the statement that includes it.
const QString SalesDelivery = QStringLiteral("m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO'");
// Still to deliver on a line l, with nulls counted as 0: 100 ordered, 10 cancelled and 30 shipped
// leave 60. The result is negative when more was shipped than remained.
const QString ShipmentOpenQty = QStringLiteral(
    "(COALESCE(l.ORDER_QUANTITY, 0) - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0))");

// An invalid day means no lower limit and becomes 1900-01-01, so the statement keeps the same
// number of bound values.
QDateTime ShipmentDayStart(const QDate& day)
{
    return TdmUpdata::StartOfDay(QDateTime(day.isValid() ? day : QDate(1900, 1, 1), QTime(0, 0)));
}

// The counterpart for the upper limit: an invalid day becomes 9999-12-31.
QDateTime ShipmentDayEnd(const QDate& day)
{
    return TdmUpdata::EndOfDay(QDateTime(day.isValid() ? day : QDate(9999, 12, 31), QTime(0, 0)));
}

// A line due strictly inside the window ('?' its two bounds) by its stored day: a day an older
// version kept as a text (SQLite) lies in no window.
QString DueWithin(const db::Dialect& dialect)
{
    // The column is written again after AND because the condition text is a fragment that starts
    // with an operator. Callers bind from first, then to.
    return db::StoredDayMeets(dialect, QStringLiteral("l.REQUESTED_DATE_CUR"), QStringLiteral("> ? AND l.REQUESTED_DATE_CUR < ?"));
}

// The lines of the due window with their deliveries (whatever their date), once per line.
QString CompletenessLines(const db::Dialect& dialect, const CompletenessWindow& window, QVariantList& values)
{
    // The inner joins keep only lines with at least one sales delivery of the line's own item.
    // Grouping by line counts the ordered quantity once: a line of 100 delivered as 30 and 50
    // gives one row with 100 and 80, where a plain join would add up 200 ordered.
    QString sql = QStringLiteral(
        "SELECT l.ID, l.INV_ITEM_ID, COALESCE(l.ORDER_QUANTITY, 0) AS ORDER_QUANTITY, COALESCE(l.UNIT_PRICE, 0) AS UNIT_PRICE, "
        "SUM(COALESCE(d.Trans_QUANTITY, 0)) AS sent "
        "FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
        "JOIN inv_material_transactions_Detail d ON d.SOURCE_LINE_ID = l.ID AND d.ITEM_ID = l.INV_ITEM_ID "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND ")
        + SalesDelivery + QStringLiteral(" WHERE ") + DueWithin(dialect);
    values << window.from << window.to;
    if (!window.customerClass.trimmed().isEmpty()) {
        // EXISTS instead of a join, so that several customer rows with the same code cannot
        // multiply the delivered quantities.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM CONSUMER_Detail c WHERE c.CODE = h.CUSTOMER_CODE "
                              "AND c.ImportantLevel = ?)");
        values << window.customerClass.trimmed();
    }
    return sql + QStringLiteral(" GROUP BY l.ID, l.INV_ITEM_ID, l.ORDER_QUANTITY, l.UNIT_PRICE");
}

// A rate in percent to 2 decimals, null without a denominator (both databases round numerics).
QString ShipmentRate(const QString& part, const QString& whole)
{
    // The factor 100.0 comes first so that whole numbers aren't divided as integers: 1 of 3 gives
    // 33.33, not 0. CASE has no ELSE, which yields the null for a whole of 0, below 0 or null.
    return QStringLiteral("CASE WHEN %2 > 0 THEN ROUND(CAST(100.0 * %1 / %2 AS NUMERIC), 2) END").arg(part, whole);
}

// Conditions common to both closed-order lists. Each caller adds its own states afterwards, and
// the aliases require OM_So_Headers to be h.
ui::BoundConditions ClosedConditions(const db::Dialect& dialect, const ClosedOrderFilter& filter)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("h.ORDER_TYPE = 1"));
    // The column name is joined into the SQL text, so it is taken from the map's entry and not
    // from the filter; only the searched text is a bound value.
    c.contains({QStringLiteral("h.") + ClosedOrderSearchOf(filter.column).column}, filter.text);
    c.add(db::StoredDayMeets(dialect, QStringLiteral("h.DATE_ORDERED"), QStringLiteral(">= ? AND h.DATE_ORDERED <= ?")),
          {ShipmentDayStart(filter.from), ShipmentDayEnd(filter.to)});
    return c;
}

const QString ClosedOrderColumns = QStringLiteral(
    "SELECT h.ID, h.ORDER_CODE, h.DATE_ORDERED, h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.PURCHASE_ORDER_CODE, "
    "h.DATE_REQUESTED_CURRENT, h.SalesAgentName, h.COMMENT, h.CURRENT_STATE FROM OM_So_Headers h");
// Ends inside its WHERE clause, so further conditions are appended with AND, as
// ClosedUndeliveredLines does.
const QString ClosedLineColumns = QStringLiteral(
    "SELECT ID, INV_ITEM_CODE, INV_ITEM_NAME, cstItemCode, MAP_NO, UNIT_CODE, ORDER_QUANTITY, SHIPPED_QUANTITY, "
    "CANCELLED_QUANTITY, BACK_QUANTITY, REQUESTED_DATE_CUR, OPTION_FLAG, OPEN_FLAG, CUR_STATE, LINE_NUMBER, "
    "DESCRIPTION FROM OM_So_Lines WHERE HEADER_ID = ?");

} // namespace

// Unknown columns, such as CURRENT_STATE, fall back to ORDER_CODE. NamePy has no message section,
// so its third field is the caption itself instead of a message key.
SearchLabel ShippedOrderSearchOf(const QString& clickedColumn)
{
    static const QList<SearchLabel> Map = {
        {QStringLiteral("CUSTOMER_CODE"), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG08")},
        {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("frmOrderR_New"), QStringLiteral("MSG15")},
        {QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("frmOrderSend"), QStringLiteral("MSG10")},
        {QStringLiteral("NamePy"), QString(), QStringLiteral("名称助记")},
        {QStringLiteral("ORDER_CODE"), QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG02")},
    };
    return ShipmentSearchFrom(Map, clickedColumn);
}

QueryStatement ShippedOrders(const QString& column, const QString& text)
{
    const QString searched = ShippedOrderSearchOf(column).column;
    ui::BoundConditions c;
    // An empty search finds nothing instead of listing every order.
    if (text.isEmpty())
        c.add(QStringLiteral("1 = 0"));
    // NamePy is the one searchable column that lies in the customer table; the others belong to
    // the order header.
    c.contains({searched == QLatin1String("NamePy") ? QStringLiteral("c.namePy") : QStringLiteral("h.") + searched}, text);
    // The left join keeps orders whose customer has no row in CONSUMER_Detail; their NamePy is
    // null.
    return {QStringLiteral("SELECT h.ID, h.ORDER_CODE, h.CUSTOMER_CODE, h.CUSTOMER_NAME, c.namePy AS NamePy, "
                           "h.PURCHASE_ORDER_CODE, h.SalesAgentName, h.DATE_ORDERED, h.CURRENT_STATE "
                           "FROM OM_So_Headers h LEFT JOIN CONSUMER_Detail c ON c.id = h.CUSTOMER_ID")
                + c.where(),
            c.values()};
}

QueryStatement ShippedOrderLines()
{
    return {QStringLiteral("SELECT * FROM OM_So_Lines WHERE HEADER_ID = ?"), {}};
}

// Does not restrict Transaction_type, so it lists every kind of sales-order stock movement of the
// line, not just the deliveries that SalesDelivery selects. The type is returned to tell them
// apart.
QueryStatement StockLinesOfOrderLine()
{
    return {QStringLiteral("SELECT d.id, m.INV_DOC_CODE, m.Transaction_type, d.ITEM_CODE, d.ITEM_NAME, d.MAP_NO, "
                           "d.UNIT_OF_ISSUE, d.Trans_QUANTITY, d.COMMENT FROM inv_material_transactions_Detail d "
                           "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                           "WHERE m.OPERATE_TYPE = 'SO' AND d.SOURCE_LINE_ID = ?"),
            {}};
}

// Unknown columns fall back to INV_DOC_CODE. The entries must all be columns of the main table,
// because StockLinesFound puts the alias m before whichever is chosen.
SearchLabel StockLineSearchOf(const QString& clickedColumn)
{
    static const QList<SearchLabel> Map = {
        {QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG04")},
        {QStringLiteral("VENDOR_CODE"), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG08")},
        {QStringLiteral("vendor_name"), QStringLiteral("frmOrderR_New"), QStringLiteral("MSG15")},
        {QStringLiteral("INV_DOC_CODE"), QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG01")},
    };
    return ShipmentSearchFrom(Map, clickedColumn);
}

QueryStatement StockLinesFound(const QString& column, const QString& text)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("m.OPERATE_TYPE = 'SO'"));
    if (text.isEmpty())
        c.add(QStringLiteral("1 = 0"));
    c.contains({QStringLiteral("m.") + StockLineSearchOf(column).column}, text);
    return {QStringLiteral("SELECT d.id, m.ID AS Hid, m.OPERATE_DOC_CODE, m.INV_DOC_CODE, m.VENDOR_CODE, m.vendor_name, "
                           "d.ITEM_CODE, d.MAP_NO, d.ITEM_NAME, d.UNIT_OF_ISSUE, d.Trans_QUANTITY, d.COMMENT, "
                           "d.SPECIFICATION FROM inv_material_transactions_main m "
                           "JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID")
                + c.where(),
            c.values()};
}

// Subquery t totals each customer's deliveries of all dates outside state '8', and p totals those
// of the period. Rows come from t, so a customer with nothing in the period still appears, with
// null qty and money. Only p contains '?' marks, hence just the two dates are bound.
QueryStatement SettlementTotals(const SettlementPeriod& period)
{
    const QString unsettled = QStringLiteral("SUM(COALESCE(d.QTY_FIN_AFFIRM, 0))");
    // Each delivery is valued at its own price before summing; a null quantity or price adds 0.
    const QString money = QStringLiteral("SUM(COALESCE(d.QTY_FIN_AFFIRM, 0) * COALESCE(d.Price_Of_Unit_FIN, 0))");
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY t.VENDOR_CODE) AS RN, t.VENDOR_CODE AS CUSTOMER_CODE, "
                           "COALESCE(c.name, t.vendor_name) AS CUSTOMER_NAME, p.qty, p.money, t.qtyall, t.moneyall, "
                           "c.CREDIT_DEGREE, c.CREDIT_MONEY FROM "
                           "(SELECT m.VENDOR_CODE, MAX(m.vendor_name) AS vendor_name, %1 AS qtyall, %2 AS moneyall "
                           "FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID "
                           "WHERE %3 AND COALESCE(m.CUR_STATE, '') <> '8' GROUP BY m.VENDOR_CODE) t "
                           "LEFT JOIN (SELECT m.VENDOR_CODE, %1 AS qty, %2 AS money "
                           "FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID "
                           "JOIN OM_So_Lines l ON l.ID = d.SOURCE_LINE_ID JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                           "WHERE %3 AND m.CREATION_DATE > ? AND m.CREATION_DATE <= ? GROUP BY m.VENDOR_CODE) p "
                           "ON p.VENDOR_CODE = t.VENDOR_CODE "
                           "LEFT JOIN CONSUMER_Detail c ON c.CODE = t.VENDOR_CODE")
                .arg(unsettled, money, SalesDelivery),
            {ShipmentDayStart(period.from), ShipmentDayEnd(period.to)}};
}

// Deliveries of the period are first summed per order line and only then joined to the line, so a
// line delivered in parts gives one row. notSdQty comes from the line's own totals and thus covers
// all dates, not just the period.
QueryStatement SettlementDetails(const SettlementPeriod& period, const QString& customerCode)
{
    QVariantList values{ShipmentDayStart(period.from), ShipmentDayEnd(period.to)};
    QString ofCustomer;
    if (!customerCode.trimmed().isEmpty()) {
        // This mark stands after the two dates in the inner query, so the code must be the third
        // value. A blank code leaves out both condition and value and covers all customers.
        ofCustomer = QStringLiteral(" AND m.VENDOR_CODE = ?");
        values << customerCode.trimmed();
    }
    // ManeyLine uses each delivery's price, while the shown price is the highest one: 10 at 2 and
    // 5 at 3 give 35 with a price of 3. Multiplying quantity by shown price therefore need not
    // give the amount.
    return {QStringLiteral("SELECT h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.PURCHASE_ORDER_CODE, h.ORDER_CODE, l.ID AS LINE_ID, "
                           "l.INV_ITEM_CODE, l.INV_ITEM_NAME, l.SPECIFICATION, l.cstItemCode, l.MAP_NO, l.ORDER_QUANTITY, "
                           "l.CANCELLED_QUANTITY, l.REQUESTED_DATE_CUR, s.sendQty, s.QTY_FIN_AFFIRM, s.ManeyLine, "
                           "s.Price_Of_Unit_FIN, %1 AS notSdQty, COALESCE(l.BACK_QUANTITY, 0) AS BACK_QUANTITY FROM "
                           "(SELECT d.SOURCE_LINE_ID, SUM(COALESCE(d.Trans_QUANTITY, 0)) AS sendQty, "
                           "SUM(COALESCE(d.QTY_FIN_AFFIRM, 0)) AS QTY_FIN_AFFIRM, "
                           "SUM(COALESCE(d.QTY_FIN_AFFIRM, 0) * COALESCE(d.Price_Of_Unit_FIN, 0)) AS ManeyLine, "
                           "MAX(d.Price_Of_Unit_FIN) AS Price_Of_Unit_FIN "
                           "FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID "
                           "WHERE %2 AND m.CREATION_DATE > ? AND m.CREATION_DATE <= ?%3 GROUP BY d.SOURCE_LINE_ID) s "
                           "JOIN OM_So_Lines l ON l.ID = s.SOURCE_LINE_ID JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                           "ORDER BY h.CUSTOMER_CODE, h.PURCHASE_ORDER_CODE, l.INV_ITEM_CODE, l.SPECIFICATION, l.ID")
                .arg(ShipmentOpenQty, SalesDelivery, ofCustomer),
            values};
}

// Adds up the lines of CompletenessLines per item, with money at the order line's price. Lines of
// 100 at 2 with 80 sent and 50 at 4 with 50 sent give 130 of 150, or 86.67 percent by quantity,
// and 360 of 400, or 90 percent by money.
QueryStatement CompletenessByItem(const db::Dialect& dialect, const CompletenessWindow& window)
{
    QVariantList values;
    // Fills values in step with the marks in lines. The outer statement has no marks of its own,
    // so the list can be passed on unchanged.
    const QString lines = CompletenessLines(dialect, window, values);
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY i.CODE, g.INV_ITEM_ID) AS RN, g.INV_ITEM_ID, "
                           "i.CODE AS INV_ITEM_CODE, i.NAME AS INV_ITEM_NAME, i.SPECIFICATION, g.Qty_T, g.Qty_All, %1 AS Num_V, "
                           "g.Mny_T, g.Mny_A, %2 AS Mny_V FROM "
                           "(SELECT s.INV_ITEM_ID, SUM(s.sent) AS Qty_T, SUM(s.ORDER_QUANTITY) AS Qty_All, "
                           "SUM(s.sent * s.UNIT_PRICE) AS Mny_T, SUM(s.ORDER_QUANTITY * s.UNIT_PRICE) AS Mny_A "
                           "FROM (%3) s GROUP BY s.INV_ITEM_ID) g LEFT JOIN inv_items i ON i.ID = g.INV_ITEM_ID")
                .arg(ShipmentRate(QStringLiteral("g.Qty_T"), QStringLiteral("g.Qty_All")),
                     ShipmentRate(QStringLiteral("g.Mny_T"), QStringLiteral("g.Mny_A")), lines),
            values};
}

// One row per delivery, so ORDER_QUANTITY repeats for a line delivered in parts and must not be
// summed over the rows. The item's mark comes before the due window, which is why itemId is bound
// first.
QueryStatement CompletenessDetails(const db::Dialect& dialect, const CompletenessWindow& window, qint64 itemId)
{
    return {QStringLiteral("SELECT d.id, h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.PURCHASE_ORDER_CODE, l.CstAddedInfo, "
                           "l.INV_ITEM_CODE, l.INV_ITEM_NAME, l.REQUESTED_DATE_CUR, m.CREATION_DATE, l.ORDER_QUANTITY, "
                           "d.Trans_QUANTITY, h.ORDER_CODE, l.LINE_NUMBER "
                           "FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                           "JOIN inv_material_transactions_Detail d ON d.SOURCE_LINE_ID = l.ID AND d.ITEM_ID = l.INV_ITEM_ID "
                           "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND ")
                + SalesDelivery
                + QStringLiteral(" WHERE l.INV_ITEM_ID = ? AND ") + DueWithin(dialect)
                + QStringLiteral(" ORDER BY h.CUSTOMER_CODE, h.PURCHASE_ORDER_CODE, l.CstAddedInfo, d.id"),
            {itemId, window.from, window.to}};
}

std::optional<double> CompletenessRate(double delivered, double ordered)
{
    // Written as a negation so that NaN is also caught, not only 0 and negative quantities. The
    // empty result corresponds to the null of ShipmentRate; 130 of 150 gives 86.67.
    if (!(ordered > 0))
        return std::nullopt;
    return RoundTo(delivered / ordered * 100.0, 2);
}

// Unknown columns, DATE_ORDERED for example, fall back to PURCHASE_ORDER_CODE.
SearchLabel ClosedOrderSearchOf(const QString& clickedColumn)
{
    static const QList<SearchLabel> Map = {
        {QStringLiteral("ORDER_CODE"), QStringLiteral("frmFi_Option"), QStringLiteral("MSG16")},
        {QStringLiteral("CUSTOMER_CODE"), QStringLiteral("frmFi_Option"), QStringLiteral("MSG17")},
        {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("frmFi_Option"), QStringLiteral("MSG18")},
        {QStringLiteral("SalesAgentName"), QStringLiteral("frmFi_Option"), QStringLiteral("MSG20")},
        {QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("frmFi_Option"), QStringLiteral("MSG19")},
    };
    return ShipmentSearchFrom(Map, clickedColumn);
}

// Unknown columns fall back to INV_ITEM_CODE. ClosedOrdersWithItem relies on the entries being
// columns of OM_So_Lines.
SearchLabel ClosedItemSearchOf(const QString& clickedColumn)
{
    static const QList<SearchLabel> Map = {
        {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("frmOM_OrderOutPut_New"), QStringLiteral("MSG07")},
        {QStringLiteral("cstItemCode"), QStringLiteral("frmOM_OrderOutPut_New"), QStringLiteral("MSG08")},
        {QStringLiteral("MAP_NO"), QStringLiteral("frmOM_OrderOutPut_New"), QStringLiteral("MSG09")},
        {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("frmOM_OrderOutPut_New"), QStringLiteral("MSG10")},
    };
    return ShipmentSearchFrom(Map, clickedColumn);
}

// Takes state '9' as well, which ClosedOrders does not. EXISTS returns an order once however many
// of its lines are short; with 100 ordered and 100 shipped on every line the order is left out.
QueryStatement ClosedUndeliveredOrders(const db::Dialect& dialect, const ClosedOrderFilter& filter)
{
    ui::BoundConditions c = ClosedConditions(dialect, filter);
    c.add(QStringLiteral("h.CURRENT_STATE IN ('6', '7', '8', '9')"));
    c.add(QStringLiteral("EXISTS (SELECT 1 FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID "
                         "AND COALESCE(l.ORDER_QUANTITY, 0) > COALESCE(l.SHIPPED_QUANTITY, 0))"));
    return {ClosedOrderColumns + c.where(), c.values()};
}

QueryStatement ClosedUndeliveredLines()
{
    return {ClosedLineColumns + QStringLiteral(" AND COALESCE(ORDER_QUANTITY, 0) >= COALESCE(SHIPPED_QUANTITY, 0)"), {}};
}

// Has no condition on quantities, so fully shipped orders are listed too.
QueryStatement ClosedOrders(const db::Dialect& dialect, const ClosedOrderFilter& filter)
{
    ui::BoundConditions c = ClosedConditions(dialect, filter);
    c.add(QStringLiteral("h.CURRENT_STATE IN ('6', '7', '8')"));
    return {ClosedOrderColumns + c.where(), c.values()};
}

QueryStatement ClosedOrderLines()
{
    return {ClosedLineColumns, {}};
}

// Returns those of the given orders that have a line matching the text. Blank text gives an empty
// set, which means that nothing was searched, so callers must not read it as every order matching.
QSet<qint64> ClosedOrdersWithItem(db::Connection& conn, const QVariantList& orders, const QString& itemColumn,
                                  const QString& text)
{
    QSet<qint64> found;
    // Upper case here pairs with UPPER on the column below; changing one side alone would lose
    // matches.
    const QString needle = text.trimmed().toUpper();
    if (orders.isEmpty() || needle.isEmpty())
        return found;
    const QString column = QStringLiteral("l.") + ClosedItemSearchOf(itemColumn).column;
    // In slices, so that a long list never gives too many bound values.
    for (qsizetype start = 0; start < orders.size(); start += 500) {
        // mid stops at the end of the list, so 1200 orders are read as 500, 500 and 200.
        const QVariantList slice = orders.mid(start, 500);
        ui::BoundConditions c;
        c.oneOf(QStringLiteral("l.HEADER_ID"), slice);
        c.add(QStringLiteral("COALESCE(l.ORDER_QUANTITY, 0) >= COALESCE(l.SHIPPED_QUANTITY, 0)"));
        // The escape character named here has to be the one LikeContains puts before wildcards, or
        // a typed % or _ would not be matched literally.
        c.add(QStringLiteral("UPPER(%1) LIKE ? ESCAPE '!'").arg(column), {ui::LikeContains(needle)});
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT l.HEADER_ID FROM OM_So_Lines l") + c.where(), c.values());
        while (q.next())
            found.insert(q.value(0).toLongLong());
    }
    return found;
}

// Puts a closed order into state REEDIT. The test and the write are one statement: if another user
// has changed the state since it was shown, no row matches and the result is false. The fixed list
// also refuses a shown state that is not a closed one.
bool TClosedOrders::Resume(qint64 order, const QString& shownState)
{
    return conn_.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = 'REEDIT' WHERE ID = ? AND CURRENT_STATE = ? "
                                     "AND CURRENT_STATE IN ('6', '7', '8', '9')"),
                      {order, shownState.trimmed()})
           == 1;
}

namespace {
// The place %1 takes the expression for the order id. A line counts when goods came back and the
// open quantity including them is positive: 100 ordered, 100 shipped and 5 back give 5, but with
// 10 of them cancelled the sum is -5 and the line does not count.
const QString GoodsToDeliverAgain = QStringLiteral(
    "EXISTS (SELECT 1 FROM OM_So_Lines l WHERE l.HEADER_ID = %1 AND COALESCE(l.BACK_QUANTITY, 0) > 0 AND "
    "COALESCE(l.ORDER_QUANTITY, 0) - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0) "
    "+ COALESCE(l.BACK_QUANTITY, 0) > 0)");
}

// Only a check ahead of the change; its answer may be outdated by the time DeliverAgain runs,
// which is why that update repeats the condition.
bool TClosedOrders::HasGoodsToDeliverAgain(qint64 order)
{
    return conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = ? AND ")
                            + GoodsToDeliverAgain.arg(QStringLiteral("OM_So_Headers.ID")),
                        {order})
               .toInt()
           > 0;
}

// Moves the order to state '5' if it still has the shown state and goods to deliver again. State
// '9' is not accepted here, unlike in Resume. False means that nothing was changed, without
// telling which condition failed.
bool TClosedOrders::DeliverAgain(qint64 order, const QString& shownState)
{
    return conn_.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '5' WHERE ID = ? AND CURRENT_STATE = ? "
                                     "AND CURRENT_STATE IN ('6', '7', '8') AND ")
                          + GoodsToDeliverAgain.arg(QStringLiteral("OM_So_Headers.ID")),
                      {order, shownState.trimmed()})
           == 1;
}

} // namespace tarn::sales
