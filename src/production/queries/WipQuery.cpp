/*
 * Supplies the SQL for looking up work orders and for following the progress of sales order lines,
 * with the detail and print statements that go with them; it runs none of it. Methods returning
 * BoundQuery carry their values along, while those returning a plain QString leave the values
 * behind their question marks to the caller, in the order they appear. Shared fragments hold the
 * routing join and the column lists, and they depend on the table aliases of the statement they
 * are put into.
 */
#include "production/queries/WipQuery.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/ui/BoundConditions.h"
#include "production/issue/WipIssue.h"
#include "shared/KitStatement.h"
#include "shared/SubItemKinds.h"

namespace tarn::production {

namespace {

// The kit of orders in production: as the issue counts it, but only over the component lines
// whose item has stock; an order without such a line kits nothing.
KitSource ProductionKit()
{
    // Starts from the source used by the issue, so a change to WipIssue::KitSourceOf also changes
    // the quantities shown here. The added condition refers to the component lines as w and
    // depends on that alias.
    KitSource source = WipIssue::KitSourceOf();
    source.lineScope += QStringLiteral(" AND EXISTS (SELECT 1 FROM inv_warehouse_LOCATION x "
                                       "WHERE x.ITEM_ID = w.INV_ITEM_ID AND x.current_Number > 0)");
    source.openOrders = QStringLiteral("b.CUR_State IN ('5', '6', '7')");
    return source;
}

// Needs the aliases m for the order and l for the operation line to be defined before it. The
// outer joins keep an operation whose item or routing step is not found; its routing columns are
// then null.
const char* const RoutingByStep = "LEFT JOIN inv_items i ON i.id = m.INV_ITEM_ID LEFT JOIN BOM_PDT_items_Technics r "
                                  "ON r.BOM_PDT_ID = i.bom_id AND r.CODE = l.TechCODE AND r.SN_NUM = l.TECH_SN_NUM";

// NeedQty is what is still to be allotted, with nulls counted as 0: a need of 10 with 4 allotted
// gives 6. It is not held at zero, so 12 allotted gives -2.
const char* const ComponentColumns =
    "s.id, s.INV_ITEM_ID, s.INV_ITEM_CODE, s.INV_ITEM_NAME, c.SPECIFICATION, c.MAP_NO, s.UNIT_CODE, s.NEED_QTY, "
    "s.QTY_ALLOTED, s.QTY_used, s.Qty_add, s.TechCODE, COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0) AS NeedQty";

const char* const Characteristics =
    "ID, special_CODE, special_NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, CHECK_LEVEL, DESCRIPTION";

} // namespace

BoundQuery WipQuery::Orders(TdmUpdata& dm, const QString& text, const QString& column)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("m.CUR_State IN ('5', '6', '7')"));
    // OfTitle turns the clicked column into one of four fixed names before it becomes part of the
    // SQL; the text itself travels as a value.
    c.contains({QStringLiteral("m.") + OfTitle(column).field}, text.trimmed());
    // Only the values of c are returned, so the kit statement placed ahead of the WHERE must not
    // hold placeholders of its own. The outer join with COALESCE keeps orders for which the kit
    // statement has no row and shows them with 0.
    return {QStringLiteral("SELECT m.*, COALESCE(k.KIT, 0) AS CanOutQty FROM WIP_Main m LEFT JOIN (")
                + KitStatement(dm, ProductionKit()) + QStringLiteral(") k ON k.ORDER_ID = m.id") + c.where(),
            c.values()};
}

WipQuery::SearchColumn WipQuery::OfTitle(const QString& field)
{
    if (field.compare(QLatin1String("INV_ITEM_NAME"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")};
    if (field.compare(QLatin1String("SPECIFICATION"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")};
    if (field.compare(QLatin1String("WIP_CODE"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")};
    // An unknown or empty field falls back to the item code. The spelling INV_ITEN_CODE is the
    // column's name in WIP_Main; the component table uses INV_ITEM_CODE.
    return {QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")};
}

QString WipQuery::OperationLines()
{
    // The routing's prices and ID are given aliases of their own because l.* already brings the
    // line's columns, ID included, into the same result.
    return QStringLiteral("SELECT l.*, r.MAKE_PRICE AS TechMakePrice, r.UNIT_PRICE AS TechUnitPrice, r.TechFlowMinite, "
                          "r.QUANTITY AS TechQuantity, r.ID AS PdtTechRowID FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID ")
           + QLatin1String(RoutingByStep) + QStringLiteral(" WHERE l.MAIN_ID = ?");
}

QString WipQuery::Components()
{
    // The "s" passed to WipComponentRows has to be the alias that WIP_SubItems_ALL has in this
    // statement. The item is joined from outside, so a component without an item row still
    // appears, without specification and map number.
    return QStringLiteral("SELECT ") + QLatin1String(ComponentColumns)
           + QStringLiteral(" FROM WIP_SubItems_ALL s LEFT JOIN inv_items c ON c.id = s.INV_ITEM_ID WHERE s.WIP_ID = ? AND ")
           + WipComponentRows("s");
}

QString WipQuery::ItemCharacteristics()
{
    return QStringLiteral("SELECT ") + QLatin1String(Characteristics)
           + QStringLiteral(" FROM inv_items_special_inv WHERE Inv_item_id = ?");
}

QString WipQuery::OperationCharacteristics()
{
    // Two values are expected: the item ID first, then the operation code.
    return QStringLiteral("SELECT ") + QLatin1String(Characteristics)
           + QStringLiteral(" FROM inv_items_special_Tech WHERE Inv_item_id = ? AND Tech_code = ?");
}

BoundQuery WipQuery::ProcessPrintRows(int wipId)
{
    // Unlike OperationLines, this repeats the order's heading fields on each row and sorts by step
    // number, with the line ID settling equal steps.
    return {QStringLiteral("SELECT m.WIP_CODE AS WipCode, m.INV_ITEN_CODE AS WipItemCode, m.INV_ITEM_NAME AS WipItemName, "
                           "m.MAP_NO AS WipMapNo, m.PLAN_POR, m.POR_RECEIVE_DATE, l.*, r.MAKE_PRICE, r.UNIT_PRICE, "
                           "r.TechFlowMinite, r.QUANTITY FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID ")
                + QLatin1String(RoutingByStep) + QStringLiteral(" WHERE l.MAIN_ID = ? ORDER BY l.TECH_SN_NUM, l.ID"),
            {wipId}};
}

BoundQuery WipQuery::ComponentPrintRows(int wipId)
{
    return {QStringLiteral("SELECT m.INV_ITEN_CODE AS Wip_ItemCOde, m.INV_ITEM_NAME AS Wip_ItemName, m.WIP_CODE AS wip_code, ")
                + QLatin1String(ComponentColumns)
                + QStringLiteral(" FROM WIP_SubItems_ALL s JOIN WIP_Main m ON m.id = s.WIP_ID "
                                 "LEFT JOIN inv_items c ON c.id = s.INV_ITEM_ID "
                                 "WHERE s.WIP_ID = ? AND ")
                + WipComponentRows("s") + QStringLiteral(" ORDER BY s.INV_ITEM_CODE, s.id"),
            {wipId}};
}

WipQuery::ProgressColumn WipQuery::OfProgressTitle(const QString& field)
{
    if (field.compare(QLatin1String("INV_ITEM_NAME"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG26")};
    if (field.compare(QLatin1String("ORDER_CODE"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("ORDER_CODE"), QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG02")};
    // The fallback here is INV_ITEM_CODE, because this search runs on sales order lines; OfTitle's
    // INV_ITEN_CODE belongs to work orders. Each case also has its own section and message key, so
    // the three values of a case change together.
    return {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38")};
}

BoundQuery WipQuery::ProgressLines(const db::Dialect& dialect, const QString& text, const QString& column, const QString& customer)
{
    // Late when requested before the planned or the actual end; a day an older version kept as a
    // text (SQLite) is no day and makes no line late.
    const QString requested = QStringLiteral("o.REQUESTED_DATE_CUR");
    // The comparison is strict, so a line requested on the 10th is late with a planned end on the
    // 12th but not with one on the 10th. If the planned end is the 9th and the actual end the
    // 11th, the second half makes it late, unless the actual end is kept as text.
    const QString late = QStringLiteral("%1 OR (%2 AND NOT %3)")
                             .arg(db::StoredDayMeets(dialect, requested, QStringLiteral("< o.DATE_PLAN_END")),
                                  db::StoredDayMeets(dialect, requested, QStringLiteral("< o.DATE_ACTUAL_END")),
                                  dialect.keptDayText(QStringLiteral("o.DATE_ACTUAL_END")));
    const ProgressColumn chosen = OfProgressTitle(column);
    ui::BoundConditions c;
    c.add(QStringLiteral("h.CURRENT_STATE IN ('4', '5')"));
    // ORDER_CODE is a column of the order header and the other two are searched on the line, hence
    // the choice of alias.
    c.contains({(chosen.field == QLatin1String("ORDER_CODE") ? QStringLiteral("h.") : QStringLiteral("o.")) + chosen.field},
               text.trimmed());
    // The customer must match exactly, while the text above may occur anywhere in its column. A
    // blank customer adds no condition.
    if (!customer.trimmed().isEmpty())
        c.equals(QStringLiteral("h.CUSTOMER_CODE"), customer.trimmed());
    return {QStringLiteral("SELECT o.*, h.ORDER_CODE, h.CUSTOMER_CODE, h.CUSTOMER_NAME, "
                           "CASE WHEN %1 THEN 1 ELSE 0 END AS LateLine FROM OM_So_Lines o JOIN OM_So_Headers h ON h.id = o.HEADER_ID")
                    .arg(late)
                + c.where(),
            c.values()};
}

BoundQuery WipQuery::Customers()
{
    // DISTINCT works on the pair, so a customer code stored with two different names is returned
    // twice.
    return {QStringLiteral("SELECT DISTINCT CUSTOMER_CODE, CUSTOMER_NAME FROM OM_So_Headers WHERE CUSTOMER_CODE IS NOT NULL "
                           "ORDER BY CUSTOMER_CODE, CUSTOMER_NAME"),
            {}};
}

QString WipQuery::OrdersOfLine()
{
    // There is no condition on CUR_State, so work orders of the sales line appear here even in
    // states that Orders leaves out.
    return QStringLiteral("SELECT m.* FROM WIP_Main m WHERE m.SOURCE_LINE_id = ?");
}

QString WipQuery::LinesOfOrder()
{
    return QStringLiteral("SELECT l.*, r.MAKE_PRICE AS TechMakePrice, r.UNIT_PRICE AS TechUnitPrice FROM WIP_LINES l "
                          "JOIN WIP_Main m ON m.id = l.MAIN_ID ")
           + QLatin1String(RoutingByStep) + QStringLiteral(" WHERE l.MAIN_ID = ?");
}

QString WipQuery::RecordsOfLine()
{
    // Reads the completion records of one operation line alone, with no period or ticket
    // condition, unlike the pay queries on the same table.
    return QStringLiteral("SELECT d.id, d.OperatorManCode, d.OperatorManName, d.ActFinishQty, d.QTY_CHECK_PASSED, d.QtyChkErr, "
                          "d.QtyChkErrSelf, d.ActUsedHour, d.ActStart_time, d.ActEnd_time FROM WIP_TECH_OPOR_Detail d "
                          "WHERE d.WIP_LINE_ID = ?");
}

} // namespace tarn::production
