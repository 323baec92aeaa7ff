/*
 * Builds the grid columns of the audit work lists, for the orders and for their lines, and holds
 * the return reasons offered there. The line columns start as a copy of one complete list made on
 * first use; the audit step and the global parameters then take columns away, and the
 * reference-value set-up is applied to what remains. A caller that wants its own choice of line
 * columns picks them by field name and applies that set-up itself.
 */
#include "sales/audit/AuditColumns.h"
#include "shared/RefValueColumnList.h"
#include "shared/RefValueColumns.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

namespace tarn::sales {

namespace {

// Changes the caller's list in place through the wrapper, so a column dropped here is gone for the
// steps that follow.
void DropAuditColumns(QList<ui::GridColumn>& columns, const QStringList& fields)
{
    RefValueColumnList drop(columns);
    for (const QString& f : fields)
        drop.removeColumn(f);
}

} // namespace

const QStringList& AuditReturnReasons()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller shares the same list.
    static const QStringList reasons{QStringLiteral("单价不正确"), QStringLiteral("货期有问题"), QStringLiteral("暂缓下单"),
                                     QStringLiteral("暂停下单"), QStringLiteral("停止该客户订单")};
    return reasons;
}

QList<ui::GridColumn> AuditOrderColumns(AuditStep step)
{
    using ui::GridColumn;
    QList<GridColumn> columns{
        GridColumn::flag(QStringLiteral("opState"), QStringLiteral("同意"), true),
        GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
        GridColumn::choice(QStringLiteral("ORDER_TYPE"), QStringLiteral("订单类型"),
                           {{QStringLiteral("1"), QStringLiteral("订单")}, {QStringLiteral("10"), QStringLiteral("预测")}}),
        GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
        GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
        GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
        GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
        GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
        GridColumn::text(QStringLiteral("AuditComment"), QStringLiteral("主管对返回修改的说明"), true)};
    // Approval comes after the audits, so only this step also shows who audited the order and
    // when, for both the audit and the material-control audit. The four columns go at the end, and
    // the order of the first ten is the same in every step.
    if (step == AuditStep::Approve)
        columns << GridColumn::text(QStringLiteral("Audit1_Name"), QStringLiteral("审核人"))
                << GridColumn::dateTime(QStringLiteral("Audit1_date"), QStringLiteral("审核日期"))
                << GridColumn::text(QStringLiteral("Audit_Name_other"), QStringLiteral("物控审核"))
                << GridColumn::dateTime(QStringLiteral("Audit_date_other"), QStringLiteral("物控审核日期"));
    return columns;
}

// An empty list means every column. Otherwise the result follows the order of the complete list,
// not that of the request: asking for UNIT_PRICE, then INV_ITEM_CODE returns INV_ITEM_CODE first.
// A name that matches no column is ignored without a message. Neither the parameters nor the
// reference-value set-up are applied here.
QList<ui::GridColumn> AuditLineColumnsOf(const QStringList& fields)
{
    using ui::GridColumn;
    // The lambda runs once, at the first call, so the reference-value fields are read only then.
    // The list is const and shared; callers get copies they may cut down.
    static const QList<GridColumn> all = [] {
        QList<GridColumn> c{
            GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("客户计划号")),
            GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
            GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")),
            GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("外币单价(不含税)")),
            GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("单价(不含税)")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价(含税)")),
            GridColumn::number(QStringLiteral("ItemUnitCost"), QStringLiteral("制造成本")),
            GridColumn::number(QStringLiteral("ItemUnit_MaterialCost"), QStringLiteral("材料成本")),
            GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("客户要求日期")),
            GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("订单预估")),
            GridColumn::flag(QStringLiteral("SOLine_TYPE_IS_LLJG"), QStringLiteral("来料加工")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("定单备注")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"))};
        // These columns have the field name as their title too, and they sit between the
        // specification and the customer's item code.
        for (const QString& f : RefValueFields())
            c << GridColumn::number(f, f);
        c << GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户料号"))
          << GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户品名"))
          << GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量"))
          << GridColumn::choice(QStringLiteral("Priority_Type"), QStringLiteral("订单安排"),
                                {{QStringLiteral("E"), QStringLiteral("普通安排")}, {QStringLiteral("A"), QStringLiteral("优先保证")}})
          << GridColumn::number(QStringLiteral("SellerAddQty"), QStringLiteral("附加数量"))
          << GridColumn::date(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始"))
          << GridColumn::date(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成"));
        return c;
    }();
    QList<GridColumn> columns;
    for (const GridColumn& c : all)
        if (fields.isEmpty() || fields.contains(c.field))
            columns << c;
    return columns;
}

QList<ui::GridColumn> AuditLineColumns(TdmUpdata& dm, AuditStep step)
{
    QList<ui::GridColumn> columns = AuditLineColumnsOf({});
    // Priority, added quantity and the planned dates are shown only at approval; the audit and the
    // held list lose all four.
    if (step != AuditStep::Approve)
        DropAuditColumns(columns, {QStringLiteral("Priority_Type"), QStringLiteral("SellerAddQty"),
                                   QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END")});

    const TGlobalParams& gp = dm.GlobalParams();
    if (!gp.GetSys201130())
        DropAuditColumns(columns, {QStringLiteral("SOLine_TYPE_IS_LLJG"), QStringLiteral("ItemUnit_MaterialCost")});
    // A held order's list also keeps the currency columns and the customer plan number whatever
    // the parameters say. The material cost is not covered by this exception, because the check
    // above has already run for every step.
    if (step != AuditStep::PriceHold) {
        // The held list shows the costs to everyone who may decide on them.
        if (!gp.GetCanAdd())
            DropAuditColumns(columns, {QStringLiteral("ItemUnitCost")});
        if (!gp.GetSys201135())
            DropAuditColumns(columns, {QStringLiteral("Currency"), QStringLiteral("CurrencyPrice_NoTax")});
        if (!gp.GetSys201090())
            DropAuditColumns(columns, {QStringLiteral("CstAddedInfo")});
    }
    // The other steps lost this column in the first cut, so only approval still has to ask the
    // parameter.
    if (step == AuditStep::Approve && !gp.GetSys2018())
        DropAuditColumns(columns, {QStringLiteral("SellerAddQty")});
    // Runs last, so the set-up works on the columns this step really shows.
    AuditRefColumnsOf(dm, columns);
    return columns;
}

// Gives callers of AuditLineColumnsOf the same last step that AuditLineColumns takes; the list
// passed in is the one changed.
void AuditRefColumnsOf(TdmUpdata& dm, QList<ui::GridColumn>& columns)
{
    ApplyRefValueSetUp(dm, columns);
}

} // namespace tarn::sales
