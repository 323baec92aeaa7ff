/*
 * Sets one tick column over the whole list, reading the remaining pages first, since rows not yet
 * fetched cannot be ticked.
 */
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"

namespace tarn::ui {

void ListForm::tickAllInWindow(const QString& field, bool ticked)
{
    ListRowsModel* rows = listRows();
    if (!rows)
        return;
    while (rows->canFetchMore({}))
        rows->fetchMore({});
    const int column = rows->columnOf(field);
    // Goes through setData, so the column's write mode applies to each row.
    for (int r = 0; r < rows->rowCount(); ++r)
        rows->setData(rows->index(r, column), int(ticked ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
}

} // namespace tarn::ui
