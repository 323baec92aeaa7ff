// The client's main window: its creation (INI file, language, the modal login, the set-up
// after login), its first showing (the version check), the session timer and its close
// (the end of the session and the INI file written back); the menu tree and the main menu
// bar of the operator's functions with the rights loader (TfrmMain_Menu.cpp); the menu-code
// dispatcher that opens each function's form as a tab or a window (TfrmMain_Dispatch.cpp);
// the work list under the menu tree (TfrmMain_WorkList.cpp); the services of the shell to
// the business forms (ShellServices, TfrmMain_Services.cpp), handed to them through
// TdmUpdata::Shell() while the window lives.
// The decisions behind them are plain classes: TMenuTreeBuilder, TMenuRights, TDispatcher,
// TWorkList.
#pragma once
#include "shared/ShellServices.h"
#include "shell/TClientIni.h"
#include "shell/TDispatcher.h"
#include "shell/TLoginService.h"
#include "shell/TMenuRights.h"
#include "shell/TSessionCheck.h"
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarn::ui { class KitForm; }

namespace tarn {

class FormRegistry;
class TMenuTreeBuilder;
class TdmUpdata;
class TfrmExportSelectOption;
class TfrmPrnRMCtrlComp;
class TImPage;
class TThreadQuery;
struct FormEntry;
struct MenuNode;

class TfrmMain : public QMainWindow, public ShellServices {
    Q_OBJECT
public:
    TfrmMain(TdmUpdata& dm, TLoginOptions loginOptions, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The creation handler: false when the program ends (login cancelled or refused, or
    // no session).
    bool FormCreate();
    // The first showing: a client whose version is not the database's ends here.
    void FormShow();
    // The program was asked to end.
    bool ProgramEnding() const { return ending_; }
    // The post-login set-up has run (menu and tree clicks act only then).
    bool Ready() const { return ready_; }

    TClientIni& Ini() { return ini_; }
    TSessionCheck& SessionCheck() { return session_; }
    int WorkListFailures() const { return workListFailures_; }

    // The work-list build (true when built): the window's own BuildWorkList unless replaced.
    // The session timer runs it after the heartbeat, the window when it becomes active and
    // when the work-list page comes back.
    void SetWorkListBuilder(std::function<bool()> build) { buildWorkList_ = std::move(build); }

    // Switching the display mode has no counterpart here: nothing changes, false.
    bool SetDisplayMode(int width, int height);

    // The forms the dispatcher can open; without one every function is not yet available.
    // The registry must outlive the window.
    void SetFormRegistry(const FormRegistry& registry);
    const FormRegistry& Registry() const { return *registry_; }
    // The set-up after the login (FormCreate runs it): system parameters, the tree's roots,
    // the pages. Public for a caller that opened the session itself.
    void PostLoginSetup();

    // --- Menu tree and main menu bar (TfrmMain_Menu.cpp) ----------------------------------
    // Node data of tv1: the tree code (bh), loaded state (0/1), picture, function code and
    // whether the function can be opened now.
    static constexpr int NodeCodeRole = Qt::UserRole;
    static constexpr int NodeStateRole = Qt::UserRole + 1;
    static constexpr int NodeImageRole = Qt::UserRole + 2;
    static constexpr int NodeFunctionRole = Qt::UserRole + 3;
    static constexpr int NodeAvailableRole = Qt::UserRole + 4;

    void BuildMenuTreeRoots();
    // A click on a node: a root collapses the tree first.
    void tv1Click(QTreeWidgetItem* node);
    void tv1DblClick(QTreeWidgetItem* node);
    void MenuNodeClick(QTreeWidgetItem* node);
    // Loads the children of a branch or group node.
    void BuildMenuTree(QTreeWidgetItem* node);
    // Opens the function of a tree code; nodeText goes to the operation log.
    void OpenMenuNode(const QString& bh, const QString& nodeText);
    // The main menu bar of the current menu type.
    void Menu_setup();
    // A generated function item of the main menu bar.
    void Click_Work(QAction* item);
    // Loads the rights of the function bh into TGlobalParams (CanEdit, CanAdd, CanPrint) and
    // keeps its read right. The walk starts at the operator's department whatever deptId says.
    void SetFunctionRights(int deptId, const QString& bh);
    const FunctionRights& CurrentRights() const { return rights_; }
    QString GetMenuCode(const QString& bh);
    // The loaded node of a tree code; nullptr when it is not in the tree.
    QTreeWidgetItem* FindNode(const QString& bh) const;

    // Fixed commands of the toolbar and the menus.
    void SpeedButton1Click();  // password change
    void SpeedButton10Click(); // calculator
    void SpeedButton4Click();  // item code search
    void HelpClick();          // help of the current function
    void N5Click();            // about box
    void N6Click();            // support site

    // --- Dispatcher and form hosting (TfrmMain_Dispatch.cpp) ------------------------------
    // Opens the function of a menu code (the tree, the menu bar, the work list and forms call
    // it). The caller sets the function's caption first. bh may be empty: the code's first
    // menu row then gives the rights.
    DispatchAction DispatchMenuCode(const QString& bh, const QString& code);
    // Hosts a new form of the class (true), or brings the existing one forward (false);
    // false too when the session check refuses.
    bool OpenChild(const FormEntry& form, const QString& className, const QString& code, int width, int height,
                   int mode, tarn::CodePlace where = tarn::CodePlace::current());
    // Opens a form by its class, always as a window: true when a new one was created.
    // caption: empty keeps the caption of the function being opened.
    bool ShowForm(const QString& className, const QString& caption = {},
                  tarn::CodePlace where = tarn::CodePlace::current()) override;
    bool FindFormInstance(const QString& className) const override;
    // Hosts a form built elsewhere as the tab of its class, as the dispatcher places the form
    // of that menu code (mode, the toolbar's width and height); the tab page, nullptr when the
    // code opens no form or the class has a tab already. The caller takes the form back out of
    // the page before the page goes. The screenshot programs build their forms themselves.
    QWidget* HostTab(QWidget* form, const QString& className, const QString& code);
    // The live instance of a form class (tab or window); nullptr when there is none.
    QWidget* FormInstance(const QString& className) const override;
    void SetFunctionCaption(const QString& caption) { functionCaption_ = caption; }
    const QString& FunctionCaption() const { return functionCaption_; }
    // (frmMain, MSG19).
    void ShowNotAvailable();
    // The guard of a tab's close button: true when the tab may go (its form has closed).
    bool pgcMDocClose(int index);
    // The close button of a tab: the guard, then the tab goes.
    void CloseTab(int index);
    bool RunTabFormClose(QWidget* form);
    void pgcMDocChange(int index);
    void chk_IsMoreLineClick();

    // --- Work list (TfrmMain_WorkList.cpp) ------------------------------------------------
    // Rebuilds stgdWklst (after taking the session date from the server): one row per entry
    // and an empty last row; false, with no rows but the empty one, when the operator's
    // departments hold no function rights. Database errors reach the caller.
    bool BuildWorkList();
    // The window became active: the work list is rebuilt once an operator is logged in.
    void FormActivate();
    // A click on a row of the work list opens its function.
    void stgdWklstClick(int row);

    // --- Services to the forms (TfrmMain_Services.cpp) -------------------------------------
    bool OpenFunction(const QString& code, const QString& caption = {}) override;
    bool OpenChild(const QString& className, const QString& code, int width, int height, int mode,
                   tarn::CodePlace where = tarn::CodePlace::current()) override;
    void ShowReport(const db::DataSet& data, const QString& name, int kind) override;
    void ShowMasterDetailReport(const db::DataSet& master, const db::DataSet& detail, int kind,
                                const QString& name) override;
    void ShowGridReport(const QAbstractItemModel& grid, const QString& title) override;
    void DesignReport(const QString& name, int kind, const db::DataSet* data = nullptr) override;
    void LoadReportFile(const QString& fileName) override;
    // One export dialog at a time, on top of the forms, titled with the caption of the
    // function (of the form that holds the grid, else of the one opened last); it frees
    // itself when closed.
    void ShowExportDialog(const QTableView& grid, const QString& title) override;
    void ShowExportDialog(const QAbstractItemModel& grid, const QString& title) override;
    // The export dialog while it is open; nullptr otherwise.
    TfrmExportSelectOption* ExportDialog() const;
    void ShowChartExport(QWidget& chart) override;
    void ShowHelp(const QString& keyword = {}) override;
    // The session check that OpenChild and ShowForm run before a form opens.
    bool CheckSession() override;
    void ShowStatusNote(const QString& text) override;
    void RefreshWorkList() override;
    // Minimised while the companion finance program runs; back as it was (maximised or not).
    void MinimiseMainWindow() override;
    void RestoreMainWindow() override;
    // The print control of every form's reports, created with the window's first need of it
    // (the program creates it at start); it belongs to the window.
    TfrmPrnRMCtrlComp* PrintControl();

    // --- Messaging (TfrmMain_IM.cpp) ---------------------------------------------------------
    // The heartbeat timer on or off, and the poll thread paused between passes or going on
    // (with the same partner, group and day); the planning runs call it around their work.
    void PauseIm(bool timerEnabled, bool paused) override;
    TImPage* ImPage() const { return im_; }
    TThreadQuery* ImThread() const { return imThread_.get(); }

    // Controls, named as the window names them.
    QTabWidget* pageMain = nullptr;      // TabMain "即办工作", tabIM_local "企业内部即时通信"
    QWidget* TabMain = nullptr;
    QWidget* tabIM_local = nullptr;
    QTreeWidget* tv1 = nullptr;          // the menu tree
    QTableWidget* stgdWklst = nullptr;   // the work list
    QTabWidget* pgcMDoc = nullptr;       // the hosted function forms; page 0 stays
    QWidget* TabTfrmMain = nullptr;      // "工作列表"
    QLabel* imgFlow = nullptr;           // the flow picture
    QToolBar* ToolBar1 = nullptr;
    QLineEdit* edit_subFormWidth = nullptr;
    QLineEdit* edtSubFormHigh = nullptr;
    QCheckBox* chk_IsMoreLine = nullptr;
    QComboBox* cbx_Languge = nullptr;    // hidden: the client always runs in GB2312
    QTimer* Timer2 = nullptr;            // the session timer
    QListWidget* lb_Menu_Ctrl = nullptr; // hidden: codes shown as closed functions
    QLabel* lblSession = nullptr;        // status bar: operator, department, computer, date

signals:
    // Ask the application to terminate.
    void programEnd();

public slots:
    void Timer2Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    void BuildBuiltInMenu();
    void SetWorkFolders();
    void SelectLanguageFiles();
    QString Caption() const;
    // The close handler: true when the window may close. forced: the program ends anyway,
    // no question is asked.
    bool FormClose(bool forced);
    // Quitting (TfrmMain_Quit.cpp): a tab (or without tabs a window) whose function must be
    // ended on its page refuses first (its message shown, it made current); then one question,
    // naming the windows with unsaved or unsubmitted work; then every tab and window closes,
    // that work dropped.
    // OpenKitForms: the forms of the functions and the kit windows they opened.
    bool QuitRefusedByTab();
    bool AskToQuit();
    bool CloseTabsToQuit();
    // The windows whose work the quit drops; `kept` gets those that keep it as they close
    // (a close that saves), each with what happens to it.
    QStringList WindowsWithUnsavedWork(QStringList* kept) const;
    QList<ui::KitForm*> OpenKitForms() const;
    void SaveUserList();
    void EndProgram();

    std::unique_ptr<TMenuTreeBuilder> NewTreeBuilder();
    void AddMenuNode(QTreeWidgetItem* parent, const MenuNode& node);
    void SetNodeImage(QTreeWidgetItem* node, int image);
    void ShowFlowPicture(const QString& code);
    void UpdateCommandAvailability();
    // A function that cannot be opened yet: a hint in the status bar.
    void HintNotYetAvailable(const QString& caption);
    void ShowDbError(const QString& what, const QString& error);

    QWidget* NewTabPage(const QString& className, const QString& helpKeyword);
    void PlaceOnTab(QWidget* page, QWidget* widget, const QString& className, int width, int height, int mode);
    bool OpenTab(const FormEntry& form, const QString& className, const QString& code, int width, int height,
                 int mode);
    bool OpenWindow(const FormEntry& form, const QString& className, bool sized, int width, int height);
    void PrepareWindow(QWidget* form, const QString& helpKeyword);
    int TabIndexOf(const QString& className) const;
    static QWidget* HostedForm(QWidget* page);
    // The name a function's form is hosted under (its instance, its tab "Tab" + name): the class,
    // or for a further code of a class the class and the code.
    static QString InstanceKey(const QString& className, const QString& code);
    // The close guard of the tab at index, as it stands for the form it holds: an order entry or
    // MRP生成 opened without the edit right cannot end its work and closes as any tab.
    TabCloseGuard CloseGuardOfTab(int index, int orderInput) const;
    // Frees every tab after the first whose form has gone.
    void RemoveEmptyTabs();
    void UpdateTabCloseButtons(int current);

    void BuildWorkListGrid(QWidget* parent);
    void BuildImPage(QWidget* smallHost);
    void StartIm();
    void StopIm();
    // BuildWorkList with a database error logged and taken as not built.
    bool RebuildWorkList();

    TdmUpdata& dm_;
    const FormRegistry* registry_ = nullptr;
    TfrmPrnRMCtrlComp* printControl_ = nullptr;
    QPointer<TfrmExportSelectOption> exportDialog_;
    FunctionRights rights_;
    QString functionCaption_;
    QHash<QString, QPointer<QWidget>> instances_; // form class -> its one instance
    int previousTab_ = 0;
    TLoginOptions loginOptions_;
    TClientIni ini_;
    TSessionCheck session_;
    std::function<bool()> buildWorkList_;
    int workListFailures_ = 0;
    bool ready_ = false;
    bool shown_ = false;
    bool ending_ = false;
    bool closed_ = false;
    QSize savedScreen_;
    TImPage* im_ = nullptr;
    std::unique_ptr<TThreadQuery> imThread_;
};

} // namespace tarn
