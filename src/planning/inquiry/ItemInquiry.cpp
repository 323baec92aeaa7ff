/*
 * Composes the inquiry's SQL together with its values and executes nothing; the caller runs the
 * BoundQuery it gets back. Most statements go through Of, which joins a select, its conditions and
 * an ordering, while Stock writes its own text because its placeholders sit inside a union. Items
 * are matched by id through ItemIs where the row is compared on an item id, and by the code kept
 * on the row elsewhere. SalesLines serves both sales and forecast demand, and SourceTypeOfChoice
 * steers BelowSafety. No state is kept between calls, so their order is free.
 */
#include "planning/inquiry/ItemInquiry.h"
#include "platform/db/Dialect.h"
#include "shared/StockLotCandidates.h"
#include "shared/SubItemKinds.h"
#include <algorithm>

namespace tarn::planning {

namespace {

// The id of the item of a code, as a bound sub-select.
const QString ItemIdOf = QStringLiteral("(SELECT ID FROM inv_items WHERE CODE = ?)");

// Returns the conditions' values alone, so head and tail must not hold a placeholder of their own.
// The tail follows the conditions directly and therefore starts with a space.
BoundQuery Of(const QString& head, ui::BoundConditions conditions, const QString& tail)
{
    return {head + conditions.where() + tail, conditions.values()};
}

// IN rather than = lets the sub-select return any number of ids: a code shared by two items
// matches both, an unknown code gives no rows instead of an error.
ui::BoundConditions ItemIs(const QString& field, const QString& itemCode)
{
    ui::BoundConditions c;
    c.add(field + QStringLiteral(" IN ") + ItemIdOf, {itemCode});
    return c;
}

const QString RefColumns = QStringLiteral("refValue11, refValue12, refValue21, refValue22, refValue31, refValue32");

} // namespace

// The item code is bound twice, once for each half of the union. In the second half the tests on d
// stand in the ON clause, so a location without an open lot keeps its row with null lot columns;
// moved to WHERE they would drop it. A count-set location holding 40 gives one row of 40, another
// location with open lots of 10 and 5 gives two rows. SOURCE_TYPE is tested for null separately
// because null <> 'INV_CHECK' is not true.
BoundQuery TItemInquiry::Stock(const QString& itemCode)
{
    // Nulls order differently on the two databases: lots without a date come first on both.
    return {QStringLiteral(
                "SELECT * FROM ("
                "SELECT i.CODE, i.NAME, i.UNIT_OF_ISSUE, l.CODE AS LOCATION_CODE, l.current_Number AS Qty_LotCanUse, "
                "0 AS LOT_ID, NULL AS LOT_DATE, l.refValue11, l.refValue12, l.refValue21, l.refValue22, l.refValue31, "
                "l.refValue32, l.COMMENT AS REMARK "
                "FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                "WHERE i.CODE = ? AND l.current_Number > 0 AND l.SOURCE_TYPE = 'INV_CHECK' "
                "UNION ALL "
                "SELECT i.CODE, i.NAME, i.UNIT_OF_ISSUE, l.CODE, d.Qty_LotCanUse, d.id, d.CREATION_DATE, d.refValue11, "
                "d.refValue12, d.refValue21, d.refValue22, d.refValue31, d.refValue32, d.COMMENT "
                "FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                "LEFT JOIN inv_material_transactions_Detail d ON d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE "
                "AND d.ITEM_ID = l.ITEM_ID AND d.Qty_LotCanUse > 0 AND %1 "
                "WHERE i.CODE = ? AND l.current_Number > 0 AND (l.SOURCE_TYPE IS NULL OR l.SOURCE_TYPE <> 'INV_CHECK')"
                ") s ORDER BY CASE WHEN LOT_DATE IS NULL THEN 0 ELSE 1 END, LOT_DATE, LOCATION_CODE, LOT_ID")
                .arg(InPostedStockIn(QStringLiteral("d.doc_ID"))),
            {itemCode, itemCode}};
}

// A null QTY_RECEIVED counts as 0: of 100 ordered, a line with null or 60 received is listed, one
// with 100 is not.
BoundQuery TItemInquiry::OpenPurchases(const QString& itemCode)
{
    return Of(QStringLiteral("SELECT l.id, l.ITEM_CODE, l.ITEM_NAME, h.STATUS_CODE, l.UNIT_CODE, l.QUANTITY_COMMITTED, "
                             "l.POR_RECEIVE_DATE, l.QTY_RECEIVED, l.QTY_ACCEPT, h.VENDOR_NAME, h.PO_CODE "
                             "FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID"),
              ItemIs(QStringLiteral("l.ITEM_ID"), itemCode)
                  .add(QStringLiteral("h.STATUS_CODE NOT IN ('7', '8')"))
                  .add(QStringLiteral("COALESCE(l.QTY_RECEIVED, 0) < l.QUANTITY_COMMITTED")),
              QStringLiteral(" ORDER BY l.POR_RECEIVE_DATE, l.id"));
}

// The left join keeps a line that has no supply row, with SUPPLY_QTY null. Without the COALESCE a
// line whose CUR_STATE is null would be lost, since null <> '4' is not true.
BoundQuery TItemInquiry::OpenSubcontracts(const QString& itemCode)
{
    return Of(QStringLiteral("SELECT l.id, l.ITEM_CODE, l.ITEM_NAME, h.STATUS_CODE, l.UNIT_CODE, l.QUANTITY_COMMITTED, "
                             "l.POR_RECEIVE_DATE, l.QTY_RECEIVED, l.QTY_ACCEPT, s.QUANTITY AS SUPPLY_QTY, h.VENDOR_NAME, "
                             "h.PO_CODE FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID "
                             "LEFT JOIN INV_ITEMS_SUPPLY s ON s.SUPPLY_KIND = 'SC' AND s.SUPPLY_LINE_ID = l.id "
                             "AND s.INV_ITEM_ID = l.ITEM_ID"),
              ItemIs(QStringLiteral("l.ITEM_ID"), itemCode)
                  .add(QStringLiteral("h.STATUS_CODE NOT IN ('7', '8')"))
                  .add(QStringLiteral("COALESCE(l.CUR_STATE, '') <> '4'"))
                  .add(QStringLiteral("(l.QTY_RECEIVED < l.QUANTITY_COMMITTED OR l.QTY_RECEIVED IS NULL)")),
              QStringLiteral(" ORDER BY l.POR_RECEIVE_DATE, l.id"));
}

// WIP_Main is matched by the item code on the row, so ItemIs is not used. A row whose CUR_State is
// null is left out, because NOT IN is not true for null.
BoundQuery TItemInquiry::OpenWorkOrders(const QString& itemCode)
{
    ui::BoundConditions c;
    c.equals(QStringLiteral("INV_ITEN_CODE"), itemCode)
        .add(QStringLiteral("CUR_State NOT IN ('NEW', '8', '00', '01')"))
        .add(QStringLiteral("(QTY_RECEIVED < PLAN_POR OR QTY_RECEIVED IS NULL)"));
    return Of(QStringLiteral("SELECT id, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State, PLAN_POR, QTY_RECEIVED, "
                             "DATE_PLAN_START, DATE_PLAN_END FROM WIP_Main"),
              c, QStringLiteral(" ORDER BY DATE_PLAN_END, id"));
}

// The code is bound first and 'NEW' second, in the order the conditions are added.
BoundQuery TItemInquiry::PendingInspections(const QString& itemCode)
{
    return Of(QStringLiteral("SELECT q.id, i.CODE, i.NAME, q.CHECK_TYPE, q.NUM_CHECK, q.WAREHOUSE_AREA_LOCATION_CODE "
                             "FROM Qlt_Check_inWH q JOIN inv_items i ON i.ID = q.INV_ITEM_ID"),
              ItemIs(QStringLiteral("q.INV_ITEM_ID"), itemCode).equals(QStringLiteral("q.check_state"), QStringLiteral("NEW")),
              QStringLiteral(" ORDER BY q.id"));
}

namespace {

// `due`: a condition on the requested day, bound by `dueFrom`; none for every line.
BoundQuery SalesLines(const QString& itemCode, int orderType, const QString& due = {}, const QVariant& dueFrom = {})
{
    ui::BoundConditions c;
    c.equals(QStringLiteral("h.ORDER_TYPE"), orderType)
        .add(QStringLiteral("h.CURRENT_STATE IN ('4', '5')"))
        .equals(QStringLiteral("l.INV_ITEM_CODE"), itemCode);
    // `due` must hold exactly one placeholder for dueFrom. When it is empty neither is added,
    // which keeps placeholders and values in step.
    if (!due.isEmpty())
        c.add(due, {dueFrom});
    return Of(QStringLiteral("SELECT l.id, h.ORDER_CODE, h.CUSTOMER_NAME, h.CURRENT_STATE, l.INV_ITEM_CODE, "
                             "l.INV_ITEM_NAME, l.UNIT_CODE, l.ORDER_QUANTITY, l.CANCELLED_QUANTITY, l.SHIPPED_QUANTITY, "
                             "l.REQUESTED_DATE_CUR FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID"),
              c, QStringLiteral(" ORDER BY l.REQUESTED_DATE_CUR, l.id"));
}

} // namespace

// Without a due condition, lines whose requested day has passed are listed too.
BoundQuery TItemInquiry::SalesDemand(const QString& itemCode)
{
    return SalesLines(itemCode, 1);
}

// A negative setting reaches back at most five days, a positive one moves the start forward
// without limit. For 20 March, -10 gives 15 March, -2 gives 18 March and 3 gives 23 March.
QDate TItemInquiry::ForecastFrom(const QDate& today, int sys201003)
{
    return today.addDays(std::max(sys201003, -5));
}

BoundQuery TItemInquiry::ForecastDemand(const db::Dialect& dialect, const QString& itemCode, const QDate& today, int sys201003)
{
    // A requested day an older version kept as a text (SQLite) compares as no day: such a line
    // is listed with the text as it stands rather than left out as never due.
    const QString column = QStringLiteral("l.REQUESTED_DATE_CUR");
    // The brackets keep the OR together beside the other conditions. The day is bound as midnight,
    // so a line requested at any hour of the first day still counts.
    return SalesLines(itemCode, 10, QStringLiteral("(%1 >= ? OR %2)").arg(column, dialect.keptDayText(column)),
                      QDateTime(ForecastFrom(today, sys201003), QTime(0, 0)));
}

BoundQuery TItemInquiry::ComponentDemand(const QString& itemCode)
{
    ui::BoundConditions c;
    // Work orders' component rows only: the page lists what production still needs, under
    // the work order's code; a subcontract line's material list is the subcontractor's.
    c.equals(QStringLiteral("s.INV_ITEM_CODE"), itemCode)
        .add(QStringLiteral("s.NEED_QTY > COALESCE(s.QTY_ALLOTED, 0)"))
        .equals(QStringLiteral("s.CLOSEFLAG"), QStringLiteral("N"));
    // The left join itself drops no component row: one whose work order is not found would show an
    // empty WIP_CODE and PRODUCT_CODE.
    return Of(QStringLiteral("SELECT s.id, w.WIP_CODE, w.INV_ITEN_CODE AS PRODUCT_CODE, s.INV_ITEM_CODE, "
                             "s.INV_ITEM_NAME, s.UNIT_CODE, s.NEED_QTY, s.QTY_ALLOTED FROM WIP_SubItems_ALL s "
                             "LEFT JOIN WIP_Main w ON w.id = s.WIP_ID"),
              c.add(WipComponentRows("s")), QStringLiteral(" ORDER BY s.id"));
}

BoundQuery TItemInquiry::ItemSettings(const QString& itemCode)
{
    ui::BoundConditions c;
    c.equals(QStringLiteral("CODE"), itemCode);
    return Of(QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, MRP_MIN_STOCK_NUM, SHELF_LIFE_DAYS, "
                             "DESCRIPTION FROM inv_items"),
              c, {});
}

// Both joins are left joins, so a quota still shows when its vendor has no price line for this
// item or no detail row.
BoundQuery TItemInquiry::Quotas(const QString& itemCode)
{
    return Of(QStringLiteral("SELECT a.VENDOR_ID, d.CODE AS VENDOR_CODE, d.name AS VENDOR_NAME, a.ALLOT_proportion, "
                             "v.START_AUTO_LOT_NUMBER, v.MIN_PACK_NUMBER, v.LOT_NUM1, v.PRICE1, v.LOT_NUM2, v.PRICE2, "
                             "v.LOT_NUM3, v.PRICE3, v.LOT_NUM4, v.PRICE4, v.LOT_NUM5, v.PRICE5, d.END_DATE "
                             "FROM inv_items_allot a LEFT JOIN VENDOR_items v ON v.VENDOR_ID = a.VENDOR_ID "
                             "AND v.INV_ITEM_ID = a.ITEM_ID LEFT JOIN VENDOR_Detail d ON d.id = a.VENDOR_ID"),
              ItemIs(QStringLiteral("a.ITEM_ID"), itemCode), QStringLiteral(" ORDER BY a.ALLOT_proportion DESC, a.VENDOR_ID"));
}

// Case is ignored and the rest of the text plays no part: "wip" gives "WIP". An empty choice
// yields a null character that matches none of the letters, so it ends in the empty result, which
// BelowSafety takes as no restriction.
QString TItemInquiry::SourceTypeOfChoice(const QString& choice)
{
    const QChar first = choice.isEmpty() ? QChar() : choice.at(0).toUpper();
    if (first == QLatin1Char('S'))
        return QStringLiteral("SC");
    if (first == QLatin1Char('W'))
        return QStringLiteral("WIP");
    if (first == QLatin1Char('P'))
        return QStringLiteral("PO");
    return {};
}

// Stock is summed per item before the join, so several locations do not repeat an item. With a
// safety stock of 10, a count-set location of 4 and lots of 3 and 2 elsewhere make 9, and the item
// is listed; at 10 it is not. An item without stock rows counts as 0 through the COALESCE. RN is
// numbered after the conditions apply, so it runs without gaps, and ID settles equal codes.
BoundQuery TItemInquiry::BelowSafety(const QString& choice)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("i.MRP_MIN_STOCK_NUM > 0"))
        .add(QStringLiteral("i.MRP_MIN_STOCK_NUM > COALESCE(s.STOCK_QTY, 0)"));
    const QString type = SourceTypeOfChoice(choice);
    // An equality test cannot match null, so items without a source type need their own tests to
    // appear under "PO".
    if (type == QLatin1String("PO"))
        c.add(QStringLiteral("(i.ITEM_SOURCE_TYPE = 'PO' OR i.ITEM_SOURCE_TYPE IS NULL OR i.ITEM_SOURCE_TYPE = '')"));
    else if (!type.isEmpty())
        c.equals(QStringLiteral("i.ITEM_SOURCE_TYPE"), type);
    // Count-set locations by their quantity, the others by their open stock-in lots: one
    // grouped sub-select over all items.
    return Of(QStringLiteral(
                  "SELECT ROW_NUMBER() OVER (ORDER BY i.CODE, i.ID) AS RN, i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.MRP_MIN_STOCK_NUM, COALESCE(s.STOCK_QTY, 0) AS STOCK_QTY "
                  "FROM inv_items i LEFT JOIN (SELECT u.ITEM_ID, SUM(u.QTY) AS STOCK_QTY FROM ("
                  "SELECT l.ITEM_ID, l.current_Number AS QTY FROM inv_warehouse_LOCATION l "
                  "WHERE l.current_Number > 0 AND l.SOURCE_TYPE = 'INV_CHECK' "
                  "UNION ALL "
                  "SELECT d.ITEM_ID, d.Qty_LotCanUse FROM inv_warehouse_LOCATION l "
                  "JOIN inv_material_transactions_Detail d ON d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE "
                  "AND d.ITEM_ID = l.ITEM_ID JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                  "WHERE %1 AND d.Qty_LotCanUse > 0 AND l.current_Number > 0 "
                  "AND (l.SOURCE_TYPE IS NULL OR l.SOURCE_TYPE <> 'INV_CHECK')"
                  ") u GROUP BY u.ITEM_ID) s ON s.ITEM_ID = i.ID").arg(PostedStockIn(QStringLiteral("m"))),
              c, {});
}

} // namespace tarn::planning
