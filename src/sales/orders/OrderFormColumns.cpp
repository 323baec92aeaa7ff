/*
 * Builds the column and row descriptions for the order windows; nothing is kept between calls, and
 * each function returns a fresh list. The line grids start from a fixed list, take on the
 * reference-value columns through AddRefColumns, and end with free-text columns. The entry form's
 * list is built in full first and then loses the columns whose parameter is off. The column groups
 * come last, because they need the positions left after that removal and read them from the model.
 */
#include "sales/orders/OrderFormColumns.h"
#include "shared/ItemClasses.h"
#include "shared/RefValueColumnList.h"
#include "shared/RefValueColumns.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

// Adds one editable text column per reference field, titled with the bare field name until the
// company's set-up is applied.
void AddRefColumns(TdmUpdata& dm, QList<GridColumn>& columns)
{
    for (const QString& field : RefValueFields())
        columns << GridColumn::text(field, field, true);
    // The set-up works on the whole list passed in, so the reference columns must already be in
    // it. Whatever a caller adds afterwards, such as DESCRIPTION, is not touched by it.
    ApplyRefValueSetUp(dm, columns);
}

// Removes columns by field name, not by position, so the calls can follow each other in any order
// although each removal shifts the columns behind it.
void DropColumns(QList<GridColumn>& columns, const QStringList& fields)
{
    for (const QString& field : fields)
        RefValueColumnList(columns).removeColumn(field);
}

} // namespace

// Each pair is the stored code and the title shown for it. The codes are text, "1" and "10", and
// the list and the entry header both take them from here, so a new type appears in both.
QList<QPair<QString, QString>> OrderTypeChoices()
{
    return {{QStringLiteral("1"), QStringLiteral("标准订单")}, {QStringLiteral("10"), QStringLiteral("销售预测")}};
}

QList<GridColumn> OrderListColumns()
{
    return {GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::choice(QStringLiteral("ORDER_TYPE"), QStringLiteral("类别"), OrderTypeChoices()),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户代码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("销售员")),
            GridColumn::text(QStringLiteral("AuditComment"), QStringLiteral("主管对返回修改的说明")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

// The edit flag is settled in the middle of the build: the fixed and reference columns are locked
// by the loop, and the last three are appended after it.
QList<GridColumn> OrderListLineColumns(TdmUpdata& dm)
{
    QList<GridColumn> columns{
        GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码")),
        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
        GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
        GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("不含税单价")),
        GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价")),
        GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")),
        GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("此外币单价")),
        GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求日期")),
        GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("预估日期")),
        GridColumn::date(QStringLiteral("PLAN_DATE"), QStringLiteral("可承诺日期")),
        GridColumn::date(QStringLiteral("ApsDo_DATE"), QStringLiteral("成品下发生产日期")),
        GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已送数量")),
        GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量"))};
    AddRefColumns(dm, columns);
    // AddRefColumns creates its columns editable, as the entry form needs them; under the list
    // they must be locked again, so this loop has to come after that call.
    for (GridColumn& c : columns)
        c.editable = false;
    // Appended after the reference columns so that these texts stand at the right end of the grid.
    columns << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))
            << GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目编码/图号"))
            << GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户项目名称/规格"));
    return columns;
}

QList<GridColumn> OrderEntryLineColumns(TdmUpdata& dm)
{
    // Positions matter in this list: index 14, counted from zero, is REQUESTED_DATE_CUR and is
    // made editable by number just below. A column added or removed ahead of it means changing
    // that number too, and the line must run before any column is dropped.
    QList<GridColumn> columns{
        GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("客户计划号"), true),
        GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码"), true),
        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
        GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
        GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目编码"), true),
        GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户项目名称"), true),
        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量"), true),
        GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"), true),
        GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("外币单价"), true),
        GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("不含税单价"), true),
        GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价"), true),
        ItemClassColumn(QStringLiteral("要求品质"), ItemGrades::Plain),
        GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求日期")),
        GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("预估日期")),
        GridColumn::flag(QStringLiteral("SOLine_TYPE_IS_LLJG"), QStringLiteral("来料"), true),
        GridColumn::text(QStringLiteral("LINE_NUMBER"), QStringLiteral("客户行号"), true),
        GridColumn::number(QStringLiteral("SendHour"), QStringLiteral("送货时间"), true, true),
        GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已送数量"))};
    // The requested date is typed as a date.
    columns[14].editable = true;
    // Called once the index-based change is done; DESCRIPTION then follows the reference columns
    // as the last one.
    AddRefColumns(dm, columns);
    columns << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true);

    const TGlobalParams& p = dm.GlobalParams();
    // From here on each parameter that is off takes its own columns out of the finished list. With
    // 201035, 201090 and 201135 all off, five columns ahead of the prices go, and UNIT_PRICE_NoTax
    // moves from position 11 to 6.
    if (!p.GetSys201035())
        DropColumns(columns, {QStringLiteral("cstItemCode"), QStringLiteral("cstItemName")});
    if (!p.GetSys201080On())
        DropColumns(columns, {QStringLiteral("SendHour")});
    if (!p.GetSys201090())
        DropColumns(columns, {QStringLiteral("CstAddedInfo")});
    if (!p.GetSys201130())
        DropColumns(columns, {QStringLiteral("SOLine_TYPE_IS_LLJG")});
    // The currency and its price go together, which also leaves the "外销信息" group without columns.
    if (!p.GetSys201135())
        DropColumns(columns, {QStringLiteral("Currency"), QStringLiteral("CurrencyPrice_NoTax")});
    return columns;
}

QList<ui::ColumnGroup> OrderEntryColumnGroups(const ui::DataSetModel& lines)
{
    // The fields must be spelled as in OrderEntryLineColumns, since a name the model does not know
    // is passed over without a message.
    const QList<QPair<QString, QStringList>> named{
        {QStringLiteral("客户项目"), {QStringLiteral("cstItemCode"), QStringLiteral("cstItemName")}},
        {QStringLiteral("外销信息"), {QStringLiteral("Currency"), QStringLiteral("CurrencyPrice_NoTax")}},
        {QStringLiteral("本币价格信息"), {QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("UNIT_PRICE")}},
        {QStringLiteral("来料"), {QStringLiteral("SOLine_TYPE_IS_LLJG")}}};
    QList<ui::ColumnGroup> groups;
    for (const auto& [title, fields] : named) {
        ui::ColumnGroup group{title, {}};
        // Positions are asked from the model each time because hidden columns shift the rest; a
        // negative answer means the column is not shown. A group with only one of its two columns
        // left is still kept.
        for (const QString& field : fields)
            if (const int column = lines.columnOf(field); column >= 0)
                group.columns << column;
        if (!group.columns.isEmpty())
            groups << group;
    }
    return groups;
}

// Rows appear in the order they are appended, so the conditional ones are added in place between
// the fixed ones.
QList<InspectorRow> OrderEntryHeaderRows(TdmUpdata& dm)
{
    const TGlobalParams& p = dm.GlobalParams();
    QList<InspectorRow> rows{InspectorRow::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
                             InspectorRow::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号"))};
    if (p.GetSys201085())
        rows << InspectorRow::text(QStringLiteral("CstSendOrderCode"), QStringLiteral("客户送货单号"));
    rows << InspectorRow::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码"))
         << InspectorRow::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称"), true)
         << InspectorRow::pick(QStringLiteral("COMMENT"), QStringLiteral("订单说明"))
         << InspectorRow::choice(QStringLiteral("ORDER_TYPE"), QStringLiteral("订单类别"), OrderTypeChoices());
    if (p.GetSys201115On()) {
        const QStringList names{p.GetSys201115Text1(), p.GetSys201115Text2(), p.GetSys201115Text3(),
                                p.GetSys201115Text4(), p.GetSys201115Text5(), p.GetSys201115Text6()};
        // The field number follows the position of the text, not the count of rows shown. If the
        // first text is blank and the second is "箱号", the only row added is IncasementListDesc2
        // titled "箱号". A text of spaces alone counts as blank.
        for (int i = 0; i < names.size(); ++i)
            if (!names.at(i).trimmed().isEmpty())
                rows << InspectorRow::text(QStringLiteral("IncasementListDesc%1").arg(i + 1), names.at(i).trimmed());
    }
    rows << InspectorRow::pick(QStringLiteral("GiveOrderName"), QStringLiteral("订货人信息"))
         << InspectorRow::pick(QStringLiteral("ReceiveOrderName"), QStringLiteral("收货人信息"))
         << InspectorRow::pick(QStringLiteral("SHIP_METHOD_CODE"), QStringLiteral("送货方式"))
         << InspectorRow::text(QStringLiteral("SITE_SHIP_TO"), QStringLiteral("收货地点"))
         << InspectorRow::text(QStringLiteral("CONTACT_INVOICE_TO"), QStringLiteral("发票接收人"))
         << InspectorRow::text(QStringLiteral("SITE_INVOICE_TO"), QStringLiteral("发票接收地点"))
         << InspectorRow::text(QStringLiteral("SalesAgentName"), QStringLiteral("销售员"))
         << InspectorRow::text(QStringLiteral("ORDER_CODE"), QStringLiteral("定单号"), true)
         << InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("录入时间"))
         << InspectorRow::text(QStringLiteral("CREATED_BY"), QStringLiteral("录入人ID"), true);
    return rows;
}

} // namespace tarn::sales
