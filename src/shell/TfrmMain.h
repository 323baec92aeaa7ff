// The client's main window: its creation (INI file, language, the modal login, the set-up
// after login), its first showing (the version check), the session timer and its close
// (the end of the session and the INI file written back).
//
// The menu tree, the work list and the menu-code dispatcher fill the places named below
// (tv1, stgdWklst, pgcMDoc) in their own change; the window holds no function of its own yet.
#pragma once
#include "shell/TClientIni.h"
#include "shell/TLoginService.h"
#include "shell/TSessionCheck.h"
#include <QMainWindow>
#include <QSize>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace tarn {

class TdmUpdata;

class TfrmMain : public QMainWindow {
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

    // The work-list build of the work list (true when built); the session timer runs it
    // after the heartbeat.
    void SetWorkListBuilder(std::function<bool()> build) { buildWorkList_ = std::move(build); }

    // Switching the display mode has no counterpart here: nothing changes, false.
    bool SetDisplayMode(int width, int height);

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

signals:
    // Ask the application to terminate.
    void programEnd();

public slots:
    void Timer2Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void SetWorkFolders();
    void SelectLanguageFiles();
    void PostLoginSetup();
    QString Caption() const;
    // The close handler: true when the window may close. forced: the program ends anyway,
    // no question is asked.
    bool FormClose(bool forced);
    // The guard of a hosted function form: its own close decides.
    bool pgcMDocClose(int index);
    void SaveUserList();
    void EndProgram();

    TdmUpdata& dm_;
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
};

} // namespace tarn
