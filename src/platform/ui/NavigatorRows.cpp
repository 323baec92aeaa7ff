/*
 * Answers a navigator's questions about one data set from its row states, and hands each action to
 * the owner's callback when one is set. Each method holds the default for a missing callback or
 * data set.
 */
#include "platform/ui/NavigatorRows.h"
#include "platform/db/DataSet.h"

namespace tarn::ui {

int PendingRow(const db::DataSet& rows)
{
    for (int row = 0; row < rows.rowCount(); ++row)
        if (IsPending(rows, row))
            return row;
    return -1;
}

bool IsPending(const db::DataSet& rows, int row)
{
    return row >= 0 && row < rows.rowCount() && rows.rowState(row) != db::DataSet::RowState::Unchanged;
}

int DataSetRows::rowCount() const
{
    return rows_ ? rows_->rowCount() : 0;
}

bool DataSetRows::enterRow(int row)
{
    // The owner is asked before the cursor moves, so a refusal leaves current_ as it was.
    if (onEnter && !onEnter(row))
        return false;
    current_ = row;
    return true;
}

int DataSetRows::insertRow()
{
    return onInsert ? onInsert() : -1;
}

bool DataSetRows::postRow(int row)
{
    return !onPost || onPost(row);
}

QString DataSetRows::postRefusal(int row) const
{
    // An unchanged row has nothing to save, so onCheck is not asked about it.
    return onCheck && rowChanged(row) ? onCheck(row) : QString();
}

bool DataSetRows::deleteRow(int row)
{
    return onDelete && onDelete(row);
}

void DataSetRows::cancelChanges()
{
    // The owner's onCancel replaces the default; it must drop the data set's changes itself.
    if (onCancel)
        onCancel();
    else if (rows_)
        rows_->cancelUpdates();
}

bool DataSetRows::rowChanged(int row) const
{
    return rows_ && IsPending(*rows_, row);
}

int DataSetRows::changedRow() const
{
    return rows_ ? PendingRow(*rows_) : -1;
}

void DataSetRows::rowsShown()
{
    if (onShown)
        onShown();
}

} // namespace tarn::ui
