/*
 * Gives one shared list of the confirmation columns, so that its callers show the same fields,
 * captions and order.
 */
#include "sales/confirm/ConfirmColumns.h"

namespace tarn::sales {

QList<ui::GridColumn> ConfirmedLineColumns()
{
    using ui::GridColumn;
    // The last argument makes a column editable. TOutDocBulkPage also takes its writable fields
    // from this list, so a column added here becomes writable there too.
    return {GridColumn::number(QStringLiteral("QTY_DEPT_AFFIRM"), QStringLiteral("数量"), true),
            GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT_Notax"), QStringLiteral("不含税单价"), true),
            GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT"), QStringLiteral("含税单价"), true),
            GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"), true),
            GridColumn::text(QStringLiteral("SHIP_METHOD_ACT"), QStringLiteral("货运方式"), true),
            GridColumn::text(QStringLiteral("SHIP_CODE_ACT"), QStringLiteral("货运号"), true),
            GridColumn::number(QStringLiteral("SHIP_MONEY_ACT"), QStringLiteral("货运金额"), true),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)};
}

} // namespace tarn::sales
