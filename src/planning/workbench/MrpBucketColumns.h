// The bucket-row columns the MRP forms show, with their captions.
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QList>

namespace tarn::planning {

// withName: the item's name after its id (the results query); withRemarks: the remark and the
// plan number at the end (the workbench).
QList<ui::GridColumn> MrpBucketColumns(bool withName, bool withRemarks);
// The statement of a run's bucket rows ('?' the run), with the item's name, keyed by RN: the
// rows numbered by item and period, the order the list reads its pages in.
QString MrpBucketSelect();

} // namespace tarn::planning
