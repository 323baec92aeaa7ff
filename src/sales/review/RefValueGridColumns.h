// The six reference values of order lines as grid columns, titled and limited to those in use
// by the company's set-up (TdmUpdata::SetupRefValueColumns).
#pragma once
#include "platform/ui/DataSetModel.h"

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

// `columns` with the unused reference-value columns taken out and the others titled; a
// set-up that cannot be read is shown and takes all six out (ApplyRefValueSetUp).
QList<ui::GridColumn> WithRefValueTitles(TdmUpdata& dm, QList<ui::GridColumn> columns);
// The six columns as numbers under their own names, to be titled by WithRefValueTitles.
QList<ui::GridColumn> RefValueGridColumns(bool editable = false);

} // namespace tarn::sales
