// Editors and drop-downs that show their whole text, whatever the width of the cell or field
// they open on: a drop-down opens as wide as its longest entry, and a cell editor is at least
// as wide as the value it edits (a code "FZ-0003" in a narrow column is not shown as "003").
#pragma once

class QComboBox;
class QModelIndex;
class QStyleOptionViewItem;
class QWidget;

namespace tarn::ui {

// The combo's list opens at least as wide as its widest entry; kept as its entries change.
void FitDropDown(QComboBox& combo);
// Places a cell's editor over its cell, widened to the text of the cell and of the editor
// (plus `extra` pixels: a button beside the text) within the view's width: to the right where
// there is room, else towards the left.
void FitCellEditor(QWidget& editor, const QStyleOptionViewItem& option, const QModelIndex& index, int extra = 0);

} // namespace tarn::ui
