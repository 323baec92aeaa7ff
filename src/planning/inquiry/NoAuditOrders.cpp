/*
 * Builds the statements for a list of order headers and for the lines of one order. Opening gives
 * the first list by order date; Search narrows it by a text in one column and orders by that
 * column. OfTitle maps a grid field to its column and a message key, and Search takes its column
 * name from there.
 */
#include "planning/inquiry/NoAuditOrders.h"

namespace tarn::planning {

namespace {

// The rows numbered in the order shown (RN, the list's key).
QString Headers(const QString& orderBy)
{
    // orderBy goes into the SQL as text, so it must be a column name from the code. ID settles
    // ties, and callers append their WHERE to the result.
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY ") + orderBy
           + QStringLiteral(", ID) AS RN, ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_CODE, CUSTOMER_NAME, "
                            "PURCHASE_ORDER_CODE, SalesAgentName, DATE_ORDERED, DATE_REQUESTED_CURRENT, COMMENT "
                            "FROM OM_So_Headers");
}

} // namespace

TNoAuditOrders::SearchColumn TNoAuditOrders::OfTitle(const QString& field)
{
    const QString f = field.toUpper();
    if (f == QLatin1String("ORDER_CODE"))
        return {QStringLiteral("ORDER_CODE"), QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG02")};
    if (f == QLatin1String("CUSTOMER_NAME"))
        return {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("frmOrderR_New"), QStringLiteral("MSG15")};
    if (f == QLatin1String("PURCHASE_ORDER_CODE"))
        return {QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG03")};
    if (f == QLatin1String("SALESAGENTNAME"))
        return {QStringLiteral("SalesAgentName"), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG07")};
    // Any other field falls back to the default column.
    return {DefaultColumn(), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG08")};
}

BoundQuery TNoAuditOrders::Opening()
{
    return {Headers(QStringLiteral("DATE_ORDERED")) + QStringLiteral(" WHERE CURRENT_STATE IN ('2', '3')"), {}};
}

// Also covers states '21' and '22', so a blank text can list more orders than Opening.
BoundQuery TNoAuditOrders::Search(const QString& text, const QString& column)
{
    // Only a column of the map is searched or ordered by.
    const QString field = OfTitle(column).field;
    ui::BoundConditions c;
    c.add(QStringLiteral("CURRENT_STATE IN ('2', '21', '22', '3')"));
    // Trimming only decides whether to filter; spaces around a text are searched for. Both sides
    // are lowered to ignore case.
    if (!text.trimmed().isEmpty())
        c.add(QStringLiteral("LOWER(") + ui::CheckFieldName(field) + QStringLiteral(") LIKE ? ESCAPE '!'"),
              {ui::LikeContains(text.toLower())});
    return {Headers(field) + c.where(), c.values()};
}

// A null orderId gives no lines, as = is not true for null.
BoundQuery TNoAuditOrders::Lines(const QVariant& orderId)
{
    return {QStringLiteral("SELECT id, LINE_NUMBER, cstItemCode, cstItemName, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                           "UNIT_PRICE, ORDER_QUANTITY, CANCELLED_QUANTITY, SHIPPED_QUANTITY, REQUESTED_DATE_CUR, "
                           "CstAddedInfo, DESCRIPTION FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY LINE_NUMBER, id"),
            {orderId}};
}

} // namespace tarn::planning
