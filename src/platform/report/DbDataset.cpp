/*
 * Passes a report's dataset calls on to a database data set, reading it at each call.
 */
#include "platform/report/DbDataset.h"
#include "platform/db/DataSet.h"

namespace tarn::report {

QStringList DbDataset::columns() const
{
    return data_.columns();
}

int DbDataset::rowCount() const
{
    return data_.rowCount();
}

QVariant DbDataset::value(int row, int column) const
{
    // Row -1, which a band without rows carries, ends here as an invalid value.
    if (row < 0 || row >= data_.rowCount() || column < 0 || column >= data_.columnCount())
        return {};
    return data_.value(row, column);
}

int DbDataset::columnIndex(const QString& name) const
{
    return data_.columnIndex(name);
}

} // namespace tarn::report
