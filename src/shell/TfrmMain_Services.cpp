// The services of the main window to the business forms (shared/ShellServices.h): other
// functions and forms through the dispatcher, the print control, the export dialogs, help,
// the session check, the status bar and the work list.
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/report/DbDataset.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/PrintForms.h"
#include "shell/ShellLog.h"
#include "shell/TMenuTree.h"
#include "shell/TPrintControl.h"
#include "shell/TfrmExportSelectOption.h"
#include "shell/TfrmExportTchartSelct.h"
#include "shell/TfrmMain.h"
#include "shell/TfrmPrnRMCtrlComp.h"
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>

namespace tarn {

namespace {

// Milliseconds a status note stays in the status bar before Qt clears it, here 8 seconds.
constexpr int NoteMs = 8000;

// Database and file errors of printing reach the operator as a message.
template <typename Print>
void RunPrint(TdmUpdata& dm, const QString& name, Print print)
{
    // Only db::DbError is caught: it is logged with the report name and then shown. An exception
    // of another type passes on to the caller.
    try {
        print();
    } catch (const db::DbError& e) {
        qCWarning(lcShell).noquote() << "report" << name << "not shown:" << e.message();
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
}

// The open export dialog pointed at the grid, or a new one.
template <typename Grid>
TfrmExportSelectOption* PointExportDialog(TdmUpdata& dm, QPointer<TfrmExportSelectOption>& dialog, const Grid& grid,
                                          const QString& title, QWidget* owner)
{
    // The QPointer turns null once the dialog is destroyed, so a dialog still alive is reused with
    // the new grid and a deleted one is replaced. Both ShowExportDialog overloads share it.
    if (dialog)
        dialog->SetGrid(grid, title);
    else
        dialog = CreateGridExportDialog(dm, grid, title, owner);
    return dialog.data();
}

// On top of the forms, titled with the caption of the function.
void RaiseExportDialog(TfrmExportSelectOption& dialog, const QString& caption)
{
    // Changing a window flag hides a visible window in Qt, so show() has to come after this line
    // even when the dialog was already open.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // A blank caption leaves the title the dialog already has.
    if (!caption.trimmed().isEmpty())
        dialog.setWindowTitle(caption);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

} // namespace

// Returns true only if the dispatcher chose to open a form and an instance of that form is found
// afterwards. A failed menu read shows the error and stops before anything is dispatched.
bool TfrmMain::OpenFunction(const QString& code, const QString& caption)
{
    const QString upper = code.trimmed().toUpper();
    std::optional<MenuRow> row;
    try {
        row = NewTreeBuilder()->RowOfCode(upper);
    } catch (const db::DbError& e) {
        ShowDbError(QStringLiteral("menu row not read:"), e.message());
        return false;
    }
    // The caller's caption wins, then the language text for the row's bh, then the row's own mc.
    // With no caption and no menu row the text stays empty.
    QString text = caption;
    if (text.isEmpty() && row) {
        text = dm_.GetLangText(QStringLiteral("1_MENU"), row->bh);
        if (text.isEmpty())
            text = row->mc;
    }
    SetFunctionCaption(text);
    // A code without a menu row is still dispatched, with an empty bh.
    if (DispatchMenuCode(row ? row->bh : QString(), upper) != DispatchAction::OpenForm)
        return false;
    // OpenForm alone does not prove that a window exists, so the instance is looked up by class
    // name and the same trimmed upper-case code that was dispatched.
    const FormEntry* form = registry_->Find(upper);
    return form && FindFormInstance(InstanceKey(form->className, upper));
}

bool TfrmMain::OpenChild(const QString& className, const QString& code, int width, int height, int mode,
                         tarn::CodePlace where)
{
    // A class missing from the registry gives a hint and false; the hint shows the class name only
    // when no function caption is set.
    const FormEntry* form = registry_->FindClass(className);
    if (!form) {
        HintNotYetAvailable(functionCaption_.isEmpty() ? className : functionCaption_);
        return false;
    }
    return OpenChild(*form, className, code.trimmed().toUpper(), width, height, mode, where);
}

TfrmPrnRMCtrlComp* TfrmMain::PrintControl()
{
    // Created on first use with the main window as parent, then shared by all the report methods
    // below.
    if (!printControl_)
        printControl_ = CreatePrintControl(dm_, this);
    return printControl_;
}

void TfrmMain::ShowReport(const db::DataSet& data, const QString& name, int kind)
{
    // PrintControl() is called inside the lambda, so a DbError raised while the control is being
    // created is reported too.
    RunPrint(dm_, name, [&] { PrintControl()->ShowReport(data, name, kind); });
}

void TfrmMain::ShowMasterDetailReport(const db::DataSet& master, const db::DataSet& detail, int kind,
                                      const QString& name)
{
    RunPrint(dm_, name, [&] { PrintControl()->ShowMasterDetailReport(master, detail, kind, name); });
}

void TfrmMain::ShowGridReport(const QAbstractItemModel& grid, const QString& title)
{
    RunPrint(dm_, title, [&] { PrintControl()->ShowGridReport(grid, title); });
}

void TfrmMain::DesignReport(const QString& name, int kind, const db::DataSet* data)
{
    RunPrint(dm_, name, [&] {
        TfrmPrnRMCtrlComp* control = PrintControl();
        if (!data) {
            control->DesignReport(name, kind);
            return;
        }
        // The adapter and the source are locals handed on by address. That holds because the
        // designer runs modally, so DesignReport returns only after it has closed.
        const report::DbDataset main(*data);
        const report::DataSource source = control->Control().MakeDataSource(main);
        control->DesignReport(name, kind, &source);
    });
}

void TfrmMain::LoadReportFile(const QString& fileName)
{
    RunPrint(dm_, fileName, [&] { PrintControl()->LoadReportFile(fileName); });
}

void TfrmMain::ShowExportDialog(const QTableView& grid, const QString& title)
{
    // The caption of the function whose form holds the grid, else of the one opened last.
    QString caption = functionCaption_;
    // Climbs from the grid through its parents until one is a form in instances_. Entries whose
    // form is gone are null and cannot match, since w is never null inside the loop.
    for (const QWidget* w = &grid; w; w = w->parentWidget())
        if (std::any_of(instances_.cbegin(), instances_.cend(), [w](const QPointer<QWidget>& f) { return f == w; })) {
            caption = w->windowTitle();
            break;
        }
    RaiseExportDialog(*PointExportDialog(dm_, exportDialog_, grid, title, this), caption);
}

void TfrmMain::ShowExportDialog(const QAbstractItemModel& grid, const QString& title)
{
    // A bare model has no parent widgets to climb, so the caption of the current function is used.
    RaiseExportDialog(*PointExportDialog(dm_, exportDialog_, grid, title, this), functionCaption_);
}

TfrmExportSelectOption* TfrmMain::ExportDialog() const
{
    return exportDialog_.data();
}

void TfrmMain::ShowChartExport(QWidget& chart)
{
    // Modal over the window; it frees itself when closed.
    CreateChartExportDialog(dm_, &chart, this)->open();
}

void TfrmMain::ShowHelp(const QString& keyword)
{
    TGlobalParams& gp = dm_.GlobalParams();
    // ShowHelp() takes no argument, so the keyword is lent through the global parameters: the old
    // one is read first and put back after the call. A blank keyword leaves the current one in
    // force.
    const QString current = gp.GetHelpKeyword();
    if (!keyword.trimmed().isEmpty())
        gp.SetHelpKeyword(keyword.trimmed());
    dm_.ShowHelp();
    gp.SetHelpKeyword(current);
}

void TfrmMain::ShowStatusNote(const QString& text)
{
    statusBar()->showMessage(text, NoteMs);
}

void TfrmMain::MinimiseMainWindow()
{
    // Adding the flag to the present state keeps the maximised flag, which RestoreMainWindow
    // relies on.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TfrmMain::RestoreMainWindow()
{
    // Clearing only the minimised flag keeps a maximised window maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TfrmMain::RefreshWorkList()
{
    // A call before the window is ready, or with no builder set, does nothing and is not made up
    // for later.
    if (!ready_ || !buildWorkList_)
        return;
    stgdWklst->setRowCount(2);
    buildWorkList_();
}

} // namespace tarn
