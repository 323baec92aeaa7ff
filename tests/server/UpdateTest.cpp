// The update download against a stand-in update site: what is fetched, what is kept
// (only packages whose SHA-256 is the published one), the version rows, and when the
// timer and the button run it.
#include "HttpStub.h"
#include "ScriptedOperator.h"
#include "ServerFixture.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "server/TServerMain.h"
#include "server/TUpdateRun.h"
#include "shared/Cipher.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

// Gives 64 lower-case hex digits, the form the COMMENT column is expected to hold for an accepted
// package.
QString ContentSha(const QByteArray& content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

QByteArray Info(const QString& canUpdate, const QString& client, const QString& server, const QString& tools,
                const QString& extra = {})
{
    return QStringLiteral("[APPINFO]\nCanUpdate=%1\nCLIENT= %2 \nSERVER=%3\nTarnTOOLS=%4\n%5")
        .arg(canUpdate, client, server, tools, extra)
        .toUtf8();
}

class Update : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it uses a fixture that was not set up.
        if (IsSkipped())
            return;
        folder = dir.filePath(QStringLiteral("prog"));
        QDir().mkpath(folder);
        os::SettingsStore(QStringLiteral("Tarn_AppServer")).setValue(QStringLiteral("Update"), QStringLiteral("SiteUrl"),
                                                                    site.base().toString());
        main = std::make_unique<TServerMain>(state, op, folder);
        // The lambda reads the member at each call, so a test that moves now also moves the
        // server's time.
        main->setClock([this] { return now; });
        ASSERT_TRUE(main->FormCreate());
        ASSERT_TRUE(main->ConnectConfigDb());
    }

    // Row 9901 holds the version of the client, 9902 of the server program and 9903 of the tools.
    // The tests rely on all three starting at 1.0.0.
    QString Version(int id) { return conn->scalar(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = ?"), {id}).toString(); }
    bool Exists(const QString& name) { return QFile::exists(QDir(folder).filePath(name)); }
    // A file that cannot be opened gives the same empty result as an empty file, so absence has to
    // be tested with Exists.
    QByteArray Content(const QString& name)
    {
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    HttpStub site;
    ScriptedOperator op;
    QString folder;
    // The hour matters as well as the date: the timer test sets its run hour to 22 and then 23
    // around this 23:05.
    QDateTime now{QDate(2025, 3, 10), QTime(23, 5)};
    // Declared last and so destroyed first, while the operator and the clock value it refers to
    // still exist.
    std::unique_ptr<TServerMain> main;
};

// All three versions on offer are newer than the stored 1.0.0, so CanUpdate=N is the only thing
// that holds the packages back.
TEST_F(Update, WithoutPermissionOnlyTheInformationIsFetchedButTheDateIsRecorded)
{
    site.put(QStringLiteral("AutoUpInfo.rar"), Info(QStringLiteral("N"), QStringLiteral("2.0"), QStringLiteral("2.0"), QStringLiteral("2.0")));
    site.put(QStringLiteral("Brisken.rar"), "client");
    main->DownloadUpdates();
    // Comparing the whole list also shows that Brisken.rar, though on offer, was not asked for.
    EXPECT_EQ(QStringList{QStringLiteral("AutoUpInfo.rar")}, site.names());
    EXPECT_EQ(now, main->lastUpdate());
    EXPECT_EQ(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), state->settings().ReadRegString(QStringLiteral("DLASTTIME")));
    EXPECT_FALSE(Exists(QStringLiteral("TarnUpInfo.ini")));
    EXPECT_FALSE(main->downloadEnabled());
    EXPECT_EQ(QStringLiteral("1.0.0"), Version(9901));
}

TEST_F(Update, EqualVersionsFetchNothingMore)
{
    site.put(QStringLiteral("AutoUpInfo.rar"), Info(QStringLiteral("Y"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0")));
    main->DownloadUpdates();
    EXPECT_EQ(QStringList{QStringLiteral("AutoUpInfo.rar")}, site.names());
    EXPECT_TRUE(main->downloadEnabled());
}

// The SHA-256 is published in upper case here, while the row is expected to hold lower case, so
// the comparison must ignore case.
TEST_F(Update, ClientPackageIsKeptWhenItsShaIsThePublishedOne)
{
    const QByteArray package = "client package 1.0.1";
    site.put(QStringLiteral("AutoUpInfo.rar"), Info(QStringLiteral("Y"), QStringLiteral("1.0.1"), QStringLiteral("1.0.0"),
                                                    QStringLiteral("1.0.0"), QStringLiteral("CLIENT_SHA256=") + ContentSha(package).toUpper()));
    site.put(QStringLiteral("Brisken.rar"), package);
    main->DownloadUpdates();
    EXPECT_EQ((QStringList{QStringLiteral("AutoUpInfo.rar"), QStringLiteral("Brisken.rar")}), site.names());
    EXPECT_EQ(package, Content(QStringLiteral("Brisken.rar")));
    db::Query q = conn->query(QStringLiteral("SELECT strInfo, COMMENT, dateInfo FROM Tarnsys_state WHERE id = 9901"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(QStringLiteral("1.0.1"), q.text(QStringLiteral("strInfo")));
    EXPECT_EQ(ContentSha(package), q.text(QStringLiteral("COMMENT")));
    // An exact comparison works because the row is dated from the pinned clock and not from the
    // system's.
    EXPECT_EQ(now, q.dateTime(QStringLiteral("dateInfo")));
    EXPECT_EQ(QStringLiteral("1.0.0"), Version(9902));
    EXPECT_EQ(QStringLiteral("1.0.0"), Version(9903));
}

// Two cases: a hash of other content, and a key with no value. In both the package is fetched and
// then discarded, and the row stays at 1.0.0, so the same package is still due on the next pass of
// the loop.
TEST_F(Update, PackageWithAnotherOrNoPublishedShaIsRefused)
{
    for (const QString& published : {ContentSha("something else"), QString()}) {
        SCOPED_TRACE(published.toStdString());
        site.put(QStringLiteral("AutoUpInfo.rar"), Info(QStringLiteral("Y"), QStringLiteral("1.0.1"), QStringLiteral("1.0.0"),
                                                        QStringLiteral("1.0.0"), QStringLiteral("CLIENT_SHA256=") + published));
        site.put(QStringLiteral("Brisken.rar"), "tampered");
        main->DownloadUpdates();
        EXPECT_TRUE(site.names().contains(QStringLiteral("Brisken.rar")));
        EXPECT_FALSE(Exists(QStringLiteral("Brisken.rar")));
        // The bytes must not stay behind under the temporary .part name either.
        EXPECT_FALSE(Exists(QStringLiteral("Brisken.rar.part")));
        EXPECT_EQ(QStringLiteral("1.0.0"), Version(9901));
    }
}

// The date in memory is set before the fetch and the stored one only after it, so an exception in
// between leaves them different: now in memory, the starting 2014-12-20 in the settings.
TEST_F(Update, FailedInformationDownloadEndsTheRunBeforeRecordingTheDate)
{
    EXPECT_ANY_THROW(main->DownloadUpdates()); // the site has no information file
    EXPECT_EQ(now, main->lastUpdate());        // in memory the run counts all the same
    EXPECT_EQ(QStringLiteral("2014-12-20 00:00:00"), state->settings().ReadRegString(QStringLiteral("DLASTTIME")));
}

// The tools and the server program, driven directly so that nothing downloaded is run.
class UpdateRun : public Update {
protected:
    // Builds a new TUpdateRun on each call, so one run hands over to the next only through the
    // program folder and the version rows. The replaced startProgram notes the bare file name and
    // reports success without running anything.
    TUpdateOutcome Run()
    {
        TUpdateSite s(site.base());
        TUpdateRun run(*conn, s, folder, now);
        run.startProgram = [this](const QString& program) {
            started << QFileInfo(program).fileName();
            return true;
        };
        return run.Run();
    }
    // Grows over several runs; a test that checks a later run by itself clears it first.
    QStringList started;
};

// Tools and server are both offered at 2.0 against a stored 1.0.0, yet the first run takes only
// the tools. That sets row 9903 to 2.0, so the second run finds the tools equal and goes on to the
// server program.
TEST_F(UpdateRun, ToolsFirstThenTheServerOnALaterRun)
{
    const QByteArray tools = "#!/bin/sh\n", server = "server program";
    site.put(QStringLiteral("AutoUpInfo.rar"),
             Info(QStringLiteral("Y"), QStringLiteral("1.0.0"), QStringLiteral("2.0"), QStringLiteral("2.0"),
                  QStringLiteral("TarnTOOLS_SHA256=%1\nSERVER_SHA256=%2\n").arg(ContentSha(tools), ContentSha(server))));
    site.put(QStringLiteral("Tarntools.rar"), tools);
    site.put(QStringLiteral("Tarn_AppServer.rar"), server);

    TUpdateOutcome first = Run();
    EXPECT_EQ((QStringList{QStringLiteral("AutoUpInfo.rar"), QStringLiteral("Tarntools.rar")}), site.names());
    EXPECT_EQ(QStringList{QStringLiteral("Tarntools.exe")}, started);
    // The package is kept byte for byte under the .exe name; nothing is unpacked.
    EXPECT_EQ(tools, Content(QStringLiteral("Tarntools.exe")));
    EXPECT_EQ(QStringLiteral("2.0"), Version(9903));
    EXPECT_EQ(QStringLiteral("1.0.0"), Version(9902));
    EXPECT_FALSE(first.serverChanged);

    started.clear();
    // An empty file is enough, because the replaced startProgram only records its name.
    QFile morlenk(QDir(folder).filePath(QStringLiteral("Morlenk")));
    ASSERT_TRUE(morlenk.open(QIODevice::WriteOnly));
    morlenk.close();
    const TUpdateOutcome second = Run();
    EXPECT_TRUE(second.serverChanged);
    EXPECT_TRUE(second.replacerStarted);
    EXPECT_EQ(server, Content(QStringLiteral("Tarn_AppServer.new")));
    EXPECT_EQ(QStringList{QStringLiteral("Morlenk")}, started);
    EXPECT_EQ(QStringLiteral("2.0"), Version(9902));
}

// The published hash belongs to other content. The refused package is reported under the name it
// was fetched by, and row 9903 keeps 1.0.0, so the version is not taken as installed.
TEST_F(UpdateRun, RefusedToolsAreNeitherKeptNorStarted)
{
    site.put(QStringLiteral("AutoUpInfo.rar"),
             Info(QStringLiteral("Y"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0"), QStringLiteral("2.0"),
                  QStringLiteral("TarnTOOLS_SHA256=") + ContentSha("the real tools")));
    site.put(QStringLiteral("Tarntools.rar"), "#!/bin/sh\nrm -rf ~\n");
    const TUpdateOutcome outcome = Run();
    EXPECT_EQ(QStringList{QStringLiteral("Tarntools.rar")}, outcome.refused);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(Exists(QStringLiteral("Tarntools.exe")));
    EXPECT_EQ(QStringLiteral("1.0.0"), Version(9903));
}

// The published client version is the usual 1.0.0, so only the missing row makes the package due.
// The count of three shows that one row was added under the client's own id and the other two were
// left alone.
TEST_F(UpdateRun, MissingVersionRowIsCreatedForItsOwnPackage)
{
    conn->exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 9901"));
    const QByteArray package = "client";
    site.put(QStringLiteral("AutoUpInfo.rar"), Info(QStringLiteral("Y"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0"),
                                                    QStringLiteral("1.0.0"), QStringLiteral("CLIENT_SHA256=") + ContentSha(package)));
    site.put(QStringLiteral("Brisken.rar"), package);
    Run();
    EXPECT_EQ(QStringLiteral("1.0.0"), Version(9901));
    EXPECT_EQ(3, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM Tarnsys_state WHERE id IN (9901, 9902, 9903)")).toInt());
}

TEST_F(Update, TimerRunsTheUpdateAtTheRunHourOnceTenDaysHavePassed)
{
    site.put(QStringLiteral("AutoUpInfo.rar"), Info(QStringLiteral("N"), {}, {}, {}));
    main->setAutoUpdate(true);
    main->setRunHour(22);
    main->Timer1Timer(); // 23:05, not the run hour
    EXPECT_TRUE(site.names().isEmpty());
    EXPECT_TRUE(main->downloadEnabled());

    main->setRunHour(23);
    main->Timer1Timer(); // last run 2014-12-20: due
    EXPECT_EQ(QStringList{QStringLiteral("AutoUpInfo.rar")}, site.names());

    // addDays keeps the time at 23:05, so the run hour still matches and only the number of days
    // decides: 19 March is too early, 20 March, exactly ten days on, is due.
    now = now.addDays(9);
    main->Timer1Timer(); // nine days later: not yet
    EXPECT_EQ(1, site.names().size());
    now = now.addDays(1);
    main->Timer1Timer();
    EXPECT_EQ(2, site.names().size());

    // Thirty days on, both the hour and the interval would allow a run, so the switch alone
    // prevents it.
    main->setAutoUpdate(false);
    now = now.addDays(30);
    main->Timer1Timer();
    EXPECT_EQ(2, site.names().size());
}

TEST_F(Update, ButtonAsksBeforeARun)
{
    site.put(QStringLiteral("AutoUpInfo.rar"), Info(QStringLiteral("N"), {}, {}, {}));
    main->btnDownLoadClick(); // long ago: only the restart question, answered no
    EXPECT_EQ(1u, op.shown().size());
    EXPECT_TRUE(site.names().isEmpty());

    op.answerConfirm(true);
    main->btnDownLoadClick();
    EXPECT_EQ(1, site.names().size());

    op.clear();
    // Answers are used in the order given: yes to updating again within ten days, then no to the
    // restart question, which stops the run and leaves the site's count at one.
    op.answerConfirm(true);
    op.answerConfirm(false);
    main->btnDownLoadClick(); // just ran: both questions
    EXPECT_EQ((QStringList{QStringLiteral("最近更新时间少于10天!缺认再次更新吗?"),
                           QStringLiteral("若计算机启动后已经进行过升级，为保证升级成功，需要在升级前重新启动计算机，已经重新启动过吗?")}),
              op.texts());
    EXPECT_EQ(1, site.names().size());
}

// A server name of blanks only counts as empty. The warning does not end the click, though: the
// closing message still follows and the marker is still set.
TEST_F(Update, ConfigureButtonMarksTheConfigurationChanged)
{
    op.clear();
    main->BitBtn1Click(QStringLiteral("  "), QString(), QString());
    EXPECT_EQ(QStringLiteral("服务器名称或IP地址不能为空！"), op.texts().value(0));
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("已设置，请启动客户端试一下")));
    // The served database stays the one given at start; the marker reaches the client.
    auto session = NewSession();
    const rpc::Reply r = Login(*session, QStringLiteral("zhangsan"), QStringLiteral("1234"));
    // Stops the test if the login failed, before the reply's sixth value is read below.
    ASSERT_GT(r.result.toInt(), 0);
    EXPECT_EQ(QStringLiteral("Y"), DecryptPassword(r.out[5].toString(), Key));
}

} // namespace
} // namespace tarn::test
