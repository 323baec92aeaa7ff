#include "sales/review/RefValueGridColumns.h"
#include "platform/db/DbError.h"
#include "shared/RefValueColumnList.h"
#include "shared/RefValueColumns.h"
#include "shared/TdmUpdata.h"
#include <QDebug>

namespace tarn::sales {

QList<ui::GridColumn> WithRefValueTitles(TdmUpdata& dm, QList<ui::GridColumn> columns)
{
    RefValueColumnList grid(columns);
    try {
        dm.SetupRefValueColumns(grid);
    } catch (const db::DbError& e) {
        qWarning() << "reference-value titles:" << e.message();
    }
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
