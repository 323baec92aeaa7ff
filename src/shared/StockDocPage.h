// Buttons of the stock-document pages (purchase receipt, subcontract issue, receipt and
// return, other stock-in and stock-out): their documents end by the page's own buttons, named
// as the tests and the rights know them.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>

class QToolButton;

namespace tarn {

class TdmUpdata;
namespace db { class DataSet; }

// Hides the base's New, Delete, Submit, AddLine, RemoveLine, Print and, unless keepExport,
// Export.
void HideBaseActions(ui::DocumentForm& form, bool keepExport = false);
// A button of the page; Editing ones go to the lines bar, those needing the edit right act
// only on a 'NEW' document.
QToolButton* AddPageAction(ui::DocumentForm& form, const char* name, const char* text, ui::ActionMode mode, int rights,
                           std::function<void()> run);

// "输出" of a stock document: location, lot, quantity (titled `quantityTitle`), item name and
// code, and the specification when asked, in the export dialog under `title`.
void ExportLocationsAndLots(TdmUpdata& dm, db::DataSet& lines, const QString& quantityTitle, bool withSpec,
                            const QString& title);

} // namespace tarn
