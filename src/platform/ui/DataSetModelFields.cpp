// Editable columns of a DataSetModel switched read-only and back while the form runs.
#include "platform/ui/DataSetModel.h"

namespace tarn::ui {

void DataSetModel::setFieldReadOnly(const QString& field, bool readOnly)
{
    const QString key = field.toLower();
    if (readOnly == readOnlyFields_.contains(key))
        return;
    if (readOnly)
        readOnlyFields_.append(key);
    else
        readOnlyFields_.removeAll(key);
    const int column = columnOf(field);
    if (column >= 0 && rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

bool DataSetModel::isFieldReadOnly(const QString& field) const
{
    return readOnlyFields_.contains(field.toLower());
}

} // namespace tarn::ui
