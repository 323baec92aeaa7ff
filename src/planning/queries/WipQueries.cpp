/*
 * Builds the SQL and bound values for the production query forms and maps grid titles to
 * searchable columns. Each title table pairs a grid field with a qualified column and a caption
 * key. The title methods turn a clicked field into a SearchColumn whose field is again a title;
 * the search queries take that name back and look up the column in the same table. Nothing is
 * executed here, and no state is kept beyond constants.
 */
#include "planning/queries/WipQueries.h"
#include "shared/SubItemKinds.h"

namespace tarn::planning {

namespace {

struct TitleEntry {
    const char* title;   // the grid's field
    // An empty string makes Search add no condition.
    const char* column;  // what is searched (qualified)
    const char* key;
};

// The entry of a title (letter case ignored), else the first entry.
const TitleEntry& Find(std::initializer_list<TitleEntry> entries, const QString& field)
{
    // The reference returned points into the caller's table; the arrays behind these
    // namespace-scope lists live until the program ends, so it stays valid. A list must not be
    // empty, since its first entry is the fallback.
    for (const TitleEntry& e : entries)
        if (field.compare(QLatin1String(e.title), Qt::CaseInsensitive) == 0)
            return e;
    return *entries.begin();
}

// The first entry is the default for unlisted titles, and OfWipTitle also returns it for both
// item-code spellings, so it must stay first.
const std::initializer_list<TitleEntry> WipTitles{{"INV_ITEN_CODE", "a.INV_ITEN_CODE", "MSG03"},
                                                  {"INV_ITEM_CODE", "a.INV_ITEN_CODE", "MSG03"},
                                                  {"INV_ITEM_NAME", "a.INV_ITEM_NAME", "MSG04"},
                                                  {"MAP_NO", "a.MAP_NO", "MSG05"}};
// WorkOrders picks ORDER_CODE by position, so that entry must stay second.
const std::initializer_list<TitleEntry> OrderLineTitles{{"INV_ITEM_CODE", "a.INV_ITEN_CODE", "MSG03"},
                                                        {"ORDER_CODE", "", "MSG02"},
                                                        {"INV_ITEM_NAME", "a.INV_ITEM_NAME", "MSG04"},
                                                        {"MAP_NO", "a.MAP_NO", "MSG05"}};
const std::initializer_list<TitleEntry> MoTitles{{"INV_ITEN_CODE", "b.INV_ITEN_CODE", "MSG02"},
                                                 {"INV_ITEM_NAME", "b.INV_ITEM_NAME", "MSG09"},
                                                 {"TechCODE", "b.TechCODE", "MSG11"},
                                                 {"TechNAME", "b.TechNAME", "MSG12"},
                                                 {"WIP_TECH_CODE", "b.WIP_TECH_CODE", "MSG13"},
                                                 {"Equip_CODE", "b.Equip_CODE", "MSG14"},
                                                 {"WIP_CODE", "a.WIP_CODE", "MSG01"}};
// Columns of the component rows only: the routing's columns are not among them.
const std::initializer_list<TitleEntry> SubItemTitles{{"INV_ITEN_CODE", "a.INV_ITEN_CODE", "MSG02"},
                                                      {"INV_ITEM_NAME", "a.INV_ITEM_NAME", "MSG09"},
                                                      {"MAP_NO", "a.MAP_NO", "MSG10"},
                                                      {"TechCODE", "b.TechCODE", "MSG11"},
                                                      {"WIP_CODE", "a.WIP_CODE", "MSG01"},
                                                      {"subItemCode", "b.INV_ITEM_CODE", "MSG15"}};

// Returns the title, not the qualified column, so that the field can be handed back to Find:
// MAP_NO comes back as MAP_NO, and a later search resolves it to a.MAP_NO.
TWipQueries::SearchColumn Chosen(const TitleEntry& e, const char* section)
{
    return {QLatin1String(e.title), QLatin1String(section), QLatin1String(e.key)};
}

void Search(ui::BoundConditions& c, const TitleEntry& e, const QString& text)
{
    if (*e.column)
        c.contains({QLatin1String(e.column)}, text.trimmed());
}

const QString MoColumns = QStringLiteral(
    "b.ID, b.INV_ITEN_CODE, b.INV_ITEM_NAME, b.MAP_NO, a.WIP_CODE, b.TechNAME, b.TechCODE, b.TechUNIT, "
    "b.TIME_NEED_IN_HOUR, b.Equip_CODE, b.QTY_PLAN, b.QTY_ACTUAL, b.QTY_SEND_CHECK, b.QTY_CHECK_PASSED, "
    "b.DATE_PLAN_START, b.DATE_PLAN_END, b.Equip_NAME, b.WIP_TECH_CODE, b.DESCRIPTION, b.check_state, "
    "b.LAST_UPDATE_DATE, b.LAST_UPDATED_BYNAME, b.OP_NAME");

// The component's code, name and unit get their own aliases, which keep them apart from the
// product's columns and are the field names both grids of TfrmPlan_WipSubItemQry use.
const QString SubItemColumns = QStringLiteral(
    "b.id AS ID, a.WIP_CODE, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.MAP_NO, a.PLAN_POR, a.DATE_PLAN_START, a.Periods_Date, "
    "a.POR_RECEIVE_DATE, b.INV_ITEM_CODE AS subItemCode, b.INV_ITEM_NAME AS subItemName, b.UNIT_CODE AS subUnitCode, "
    "b.NEED_QTY AS subNeedQty, b.QTY_ALLOTED AS subQtyAlloted, b.QTY_used AS subQTY_used, b.Qty_add, b.Back_state");

// The conditions name the aliases a and b, so they fit only a statement that uses them as
// SubItemRows does.
ui::BoundConditions SubItemScope(const QDate& from, const QDate& to, const QString& text, const QString& column)
{
    ui::BoundConditions c;
    c.dateRange(QStringLiteral("a.DATE_PLAN_START"), from, to);
    Search(c, Find(SubItemTitles, column), text);
    return c;
}

BoundQuery SubItemRows(const ui::BoundConditions& c)
{
    // The two ids break ties between rows with the same planned start, so the numbering is the
    // same on each run over unchanged data. The component test sits in the join condition, which
    // leaves WHERE to the conditions passed in.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY a.DATE_PLAN_START, a.id, b.id) AS RN, ") + SubItemColumns
                // A subcontract list's WIP_ID is a subcontract line's, not a work order's.
                + QStringLiteral(" FROM WIP_Main a JOIN WIP_SubItems_ALL b ON b.WIP_ID = a.id AND ") + WipComponentRows("b")
                + c.where(),
            c.values()};
}

} // namespace

TWipQueries::SearchColumn TWipQueries::OfWipTitle(const QString& field)
{
    const TitleEntry& e = Find(WipTitles, field);
    // Both spellings of the item code search the order's INV_ITEN_CODE.
    return Chosen(e.key == QLatin1String("MSG03") ? *WipTitles.begin() : e, "frmPlan_Wipqry");
}

TWipQueries::SearchColumn TWipQueries::OfOrderLineTitle(const QString& field)
{
    return Chosen(Find(OrderLineTitles, field), "frmPlan_Wipqry");
}

BoundQuery TWipQueries::OrderLines()
{
    // IN lists an order line once however many work orders it has, where a join would repeat it.
    // State '4', which WorkOrders accepts, does not count here.
    return {QStringLiteral(
                "SELECT ROW_NUMBER() OVER (ORDER BY b.REQUESTED_DATE_CUR, b.Priority_Type, b.id) AS RN, b.id AS LINE_ID, "
                "a.ORDER_CODE, a.CUSTOMER_CODE, a.CUSTOMER_NAME, b.INV_ITEM_CODE, b.INV_ITEM_NAME, b.ORDER_QUANTITY, "
                "b.DATE_PLAN_START, b.DATE_PLAN_END, b.MAP_NO, b.UNIT_CODE, b.CANCELLED_QUANTITY, b.SHIPPED_QUANTITY, "
                "b.REQUESTED_DATE_CUR, b.CUR_STATE, b.Priority_Type "
                "FROM OM_So_Lines b JOIN OM_So_Headers a ON a.ID = b.HEADER_ID "
                "WHERE b.id IN (SELECT SOURCE_LINE_id FROM WIP_Main WHERE CUR_State IN ('5', '6'))"),
            {}};
}

BoundQuery TWipQueries::WorkOrders(const QString& text, const QString& column)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("a.CUR_State IN ('4', '5', '6')"));
    // ORDER_CODE has to be tested first: WipTitles lacks it, so Find would fall back to the item
    // code and search that for the text. With ORDER_CODE chosen, Search adds nothing and the state
    // condition alone decides.
    const TitleEntry& e = column.compare(QLatin1String("ORDER_CODE"), Qt::CaseInsensitive) == 0
                              ? *(OrderLineTitles.begin() + 1)
                              : Find(WipTitles, column);
    Search(c, e, text);
    return {QStringLiteral("SELECT a.id AS ID, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.MAP_NO, a.POR, a.PLAN_POR, a.FINISH_NUM, "
                           "a.QTY_RECEIVED, a.WIP_CODE, a.CUR_State, a.PLAN_DATE, a.POR_RECEIVE_Time, a.LAST_UPDATE_DATE, "
                           "a.LAST_UPDATED_BYNAME FROM WIP_Main a")
                + c.where(),
            c.values()};
}

// In the routing subquery, MAX yields a single value even if several routing rows match, and NULL
// if none does. Its text is a template: arg fills in a different column name for each of the two
// uses.
BoundQuery TWipQueries::OperationLines(const QVariant& workOrderId)
{
    // The routing row of a line: the product bill's operation of the same code and number.
    const QString routing = QStringLiteral(
        "(SELECT MAX(e.%1) FROM inv_items i JOIN BOM_PDT_items_Technics e ON e.BOM_PDT_ID = i.BOM_ID "
        "WHERE i.ID = a.INV_ITEM_ID AND e.CODE = b.TechCODE AND e.SN_NUM = b.TECH_SN_NUM)");
    // cal_QtyErrAll treats a missing count as 0, so 2 and NULL give 2; without COALESCE the sum
    // would be NULL. rec_No starts at 1 and follows the planned start.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY b.DATE_PLAN_START, b.ID) AS rec_No, b.ID, b.TechCODE, "
                           "b.TechNAME, b.TECH_SN_NUM, b.Equip_CODE, b.Equip_NAME, b.QTY_PLAN, b.QTY_ACTUAL, "
                           "b.QTY_SEND_CHECK, b.QTY_CHECK_PASSED, b.QtyChkErrSelf, b.QtyChkErr, "
                           "COALESCE(b.QtyChkErrSelf, 0) + COALESCE(b.QtyChkErr, 0) AS cal_QtyErrAll, "
                           "b.DATE_PLAN_START, b.DATE_PLAN_END, ")
                + routing.arg(QStringLiteral("CHECKTECH_FIRST")) + QStringLiteral(" AS CHECKTECH_FIRST, ")
                + routing.arg(QStringLiteral("IS_KEY_TECH"))
                + QStringLiteral(" AS IS_KEY_TECH, (SELECT COALESCE(SUM(f.ActFinishQty), 0) FROM WIP_TECH_OPOR f "
                                 "WHERE f.WIP_LINE_ID = b.ID) "
                                 "AS ActFinishQty FROM WIP_LINES b JOIN WIP_Main a ON a.id = b.MAIN_ID WHERE b.MAIN_ID = ?"),
            {workOrderId}};
}

// Material is allotted less used, times the price: 10 allotted and 4 used at 2.5 give 15. An
// operation counts what is finished beyond the share already received: with a share of 0.4, a plan
// of 100, 70 finished and unit prices 2 and 1 it gives (70 - 40) * 3 = 90. UNION ALL keeps equal
// rows, which a plain UNION would merge and so undercount. WipQty is summed in its own subquery,
// because joining the orders to their lines would count an order once per line.
BoundQuery TWipQueries::WipValue()
{
    // The share received of an order with no planned quantity counts as 0.
    return {QStringLiteral(
                "SELECT ROW_NUMBER() OVER (ORDER BY p.CODE, p.ID) AS RN, p.ID AS ITEM_ID, p.CODE, p.NAME, p.MAP_NO, "
                "p.SPECIFICATION, w.WipQty, v.subMMoney, v.TechMoney "
                "FROM (SELECT u.INV_ITEM_ID, SUM(u.subM) AS subMMoney, SUM(u.tech) AS TechMoney FROM ("
                "  SELECT a.INV_ITEM_ID, (COALESCE(s.QTY_ALLOTED, 0) - COALESCE(s.QTY_used, 0)) * COALESCE(c.INV_PRICE, 0) "
                "  AS subM, 0 AS tech FROM WIP_Main a JOIN WIP_SubItems_ALL s ON s.WIP_ID = a.id "
                "  LEFT JOIN inv_items c ON c.ID = s.INV_ITEM_ID "
                "  WHERE a.CUR_State IN ('5', '6') AND ") + WipComponentRows("s") + QStringLiteral(
                "  UNION ALL "
                "  SELECT a.INV_ITEM_ID, 0 AS subM, (COALESCE(f.ActFinishQty, 0) - CASE WHEN COALESCE(a.PLAN_POR, 0) = 0 "
                "  THEN 0 ELSE COALESCE(a.QTY_RECEIVED, 0) / a.PLAN_POR END * COALESCE(f.QTY_PLAN, 0)) "
                "  * (COALESCE(f.EquipPriceUnit, 0) + COALESCE(f.ItemPriceUnit, 0)) AS tech "
                "  FROM WIP_Main a JOIN WIP_LINES l ON l.MAIN_ID = a.id JOIN WIP_TECH_OPOR f ON f.WIP_LINE_ID = l.ID "
                "  WHERE a.CUR_State IN ('5', '6')) u "
                " GROUP BY u.INV_ITEM_ID HAVING SUM(u.subM) + SUM(u.tech) > 0) v "
                "JOIN inv_items p ON p.ID = v.INV_ITEM_ID "
                "JOIN (SELECT INV_ITEM_ID, SUM(COALESCE(PLAN_POR, 0) - COALESCE(QTY_RECEIVED, 0)) AS WipQty FROM WIP_Main "
                "      WHERE CUR_State IN ('5', '6') GROUP BY INV_ITEM_ID) w ON w.INV_ITEM_ID = v.INV_ITEM_ID"),
            {}};
}

TWipQueries::SearchColumn TWipQueries::OfMoTitle(const QString& field)
{
    // WIP_CODE is searched first; a title click never chooses it.
    const TitleEntry& e = Find(MoTitles, field);
    // An unlisted title and WIP_CODE both give INV_ITEN_CODE; MoLines still accepts WIP_CODE as
    // its column, because it looks the name up in the whole table.
    return Chosen(QLatin1String(e.title) == QLatin1String("WIP_CODE") ? *MoTitles.begin() : e, "frmPlan_MoQry");
}

BoundQuery TWipQueries::MoLines(const QDate& from, const QDate& to, const QString& text, const QString& column)
{
    ui::BoundConditions c;
    c.dateRange(QStringLiteral("b.DATE_PLAN_START"), from, to);
    Search(c, Find(MoTitles, column), text);
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY b.DATE_PLAN_START, b.ID) AS RN, ") + MoColumns
                + QStringLiteral(" FROM WIP_LINES b JOIN WIP_Main a ON a.id = b.MAIN_ID") + c.where(),
            c.values()};
}

TWipQueries::SearchColumn TWipQueries::OfSubItemTitle(const QString& field)
{
    // The captions come from the same section as those of OfMoTitle, although the title tables
    // differ.
    return Chosen(Find(SubItemTitles, field), "frmPlan_MoQry");
}

BoundQuery TWipQueries::SubItems(const QDate& from, const QDate& to, const QString& text, const QString& column)
{
    return SubItemRows(SubItemScope(from, to, text, column));
}

BoundQuery TWipQueries::SubItemChanges(const QDate& from, const QDate& to, const QString& text, const QString& column)
{
    ui::BoundConditions c = SubItemScope(from, to, text, column);
    // A missing quantity counts as 0 and a blank return state as none: 12 allotted against 10
    // needed qualifies, 10 against 10 does not unless there is an addition or a return state.
    c.add(QStringLiteral("COALESCE(b.Qty_add, 0) > 0 OR COALESCE(TRIM(b.Back_state), '') <> '' "
                         "OR COALESCE(b.QTY_ALLOTED, 0) > COALESCE(b.NEED_QTY, 0)"));
    return SubItemRows(c);
}

} // namespace tarn::planning
