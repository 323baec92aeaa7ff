/*
 * Supplies the two halves of the MRP bucket list that must fit together: the grid's columns with
 * their captions, and the statement that reads the rows. The field names in the columns have to
 * match the column names or aliases of the statement, so a change on one side needs the same
 * change on the other. The workbench form passes both to its detail grid.
 */
#include "planning/workbench/MrpBucketColumns.h"

namespace tarn::planning {

QList<ui::GridColumn> MrpBucketColumns(bool withName, bool withRemarks)
{
    using ui::GridColumn;
    QList<GridColumn> c{GridColumn::number(QStringLiteral("INV_ITEM_ID"), QStringLiteral("内码"), false, true)};
    if (withName)
        c << GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称"));
    c << GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("编码"))
      << GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("计划期"))
      << GridColumn::number(QStringLiteral("IndepDemand"), QStringLiteral("独立需求"))
      << GridColumn::number(QStringLiteral("GrossReq"), QStringLiteral("毛需求"))
      << GridColumn::number(QStringLiteral("SchlReceips"), QStringLiteral("计划接收"))
      << GridColumn::number(QStringLiteral("ProjectedOH"), QStringLiteral("在库量"))
      << GridColumn::number(QStringLiteral("ProjectedAB"), QStringLiteral("可用量"))
      << GridColumn::number(QStringLiteral("NetRequirement"), QStringLiteral("净需求"))
      << GridColumn::number(QStringLiteral("PORC"), QStringLiteral("计划收料"))
      << GridColumn::number(QStringLiteral("POR"), QStringLiteral("计划发出"));
    if (withRemarks)
        c << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("客户说明"))
          << GridColumn::number(QStringLiteral("SOURCE_LINE_id"), QStringLiteral("计划序号"), false, true);
    return c;
}

QString MrpBucketSelect()
{
    // The bucket's own ID comes last in the numbering, so two rows of one item and period keep a
    // fixed order from page to page. The LEFT JOIN keeps a bucket whose item record is gone; its
    // name is then null.
    return QStringLiteral(
        "SELECT ROW_NUMBER() OVER (ORDER BY c.INV_ITEM_ID, c.Periods_Date, c.ID) AS RN, c.ID, c.MAIN_ID, c.INV_ITEM_ID, i.NAME AS INV_ITEM_NAME, c.INV_ITEN_CODE, c.Periods_Date, c.IndepDemand, "
        "c.GrossReq, c.SchlReceips, c.ProjectedOH, c.ProjectedAB, c.NetRequirement, c.PORC, c.POR, c.DESCRIPTION, "
        "c.SOURCE_LINE_id FROM MRP_ITEMS_Calculate c LEFT JOIN inv_items i ON i.ID = c.INV_ITEM_ID WHERE c.MAIN_ID = ?");
}

} // namespace tarn::planning
