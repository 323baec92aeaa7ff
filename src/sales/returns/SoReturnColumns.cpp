/*
 * Builds the header and line column lists for the return grids, with the differences between forms
 * passed in as arguments. Each call returns a new list, so one form's choices don't reach another.
 */
#include "sales/returns/SoReturnColumns.h"

namespace tarn::sales {

QList<ui::GridColumn> SoReturnHeaderColumns(const QString& tickCaption)
{
    using ui::GridColumn;
    QList<GridColumn> columns;
    // The default empty caption leaves seven columns starting at QUIT_CODE. With a caption there
    // are eight and each of those moves up by one, so find columns by field, not by fixed index.
    if (!tickCaption.isEmpty())
        columns << GridColumn::flag(QStringLiteral("opState"), tickCaption, true);
    columns << GridColumn::text(QStringLiteral("QUIT_CODE"), QStringLiteral("退货单号"))
            << GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称"))
            << GridColumn::text(QStringLiteral("SOURCE_ORDER_CODE"), QStringLiteral("销售订单号"))
            << GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码"))
            << GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称"))
            << GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("制单时间"))
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"));
    return columns;
}

QList<ui::GridColumn> SoReturnLineColumns(const QStringList& editable)
{
    using ui::GridColumn;
    // Names are matched with exact case. Just SPECIFICATION, MAP_NO, BACK_QUANTITY_NEED and
    // COMMENT are looked up; passing UNIT_PRICE, for example, changes nothing.
    auto on = [&editable](const char* field) { return editable.contains(QString::fromLatin1(field)); };
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"), on("SPECIFICATION")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), on("MAP_NO")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("ORDER_SHIPPED_QUANTITY"), QStringLiteral("可退货数量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY_NEED"), QStringLiteral("需要退货数量"),
                               on("BACK_QUANTITY_NEED")),
            GridColumn::number(QStringLiteral("Money_Of_quit"), QStringLiteral("退货金额")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), on("COMMENT"))};
}

} // namespace tarn::sales
