// The client program offscreen: one instance per computer, the login dialog driven as an
// operator would, the main window after a direct login and after a login through the real
// application server, the version check, the session timer and the close.
#include "ShellFixture.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "shared/TLanguageFile.h"
#include "shell/TClientProgram.h"
#include "platform/ui/TfmForm.h"
#include "shell/TfrmLogin.h"
#include "shell/TfrmMain.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace tarn;

namespace {

// Runs the whole client inside the test process. Operator must be called before Start, because
// Start shows the login dialog and returns only once the login has been decided. INI presets have
// to be written before Start too.
class Program : public test::ShellTest {
protected:
    void SetUp() override
    {
        test::ShellTest::SetUp();
        // After a skip in the base SetUp there is nothing to prepare.
        if (IsSkipped())
            return;
        // QFile::copy does not create directories, so Report has to exist before the message file
        // is copied into it.
        QDir(ProgramDir()).mkpath(QStringLiteral("Report"));
        QFile::copy(qEnvironmentVariable("TARN_SOURCE_DIR") + QStringLiteral("/resources/Report/sys_Message.ini"),
                    QDir(ProgramDir()).filePath(QStringLiteral("Report/sys_Message.ini")));
    }
    void TearDown() override
    {
        // The hook is static and outlives the test, while the one set by Operator holds a pointer
        // to this fixture. It has to go before the fixture does.
        TfrmLogin::SetShowHook({});
        // The client is destroyed first, while a server it may be connected to is still running
        // and the base fixture is still in place.
        program.reset();
        for (auto& p : processes)
            if (p->state() != QProcess::NotRunning) {
                // The server gets five seconds to end by itself and is killed after that. kill()
                // does not wait, so the second wait lets the process really finish before its
                // QProcess is deleted.
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        processes.clear();
        test::ShellTest::TearDown();
    }
    // The operator fills in the dialog and clicks OK (or CANCEL); a dialog that stays open
    // after OK is cancelled, so that a refusal cannot hang the test.
    void Operator(const QString& name, const QString& password, bool cancel = false)
    {
        // Name and password are captured by value because the hook runs later, when Operator has
        // already returned.
        TfrmLogin::SetShowHook([this, name, password, cancel](TfrmLogin& dialog) {
            // Read before anything is typed, so this is the port the dialog itself offered.
            shownPort = dialog.edtPort->text();
            // The zero timer puts the clicks off until an event loop runs, after the hook has
            // returned. With the dialog as context object, the call is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, &dialog, [&dialog, name, password, cancel] {
                if (cancel) {
                    dialog.BitBtn2->click();
                    return;
                }
                dialog.eUserName->setEditText(name);
                dialog.Edit1->setText(password);
                dialog.BitBtn1->click();
                if (dialog.isVisible())
                    dialog.reject();
            });
        });
    }
    TClientProgram::State Start(const QString& server, const QString& database)
    {
        TClientOptions options;
        options.server = server;
        options.database = database;
        options.programDir = ProgramDir();
        program = std::make_unique<TClientProgram>(op, options);
        return program->Start();
    }
    TClientProgram::State StartDirect()
    {
        // The options name a server on closedPort and also the test database, so a login here can
        // succeed only directly. The server tests pass an empty database instead.
        return Start(QStringLiteral("127.0.0.1:%1").arg(closedPort), db->params().url());
    }
    // Valid only after Start has created the program. The tests also use it after a start that
    // returned Ended, to look at the session it left.
    TGlobalParams& Session() { return program->DataModule()->GlobalParams(); }
    void PresetIni(const char* section, const char* key, const char* value)
    {
        // Written through a separate object and saved at once, so the program finds the value when
        // it opens the file.
        TClientIni file(IniPath());
        file.WriteString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(value));
        file.Save();
    }
    QString Column(const QString& sql, const QVariantList& values = {})
    {
        // An END_TIME of NULL reads as an empty text, which is how the tests tell an open session
        // from an ended one.
        return conn->scalar(sql, values).toString().trimmed();
    }

    std::unique_ptr<TClientProgram> program;
    std::vector<std::unique_ptr<QProcess>> processes;
    QString shownPort;
};

TEST_F(Program, LoginDialogOffscreen)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetUseAppServer(true);
    PresetIni("APPServer", "SckPort", "21a");
    // Opened again so that the dialog works with the file that now holds the preset port "21a".
    ini = std::make_unique<TClientIni>(IniPath());
    TfrmLogin dialog(*dm, *ini, DirectOptions());
    EXPECT_EQ(QStringLiteral("211"), dialog.edtPort->text());
    EXPECT_EQ(QStringLiteral("admin"), dialog.eUserName->itemText(0));
    EXPECT_TRUE(dialog.chk_Mdoc->isChecked());
    // The box is clear although UseAppServer was set to true above.
    EXPECT_FALSE(dialog.chk_Cnttype->isChecked());
    EXPECT_TRUE(dialog.Rescaled());
    // show() returns at once, unlike exec(), so the test can click and check step by step.
    dialog.show();

    dialog.cbbApp->setEditText(QStringLiteral("127.0.0.1"));
    dialog.edtPort->setText(QStringLiteral("%1").arg(closedPort));
    dialog.eUserName->setEditText(QStringLiteral("zhangsan"));
    dialog.Edit1->setText(QStringLiteral("wrong"));
    // Answers the question after the wrong password with "yes", which keeps the dialog open for
    // the second try.
    op.answerConfirm(true);
    dialog.BitBtn1->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(1, dialog.Service().Failures());

    dialog.Edit1->setText(QStringLiteral("1234"));
    // The same dialog and service go on after the refusal: one failure does not stop a correct
    // login from being accepted.
    dialog.BitBtn1->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ(2, dm->GlobalParams().GetUserID());
    EXPECT_GT(dm->GlobalParams().GetLoginLogID(), 0);
    EXPECT_EQ(QStringLiteral("zhangsan"), dm->GlobalParams().GetUserName());
}

TEST_F(Program, LoginDialogFitsALargerScreen)
{
    TfmForm::SetScreenSizeOverride(QSize(1920, 1080));
    TfrmLogin dialog(*dm, *ini, DirectOptions());
    // The override is static, so it is taken back as soon as the dialog has been built and does
    // not affect later forms.
    TfmForm::SetScreenSizeOverride(QSize());
    EXPECT_TRUE(dialog.Rescaled());
    // The factor is 1920 / 1366 = 1.40556 across: 470 gives 660.6, rounded to 661. Downwards 330
    // gives about 464.
    EXPECT_EQ(QSize(661, 464), dialog.size()); // 470 x 330 from the 1366 x 768 layout
    // The maximum size equals the scaled size, so the dialog cannot be made larger.
    EXPECT_EQ(dialog.size(), dialog.maximumSize());
    EXPECT_EQ(495, dialog.BitBtn2->x()); // 352 x 1.40556
    EXPECT_LT(dialog.BitBtn2->geometry().right(), dialog.width());
}

TEST_F(Program, CancellingTheLoginEndsWithoutWritingTheIniFile)
{
    TARN_REQUIRE_DB();
    Operator({}, {}, true);
    EXPECT_EQ(TClientProgram::State::Ended, StartDirect());
    EXPECT_FALSE(QFile::exists(IniPath()));
    // The data module can still be read after the cancelled start, and it holds no session.
    EXPECT_EQ(0, Session().GetLoginLogID());
    EXPECT_TRUE(program->MainWindow()->ProgramEnding());
}

TEST_F(Program, ASecondStartShowsTheMessageAndEnds)
{
    // The test itself takes the lock under the program's own instance name, so the start below
    // finds it already held.
    os::SingleInstance running(QString::fromUtf8(TClientProgram::InstanceName));
    ASSERT_TRUE(running.tryAcquire());
    // A login dialog at this point would be an error, so the hook reports one instead of driving
    // it.
    TfrmLogin::SetShowHook([](TfrmLogin&) { ADD_FAILURE() << "no login dialog on a second start"; });
    TClientOptions options;
    options.programDir = ProgramDir();
    TClientProgram second(op, options);
    EXPECT_EQ(TClientProgram::State::AlreadyRunning, second.Start());
    ASSERT_EQ(1, int(op.shown().size()));
    EXPECT_EQ(QStringLiteral("程序已经运行！"), op.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Tarn软件"), op.shown()[0].caption);
    // The second start ends before a main window is built.
    EXPECT_EQ(nullptr, second.MainWindow());
}

TEST_F(Program, DirectLoginReachesTheMainWindowAndTheCloseWritesTheIniFile)
{
    TARN_REQUIRE_DB();
    // The bad width must show as 860 in the window and be written back as 860 when it closes.
    PresetIni("USERINFO", "subWidth", "abc");
    // The saved language is BIG5, yet the session and the message file below are expected to use
    // GB2312.
    PresetIni("LANGUGE", "curLanguge", "BIG5");
    PresetIni("USERINFO", "USEAPP", "0");
    Operator(QStringLiteral("zhangsan"), QStringLiteral("1234"));
    ASSERT_EQ(TClientProgram::State::Running, StartDirect()) << op.texts().join(u'|').toStdString();
    TfrmMain& main = *program->MainWindow();
    // The operator has no rights rows, so each work list fails and a second failure ends the
    // program: on a slow machine the session timer's own tick may already have come, and the
    // tick below would then end it. The timer is stopped and the list taken as built.
    main.Timer2->stop();
    main.SetWorkListBuilder([] { return true; });
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.Ready());
    // The dialog offered the port from the server option.
    EXPECT_EQ(QString::number(closedPort), shownPort);
    EXPECT_EQ(QStringLiteral("860"), main.edit_subFormWidth->text());
    EXPECT_EQ(QStringLiteral("580"), main.edtSubFormHigh->text());
    EXPECT_EQ(QStringLiteral("GB2312"), Session().GetUiLanguage());
    EXPECT_TRUE(program->DataModule()->LanguageFile().MessageFile().endsWith(QStringLiteral("GB2312/sys_Message.ini")));
    EXPECT_EQ(2, Session().GetUserID());
    EXPECT_EQ(QStringLiteral("101"), Session().GetDeptCode());
    EXPECT_EQ(os::computerName(), Session().GetComputerName());
    EXPECT_TRUE(main.windowTitle().contains(QStringLiteral("zhangsan")));
    EXPECT_EQ(QStringLiteral("多行显示(选)"), main.chk_IsMoreLine->text());
    // Kept in a local variable because the session row is looked up again after the window has
    // closed.
    const int loginId = Session().GetLoginLogID();
    ASSERT_GT(loginId, 0);

    // The session timer's one tick: the heartbeat of this computer.
    main.Timer2Timer();
    EXPECT_EQ(os::computerName(), Column(QStringLiteral("SELECT loginPC FROM Detail WHERE ID = 2")));

    // Closing: answered No, nothing happens; Yes ends the session and writes the INI file.
    const QDateTime iniTime = QFileInfo(IniPath()).lastModified();
    op.answerConfirm(false);
    // close() returns false when the window refuses to close. The session row must then still have
    // no end time.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(QString(), Column(QStringLiteral("SELECT END_TIME FROM LoginLog WHERE ID = ?"), {loginId}));

    // A spy counts only signals sent after it was created, so it has to exist before the close
    // that succeeds.
    QSignalSpy end(&main, &TfrmMain::programEnd);
    // Changed in the window only; the INI file gets 600 through the close.
    main.edtSubFormHigh->setText(QStringLiteral("600"));
    op.answerConfirm(true);
    EXPECT_TRUE(main.close());
    EXPECT_EQ(1, end.count());
    EXPECT_NE(QString(), Column(QStringLiteral("SELECT END_TIME FROM LoginLog WHERE ID = ?"), {loginId}));
    // Exactly one row: the refused close must not have logged an exit as well.
    EXPECT_EQ(1, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = ? AND COMMENT LIKE ?"),
                              {loginId, QStringLiteral("退出系统%")})
                     .toInt());
    const TClientIni written(IniPath());
    EXPECT_EQ(QStringLiteral("860"), written.ReadString(QStringLiteral("USERINFO"), QStringLiteral("subWidth")));
    EXPECT_EQ(QStringLiteral("600"), written.ReadString(QStringLiteral("USERINFO"), QStringLiteral("subHigh")));
    EXPECT_EQ(QStringLiteral("0"), written.ReadString(QStringLiteral("USERINFO"), QStringLiteral("CHGESCREEN")));
    EXPECT_EQ((QStringList{"admin", "lisi", "zhangsan"}), written.ReadUserList());
    // Equal times are accepted, because both writes can fall within the file system's time
    // resolution.
    EXPECT_GE(QFileInfo(IniPath()).lastModified(), iniTime);
}

TEST_F(Program, AClientOfAnotherVersionEndsAndClosesItsSession)
{
    TARN_REQUIRE_DB();
    // Publishes a version that the client does not have, which makes the version check fail after
    // the login.
    conn->exec(QStringLiteral("UPDATE syscode_publish SET sysTag = '0.9.0' WHERE id = 613001"));
    Operator(QStringLiteral("lisi"), QStringLiteral("1234"));
    EXPECT_EQ(TClientProgram::State::Ended, StartDirect());
    EXPECT_TRUE(op.lastText().startsWith(Msg("frmMain", "err003"))) << op.lastText().toStdString();
    // Every text starts with an empty one, so the check above would prove nothing if err003 had no
    // text.
    EXPECT_FALSE(Msg("frmMain", "err003").isEmpty());
    const int loginId = Session().GetLoginLogID();
    // The version check comes after the login, so a session row already exists and must get its
    // end time although the main program never ran.
    ASSERT_GT(loginId, 0);
    EXPECT_NE(QString(), Column(QStringLiteral("SELECT END_TIME FROM LoginLog WHERE ID = ?"), {loginId}));
}

#ifdef TARN_APPSERVER_PATH

class ThroughServer : public Program {
protected:
    // The real application server on a free loopback port; its port, 0 when it did not start.
    quint16 StartServer()
    {
        QDir(dir.path()).mkpath(QStringLiteral("server/lock"));
        QDir(dir.path()).mkpath(QStringLiteral("server/prog"));
        auto* p = new QProcess;
        // Handed to the fixture before it starts, so TearDown stops the server even if the test
        // breaks off early.
        processes.emplace_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), ServerDir("lock"));
        env.insert(QStringLiteral("TARN_PROGRAM_DIR"), ServerDir("prog"));
        // The server must not inherit the settings directory of the test process; it gets its own
        // directory through --config-dir.
        env.remove(QStringLiteral("TARN_SETTINGS_DIR"));
        p->setProcessEnvironment(env);
        // Port 0 lets the system choose a free port. The number actually used is known only from
        // the server's output.
        p->start(QStringLiteral(TARN_APPSERVER_PATH),
                 {QStringLiteral("--headless"), QStringLiteral("--db"), db->params().url(), QStringLiteral("--port"),
                  QStringLiteral("0"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("--config-dir"), ServerDir("config")});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            if (p->canReadLine()) {
                const QString line = QString::fromUtf8(p->readLine()).trimmed();
                if (line.startsWith(QLatin1String("Tarn_AppServer listening on ")))
                    return quint16(line.section(u':', -1).toUInt());
                continue;
            }
            // A server that has ended will not report a port any more, so the loop does not wait
            // out the 30 seconds.
            if (p->state() == QProcess::NotRunning)
                break;
            p->waitForReadyRead(200);
        }
        // Adds what the server wrote to its error output. The callers still have to stop on the
        // returned 0.
        ADD_FAILURE() << p->readAllStandardError().toStdString();
        return 0;
    }
    QString ServerDir(const char* sub) const { return dir.filePath(QStringLiteral("server/") + QString::fromLatin1(sub)); }
};

TEST_F(ThroughServer, LoginThroughTheServerReachesTheMainWindow)
{
    TARN_REQUIRE_DB();
    const quint16 port = StartServer();
    ASSERT_NE(0, port);
    Operator(QStringLiteral("zhangsan"), QStringLiteral("1234"));
    // The empty database option leaves no direct way in, so reaching the main window means the
    // server carried out the login.
    ASSERT_EQ(TClientProgram::State::Running, Start(QStringLiteral("127.0.0.1:%1").arg(port), QString()))
        << op.texts().join(u'|').toStdString();
    EXPECT_TRUE(program->MainWindow()->isVisible());
    EXPECT_TRUE(Session().GetUseAppServer());
    EXPECT_EQ(2, Session().GetUserID());
    const int loginId = Session().GetLoginLogID();
    ASSERT_GT(loginId, 0);
    // The server opened the session row and stamped the operator's computer.
    EXPECT_EQ(os::computerName(), Column(QStringLiteral("SELECT COMPUTER_NAME FROM LoginLog WHERE ID = ?"), {loginId}));
    EXPECT_EQ(os::computerName(), Column(QStringLiteral("SELECT loginPC FROM Detail WHERE ID = 2")));
    // The client was started without a database, but its connection must describe the same one the
    // server was given.
    EXPECT_EQ(db->params().describe(), program->DataModule()->Data_01().params().describe());
    const TClientIni written(IniPath());
    EXPECT_EQ(QStringLiteral("1"), written.ReadString(QStringLiteral("USERINFO"), QStringLiteral("USEAPP")));
    EXPECT_EQ(QString::number(port), written.ReadString(QStringLiteral("APPServer"), QStringLiteral("SckPort")));
}

TEST_F(ThroughServer, AnotherPublishedVersionIsInstalledFromThatServer)
{
    TARN_REQUIRE_DB();
    // 14 bytes repeated 5000 times make 70000 bytes, more than fits into a single 64 KiB block.
    const QByteArray package = QByteArray("Brisken 9.9.9 ").repeated(5000);
    {
        // StartServer creates this directory too, but only later, and the package has to lie there
        // first. The enclosing block closes the file, so its content is written out before the
        // server starts.
        QDir(dir.path()).mkpath(QStringLiteral("server/prog"));
        QFile f(ServerDir("prog") + QStringLiteral("/Brisken.rar"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(package);
    }
    ASSERT_TRUE(QFile::link(QStringLiteral(QUELLAN_PATH), QDir(ProgramDir()).filePath(QStringLiteral("quellan"))));
    // The published row names the new version and the SHA-256 of the package as hex text, so it
    // must match the bytes written above.
    conn->exec(QStringLiteral("UPDATE Tarnsys_state SET strInfo = '9.9.9', COMMENT = ? WHERE id = 9901"),
               {QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())});
    // A receiver port of this test's own (tests run side by side).
    PresetIni("CLIENT", "IpPortREV", QByteArray::number(test::FreeLoopbackPort()).constData());
    const quint16 port = StartServer();
    ASSERT_NE(0, port);
    Operator(QStringLiteral("zhangsan"), QStringLiteral("1234"));
    // The client ends instead of showing its main window, but it has already noted version 9.9.9
    // in the INI file.
    EXPECT_EQ(TClientProgram::State::Ended, Start(QStringLiteral("127.0.0.1:%1").arg(port), QString()));
    EXPECT_EQ(QStringLiteral("9.9.9"), TClientIni(IniPath()).ReadString(QStringLiteral("CLIENT"), QStringLiteral("VERSION")));
    // The session that existed was ended properly.
    EXPECT_NE(QString(), Column(QStringLiteral("SELECT END_TIME FROM LoginLog WHERE ID = ?"), {Session().GetLoginLogID()}));

    const QString installed = QDir(ProgramDir()).filePath(QStringLiteral("Brisken.rar"));
    QElapsedTimer t;
    t.start();
    // The installation may still be running when Start returns, so the test looks for the file for
    // up to 30 seconds. It reads the file as soon as the name exists, so the package must be
    // complete when it appears under that name.
    while (t.elapsed() < 30000 && !QFile::exists(installed))
        QThread::msleep(100);
    QFile f(installed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(package, f.readAll());
}

#endif

} // namespace
