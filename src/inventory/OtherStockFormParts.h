// What the other stock-in and stock-out windows share: the tool bar of a form that holds one
// new document (only the line buttons of the base and the page's own), the item drop-down of
// the lines, and the end of a save.
#pragma once
#include "inventory/OtherStockDocs.h"
#include <functional>

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DocumentForm; class LookupDelegate; }

namespace tarn::inventory {

// Hides the base's document buttons, keeps 增行 and 删行.
void KeepOnlyLineActions(ui::DocumentForm& form);
// The items drop-down on the lines' ITEM_CODE column (with 711085 the items of the item types
// of the operator's warehouses), named `wwDBLookupCombo6`.
ui::LookupDelegate* AddItemPicker(TdmUpdata& dm, ui::DocumentForm& form);
// Runs the save (commits the header's editors first) and closes the form when the document
// was posted or dropped; false while it stays open.
bool SaveAndClose(ui::DocumentForm& form, const std::function<OtherStockDoc::Saved()>& save);

} // namespace tarn::inventory
