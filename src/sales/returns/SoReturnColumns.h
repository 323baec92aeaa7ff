// The grid columns the return forms share: a return header and its lines.
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QList>

namespace tarn::sales {

// Code, document name, order, customer and remark (with the tick first when `tick` is given).
QList<ui::GridColumn> SoReturnHeaderColumns(const QString& tickCaption = {});
// The lines of a return; `editable` fields are editable.
QList<ui::GridColumn> SoReturnLineColumns(const QStringList& editable = {});

} // namespace tarn::sales
