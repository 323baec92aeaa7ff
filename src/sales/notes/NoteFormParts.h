// What the three delivery-note forms share: the date boxes of their lists, the grid columns of
// stock-outs and of their lines, printing and designing a note with the customer's template,
// the export of the lines and the rights of the design button.
#pragma once
#include "platform/ui/DataSetModel.h"
#include "sales/notes/TDeliveryNotes.h"
#include <functional>

class QToolButton;

namespace tarn { class TdmUpdata; class Operator; }
namespace tarn::ui { class FilterBar; class ListForm; }

namespace tarn::sales {

// The date boxes on the creation time, from the session date - 3 to + 2 days.
void SetupNoteDates(ui::FilterBar& bar, const QDate& today);
NotePeriod NotePeriodOf(const ui::FilterBar& bar);

// The stock-outs of a list (with the tick "已打印" first when `printedTick`) and their lines
// (with the tick "包含在打印内" first when `printTick`).
QList<ui::GridColumn> NoteDocumentColumns(bool printedTick);
QList<ui::GridColumn> NoteLineColumns(bool printTick);

// Prints a note's rows with the customer's template (or the standard one, after the notice).
void PrintNote(TdmUpdata& dm, Operator& op, const TDeliveryNotes& data, const QString& customer, NoteKind kind,
               const db::DataSet& rows);
// The designer on the template a print of the customer would use; rows: the fields offered.
void DesignNote(TdmUpdata& dm, Operator& op, const TDeliveryNotes& data, const QString& customer, NoteKind kind,
                const db::DataSet* rows);

// The lines grid of a list to the export dialog, titled `prefix` + customer code + name of the
// list's current row.
void ExportNoteLines(TdmUpdata& dm, const ui::ListForm& list, const QString& prefix);

// The login name is ADMIN (upper-cased).
bool NoteAdminLogin(const TdmUpdata& dm);

// Who may open the designer: the edit right and the print right or the login ADMIN (the two
// print forms), the edit right, the print right and ADMIN (the reprint's documents), or the print
// right and ADMIN alone (the reprint's customer notes).
enum class NoteDesignRight { PrintOrAdmin, PrintAndAdmin, PrintAndAdminWithoutEdit };

// The base's 打印 and 输出 hidden, "打印出库单" (edit right) and "修改报表格式" in their place.
struct NoteButtons {
    QToolButton* print = nullptr;
    QToolButton* design = nullptr;
};
NoteButtons AddNoteButtons(ui::ListForm& form, const TdmUpdata& dm, std::function<void()> print,
                           std::function<void()> design, NoteDesignRight right);

} // namespace tarn::sales
