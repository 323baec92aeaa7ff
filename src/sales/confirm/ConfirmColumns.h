// The columns of a stock-out line that sales confirms (quantity and prices as sold, currency,
// freight, remark), editable, as both pages of the sales confirmation show them.
#pragma once
#include "platform/ui/DataSetModel.h"

namespace tarn::sales {

QList<ui::GridColumn> ConfirmedLineColumns();

} // namespace tarn::sales
