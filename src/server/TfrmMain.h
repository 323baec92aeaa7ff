// The server window: on-line list, update settings and connection configuration, shown
// from the system tray. A thin layer over TServerMain.
#pragma once
#include "platform/os/Operator.h"
#include <QMainWindow>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSystemTrayIcon;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tarn {

class TServerMain;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // useTray: the window lives in the system tray (closing it first only hides it).
    // `op` shows what the sessions report.
    TfrmMain(TServerMain& main, Operator& op, bool useTray, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Runs the start-up of the window (configuration, tray icon).
    void FormCreate();

    // Widgets, named as the window's components.
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabOnline = nullptr;
    QWidget* tabUpdate = nullptr;
    QWidget* tabSetDb = nullptr;
    QListWidget* ListBox1 = nullptr;
    QCheckBox* ckbAuto = nullptr;
    QSpinBox* edtRunHour = nullptr;
    QRadioButton* rdbtn_TarnTongYong = nullptr;
    QRadioButton* rdb_Machina = nullptr;
    QLineEdit* edtLastUpTime = nullptr;
    QPushButton* btnDownLoad = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPlainTextEdit* memoHelp = nullptr;
    QLineEdit* edtFilePsn = nullptr;
    QLineEdit* edtServerName = nullptr;
    QLineEdit* edtSqlName = nullptr;
    QLineEdit* edtSaPw = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;

    bool exitRequested() const { return exitRequested_; }

signals:
    // The window closed for good: the program ends.
    void programEnd();

public slots:
    void TarnERP1Click(); // tray: open the window
    void N7Click();       // tray: exit
    void N4Click();       // menu: rebuild the connection settings

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildOnlineTab();
    void BuildUpdateTab();
    void BuildConfigTab();
    void ShowConfigTab(bool activate);
    void HideConfigTab();
    void LoadUpdateTab();
    void StoreUpdateTab();

    TServerMain& main_;
    bool useTray_;
    Operator& op_;
    bool exitRequested_ = false;
};

} // namespace tarn
