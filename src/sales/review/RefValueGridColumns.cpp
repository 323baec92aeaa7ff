/*
 * Makes the reference value columns in two steps: plain number columns named after their fields,
 * then the company's set-up applied to them.
 */
#include "sales/review/RefValueGridColumns.h"
#include "shared/RefValueColumns.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

// Works on its own copy, so the caller's list stays as it was.
QList<ui::GridColumn> WithRefValueTitles(TdmUpdata& dm, QList<ui::GridColumn> columns)
{
    ApplyRefValueSetUp(dm, columns);
    return columns;
}

QList<ui::GridColumn> RefValueGridColumns(bool editable)
{
    QList<ui::GridColumn> columns;
    for (const QString& field : RefValueFields())
        columns << ui::GridColumn::number(field, field, editable);
    return columns;
}

} // namespace tarn::sales
