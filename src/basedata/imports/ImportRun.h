// The long run of an import dialog: the import writes on its worker while the dialog's inputs
// and buttons are locked, and the dialog stays open until the run has ended.
#pragma once
#include <initializer_list>

class QCloseEvent;
class QWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LongRun; }

namespace tarn::basedata {

// A run over the dialog on the window connection's parameters; `locked` are disabled from
// its start to its end.
ui::LongRun* NewImportRun(QWidget* dialog, TdmUpdata& dm, std::initializer_list<QWidget*> locked);
// In closeEvent: true (the event ignored) while the run goes.
bool KeptOpenWhileRunning(const ui::LongRun& run, QCloseEvent* event);

} // namespace tarn::basedata
