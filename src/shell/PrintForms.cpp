/*
 * Builds the print control, export dialogs and help window, gives the dialogs their grid, model or
 * chart, and returns them unshown; MakeGridExportHandler alone also runs its dialog. The handlers
 * made here outlive the call that makes them, so they hold widgets through QPointer. The export
 * handler also keeps a reference to the TdmUpdata, which must therefore live longer than the
 * handler.
 */
#include "shell/PrintForms.h"
#include "platform/ui/HelpWindow.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include "shell/TfrmExportSelectOption.h"
#include "shell/TfrmExportTchartSelct.h"
#include "shell/TfrmPrnRMCtrlComp.h"
#include <QPointer>
#include <QTableView>

namespace tarn {

TfrmPrnRMCtrlComp* CreatePrintControl(TdmUpdata& dm, QWidget* parent)
{
    return new TfrmPrnRMCtrlComp(dm, parent);
}

TfrmExportSelectOption* CreateGridExportDialog(TdmUpdata& dm, const QTableView& grid, const QString& title,
                                               QWidget* parent)
{
    auto* dialog = new TfrmExportSelectOption(dm, parent);
    dialog->SetGrid(grid, title);
    return dialog;
}

TfrmExportSelectOption* CreateGridExportDialog(TdmUpdata& dm, const QAbstractItemModel& grid, const QString& title,
                                               QWidget* parent)
{
    auto* dialog = new TfrmExportSelectOption(dm, parent);
    dialog->SetGrid(grid, title);
    return dialog;
}

std::function<void(QAbstractItemModel& grid, const QString& title)> MakeGridExportHandler(TdmUpdata& dm,
                                                                                          QWidget* parent)
{
    QPointer<QWidget> owner = parent;
    return [&dm, owner](QAbstractItemModel& grid, const QString& title) {
        // exec() runs its own event loop, in which the dialog can be deleted, for instance
        // together with its owner; the QPointer is null then and the check below prevents a second
        // delete. If the owner is already gone, the dialog gets no parent.
        QPointer<TfrmExportSelectOption> dialog = CreateGridExportDialog(dm, grid, title, owner.data());
        dialog->exec();
        if (dialog) // Escape only hides a dialog; the dialog goes however it was left
            dialog->deleteLater();
    };
}

TfrmExportTchartSelct* CreateChartExportDialog(TdmUpdata& dm, QWidget* chart, QWidget* parent)
{
    auto* dialog = new TfrmExportTchartSelct(dm, parent);
    dialog->SetChart(chart);
    return dialog;
}

ui::HelpWindow* InstallHelpWindow(TdmUpdata& dm, QWidget* parent)
{
    auto* window = new ui::HelpWindow(parent);
    window->setHomePage(dm.HelpTopicPath(QString()));
    QPointer<ui::HelpWindow> target = window;
    // The assignment replaces an earlier handler, so the window installed last gets the topics.
    // Once that window is destroyed, a call does nothing.
    dm.Media().showHelp = [target](const QString& path) {
        if (target)
            target->showTopic(path);
    };
    return window;
}

} // namespace tarn
