// What the client shell does for the business forms: open another function or form and find
// an open one, print and design report templates over a form's data sets, the grid and chart
// export dialogs, help, the session check, a note in the status bar, the work-list refresh and
// the main window stepping aside for an outside program.
//
// The main window implements it and hands it to every form through TdmUpdata::Shell(), so a
// form of subsystems 4 to 12 reaches the shell without including one of its headers (and its
// library does not link the shell's). Tests hand the forms a fake of their own.
#pragma once
#include <QString>
#include "shared/CodePlace.h"

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace tarn {

namespace db { class DataSet; }

class ShellServices {
public:
    // The two layouts of a report template.
    static constexpr int BandReport = 1;
    static constexpr int GridReport = 2;

    virtual ~ShellServices();

    // --- Forms --------------------------------------------------------------------------------
    // Opens the function of a menu code as a click in the menu tree does: its rights loaded,
    // then its form (a new tab or window, or the open one brought forward) or the message the
    // code shows instead. caption: the function's caption; empty takes the menu's. True when
    // the function's form is open afterwards.
    virtual bool OpenFunction(const QString& code, const QString& caption = {}) = 0;
    // Hosts a form of a registered class under a function code (its help keyword) in the
    // current documents mode, as the dispatcher does; mode 0 fills the tab, 1 keeps the form's
    // size, 2 gives it width x height. True when a new form was created; false when the open one
    // was brought forward or nothing opened.
    // Only inside a function's opening, whose rights the new form takes: the dispatcher's, or
    // the FunctionOpening (shared/FormKit.h) a form holds around the call to open a window of its
    // function with its own rights (ShellFormServices::openForm, ShowFormWithRights). The
    // opening's owner ends it; outside one the form would get no right: the client logs the
    // class and the caller's place (where, left to its default), and a test fails there.
    virtual bool OpenChild(const QString& className, const QString& code, int width, int height, int mode,
                           tarn::CodePlace where = tarn::CodePlace::current()) = 0;
    // Opens a form of a registered class as a window of its own; caption: empty keeps the
    // caption of the function being opened. True when a new form was created. Only inside a
    // function's opening, as OpenChild.
    virtual bool ShowForm(const QString& className, const QString& caption = {},
                          tarn::CodePlace where = tarn::CodePlace::current()) = 0;
    // The open instance of a form class (a tab or a window); nullptr when there is none.
    virtual QWidget* FormInstance(const QString& className) const = 0;
    virtual bool FindFormInstance(const QString& className) const = 0;

    // --- Print control ------------------------------------------------------------------------
    // The report template of a name (a file name such as "Om_xiaoshoudingdan.rmf") over the
    // form's data, shown in the preview from which the operator prints; returns when the
    // preview closes. kind: BandReport, anything else a grid report. A template that is not
    // stored yet comes from the report folder (an empty one when there is no file).
    virtual void ShowReport(const db::DataSet& data, const QString& name, int kind) = 0;
    // The same over a master and a detail data set.
    virtual void ShowMasterDetailReport(const db::DataSet& master, const db::DataSet& detail, int kind,
                                        const QString& name) = 0;
    // What a grid shows, as a table with the grid's column titles, in the preview.
    virtual void ShowGridReport(const QAbstractItemModel& grid, const QString& title) = 0;
    // Opens the designer on the template of a name (BandReport or GridReport; other kinds do
    // nothing); data: the fields the designer offers and previews with, may be null.
    virtual void DesignReport(const QString& name, int kind, const db::DataSet* data = nullptr) = 0;
    // Opens the designer on the file of that name in the report folder, reading no stored row.
    virtual void LoadReportFile(const QString& fileName) = 0;

    // --- Exports ------------------------------------------------------------------------------
    // The grid export dialog "文件输出选项" for a grid (its visible columns in their order)
    // or a model, with the export title; an open export dialog is pointed at the new grid.
    virtual void ShowExportDialog(const QTableView& grid, const QString& title) = 0;
    virtual void ShowExportDialog(const QAbstractItemModel& grid, const QString& title) = 0;
    // The chart export dialog "输出图形" for a chart widget.
    virtual void ShowChartExport(QWidget& chart) = 0;

    // --- Help, session, status bar, work list -------------------------------------------------
    // The help topic of a keyword (a menu code); empty: the topic of the current function.
    virtual void ShowHelp(const QString& keyword = {}) = 0;
    // The session check that runs before a form opens: false after the message naming the
    // computer that holds the operator's login.
    virtual bool CheckSession() = 0;
    // A short note in the main window's status bar.
    virtual void ShowStatusNote(const QString& text) = 0;
    // Rebuilds the work list, after a form changed the to-do counters.
    virtual void RefreshWorkList() = 0;

    // --- The main window -------------------------------------------------------------------------
    // The main window minimised while an outside program works beside the client (the companion
    // finance program), and brought back as it was when that program ends. A shell without a
    // main window does nothing.
    virtual void MinimiseMainWindow() {}
    virtual void RestoreMainWindow() {}

    // --- Messaging -----------------------------------------------------------------------------
    // The instant-messaging heartbeat on or off and its polling paused or going on: the planning
    // runs pause it while they work. A shell without messaging does nothing.
    virtual void PauseIm(bool timerEnabled, bool paused)
    {
        (void)timerEnabled;
        (void)paused;
    }
};

} // namespace tarn
