// The server window offscreen: its captions, the on-line list following the sessions, the
// connection tab and closing to the tray.
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/os/IniFile.h"
#include "server/TAppServerState.h"
#include "server/TServerMain.h"
#include "server/TfrmMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace tarn::test {
namespace {

// Needs no database: the state is built on an INI path in a temporary directory, and the tests
// drive the window by calling its handlers directly.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the state and the server are built, so that their settings go to the test's
        // directory. The variable belongs to the whole process, which is why TearDown has to
        // restore it.
        qputenv("TARN_SETTINGS_DIR", dir.path().toLocal8Bit());
        state = std::make_shared<TAppServerState>(TServerSettings(dir.filePath(QStringLiteral("Tarn_AppServer.INI"))));
        main = std::make_unique<TServerMain>(state, op, dir.path());
    }
    void TearDown() override
    {
        // The window goes first, while the test's settings directory is still in force.
        window.reset();
        test::RestoreSettingsDir();
    }
    // The signal is connected before FormCreate and show, so that no end of the program is missed.
    // The tray argument decides whether a first close hides the window or ends the program.
    void Open(bool tray = false)
    {
        window = std::make_unique<TfrmMain>(*main, op, tray);
        QObject::connect(window.get(), &TfrmMain::programEnd, [this] { ++ended; });
        window->FormCreate();
        window->show();
    }
    QStringList ListLines() const
    {
        QStringList lines;
        for (int i = 0; i < window->ListBox1->count(); ++i)
            lines << window->ListBox1->item(i)->text();
        return lines;
    }

    QTemporaryDir dir;
    ScriptedOperator op;
    std::shared_ptr<TAppServerState> state;
    std::unique_ptr<TServerMain> main;
    // Declared after the server and the operator it refers to, so it is destroyed before them.
    std::unique_ptr<TfrmMain> window;
    // Not reset by Open, so it counts over all windows of one test.
    int ended = 0;
};

TEST_F(Window, CaptionsAndStartState)
{
    Open();
    QTabWidget* tabs = window->PageControl1;
    ASSERT_EQ(3, tabs->count());
    EXPECT_EQ(QTabWidget::South, tabs->tabPosition());
    EXPECT_EQ(QStringLiteral("在线客户:"), tabs->tabText(0));
    EXPECT_EQ(QStringLiteral("更新设置"), tabs->tabText(1));
    EXPECT_EQ(QStringLiteral("连接配置"), tabs->tabText(2));
    EXPECT_EQ(0, tabs->currentIndex());
    EXPECT_FALSE(tabs->isTabVisible(2)); // configuration imported: the connection tab stays hidden
    EXPECT_FALSE(window->btnDownLoad->isEnabled());
    EXPECT_EQ(QStringLiteral("立即下载并更新"), window->btnDownLoad->text());
    EXPECT_EQ(QStringLiteral("自动下载并更新TarnERP系统"), window->ckbAuto->text());
    EXPECT_EQ(QStringLiteral("使用全部功能"), window->rdbtn_TarnTongYong->text());
    EXPECT_TRUE(window->rdbtn_TarnTongYong->isChecked());
    // Only the date part of the starting value 2014-12-20 00:00:00 is shown.
    EXPECT_EQ(QStringLiteral("2014-12-20"), window->edtLastUpTime->text());
    EXPECT_EQ(QStringLiteral("配置"), window->BitBtn1->text());
    EXPECT_TRUE(window->memoHelp->toPlainText().startsWith(QStringLiteral("升级方法：")));
    EXPECT_EQ(dir.path() + u'/', window->edtFilePsn->text());
    const QList<QAction*> menus = window->menuBar()->actions();
    // Must be fatal, since the next lines index the first menu.
    ASSERT_EQ(1, menus.size());
    EXPECT_EQ(QStringLiteral("系统维护"), menus[0]->text());
    EXPECT_EQ(QStringLiteral("重新建立连接信息"), menus[0]->menu()->actions().value(0)->text());
}

TEST_F(Window, OnlineListFollowsTheSessions)
{
    Open();
    const QString a = QStringLiteral("zhangsan    在   2025-03-10 08:00:00 登陆系统,   计算机是:PC-A");
    const QString b = QStringLiteral("lisi    在   2025-03-10 08:01:00 登陆系统,   计算机是:PC-B");
    // Sessions add their lines on their own threads.
    std::thread([&] { state->addOnlineLine(a); state->addOnlineLine(b); }).join();
    // Changes made on another thread reach the list only when this thread's event loop runs;
    // without this call the list would still show the old lines.
    QCoreApplication::processEvents();
    EXPECT_EQ((QStringList{a, b}), ListLines());
    std::thread([&] { state->removeOnlineLine(a); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(QStringList{b}, ListLines());
    // A window opened later shows the lines there are.
    window.reset();
    // The lines live in the state, which outlasts the window, so a new window can fill its list
    // from there.
    Open();
    EXPECT_EQ(QStringList{b}, ListLines());
}

// The state already exists from SetUp when the empty server name is written, so the test relies on
// the file being read as the window opens.
TEST_F(Window, NoConfigurationShowsTheConnectionTab)
{
    os::IniFile ini(dir.filePath(QStringLiteral("Tarn_AppServer.INI")));
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("ServerNAME"), QString());
    ASSERT_TRUE(ini.save());
    Open();
    EXPECT_EQ(QStringList{QStringLiteral("配置文件不正确，请手工配置")}, op.texts());
    EXPECT_TRUE(window->PageControl1->isTabVisible(2));
}

TEST_F(Window, RebuildConnectionSettingsFillsAndShowsTheTab)
{
    Open();
    window->N4Click();
    EXPECT_TRUE(window->PageControl1->isTabVisible(2));
    EXPECT_EQ(window->tabSetDb, window->PageControl1->currentWidget());
    EXPECT_EQ(QStringLiteral("SERVER"), window->edtServerName->text());
}

// The error is raised on a session's thread and shown to the operator only once this thread has
// processed its events.
TEST_F(Window, SessionErrorsReachTheOperator)
{
    Open();
    std::thread([&] { state->reportError(QStringLiteral("错误，不能与服务器建立连接！请检查配置参数，并确定数据库服务器已经运行")); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(QStringLiteral("错误，不能与服务器建立连接！请检查配置参数，并确定数据库服务器已经运行"), op.lastText());
}

// Hiding happens once per window: after it has been brought back, the next close ends the program
// even with a tray.
TEST_F(Window, FirstCloseHidesToTheTraySecondEnds)
{
    Open(true);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(0, ended);
    window->TarnERP1Click();
    EXPECT_TRUE(window->isVisible());
    window->close();
    EXPECT_EQ(1, ended);
}

// The menu's exit ends the program at once, without the hiding that a first close would do. The
// second window has no tray, so its first close ends it too and takes the count from 1 to 2.
TEST_F(Window, ExitFromTheTrayMenuOrWithoutTrayEnds)
{
    Open(true);
    window->N7Click();
    EXPECT_EQ(1, ended);
    window.reset();
    Open(false);
    window->ckbAuto->setChecked(true);
    window->close();
    EXPECT_EQ(2, ended);
    // The ticked box must have reached the settings by the time the window has closed, stored as
    // Y.
    EXPECT_EQ(QStringLiteral("Y"), state->settings().ReadRegString(QStringLiteral("IsAUTOUp")));
}

} // namespace
} // namespace tarn::test
