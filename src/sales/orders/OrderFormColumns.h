// The columns of the order windows: the list's orders and lines, the entry form's lines and
// header rows, each in the order the salesmen know them, shaped by the company's parameters
// and its reference-value titles.
#pragma once
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridColumnGroups.h"
#include "platform/ui/RowInspector.h"
#include <QList>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

// The order types of the list and the entry form.
QList<QPair<QString, QString>> OrderTypeChoices();

// The orders of the list.
QList<ui::GridColumn> OrderListColumns();
// The lines under the list, read-only, with the reference columns the company uses.
QList<ui::GridColumn> OrderListLineColumns(TdmUpdata& dm);
// The entry form's lines: parameters 201035, 201080, 201090, 201130 and 201135 hide their
// columns, the reference columns are the company's.
QList<ui::GridColumn> OrderEntryLineColumns(TdmUpdata& dm);
// The groups named above the entry form's line titles, over the columns the model shows
// (a group none of whose columns is shown is left out).
QList<ui::ColumnGroup> OrderEntryColumnGroups(const ui::DataSetModel& lines);
// The entry form's header rows: 201085 hides the customer's delivery-note number, 201115
// names the packing-list rows (a blank name, or the parameter off, hides the row).
QList<ui::InspectorRow> OrderEntryHeaderRows(TdmUpdata& dm);

} // namespace tarn::sales
