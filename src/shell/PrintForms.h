// The print, export, help and picture forms of the client shell, for the main window to
// create and register: the print control (created once at program start), the grid and
// chart export dialogs and the help window behind TdmUpdata::ShowHelp (menu code HELP). The tie
// between a picture control and its widget (BindPicture) is in shared/FormKit.h.
#pragma once
#include "shared/FormKit.h"
#include <functional>

class QAbstractItemModel;
class QString;
class QTableView;
class QWidget;

namespace tarn {

class TdmUpdata;
class TfrmExportSelectOption;
class TfrmExportTchartSelct;
class TfrmPrnRMCtrlComp;
namespace ui { class HelpWindow; }

inline constexpr char MenuCodeHelp[] = "HELP";

// The hidden print control with its preview; lives as long as its parent (or the caller).
TfrmPrnRMCtrlComp* CreatePrintControl(TdmUpdata& dm, QWidget* parent = nullptr);

// The grid export dialog for a grid (its visible columns in their order) or a model, not
// yet shown; it frees itself when closed.
TfrmExportSelectOption* CreateGridExportDialog(TdmUpdata& dm, const QTableView& grid, const QString& title,
                                               QWidget* parent = nullptr);
TfrmExportSelectOption* CreateGridExportDialog(TdmUpdata& dm, const QAbstractItemModel& grid, const QString& title,
                                               QWidget* parent = nullptr);
// Shows the grid export dialog modally for a model and a title: the exporter the forms take
// (GridExportHandler of AdminForms.h has this signature).
std::function<void(QAbstractItemModel& grid, const QString& title)> MakeGridExportHandler(TdmUpdata& dm,
                                                                                          QWidget* parent = nullptr);

// The chart export dialog for a chart widget, not yet shown; it frees itself when closed.
TfrmExportTchartSelct* CreateChartExportDialog(TdmUpdata& dm, QWidget* chart, QWidget* parent = nullptr);

// Creates the help window and makes TdmUpdata::ShowHelp show its topics there; the window
// belongs to parent (or to the caller when there is none).
ui::HelpWindow* InstallHelpWindow(TdmUpdata& dm, QWidget* parent = nullptr);

} // namespace tarn
