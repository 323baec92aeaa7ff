// The server's configuration (settings store and INI file), the command line, its limits and
// log, and the mapping of database parameters.
#include "NotCompanyFiles.h"
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/os/IniFile.h"
#include "platform/os/System.h"
#include "platform/rpc/Server.h"
#include "server/AppServerOptions.h"
#include "server/ServerLog.h"
#include "server/TAppServerState.h"
#include "server/TServerMain.h"
#include "shared/Cipher.h"
#include "shared/DbParams.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace tarn::test {
namespace {

// Common ground for the tests of TServerMain: settings and INI file live in a temporary folder,
// messages go to a scripted operator, and the clock stands still. SetUp does not call
// FormCreate(), so each test can first prepare the store, the INI file or an override and then
// start the server itself.
class Config : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before state and main are built, so that whatever settings they open are looked for
        // in the temporary folder and not in the user's own.
        qputenv("TARN_SETTINGS_DIR", dir.path().toLocal8Bit());
        iniPath = dir.filePath(QStringLiteral("Tarn_AppServer.INI"));
        state = std::make_shared<TAppServerState>(TServerSettings(iniPath));
        main = std::make_unique<TServerMain>(state, op, dir.path());
        // The lambda reads the fixture's now on each call, which makes results that depend on the
        // time exact.
        main->setClock([this] { return now; });
    }
    // Runs while main, state and dir still exist, because gtest calls TearDown before it destroys
    // the fixture.
    void TearDown() override { test::RestoreSettingsDir(); }

    // Constructed before SetUp sets TARN_SETTINGS_DIR, so the store has to find its folder when it
    // is used and not when it is created.
    os::SettingsStore store{QStringLiteral("Tarn_AppServer")};
    // A value never written and one stored as empty both come back as an empty string, so a test
    // cannot tell them apart through this.
    QString Stored(const char* name) { return store.value(QStringLiteral("TarnAPP"), QString::fromLatin1(name)).toString(); }

    // Members are destroyed in reverse order: main goes first, then state, and only later op, now
    // and this folder. Keep main below op and now, since it refers to both.
    QTemporaryDir dir;
    QString iniPath;
    ScriptedOperator op;
    QDateTime now{QDate(2025, 3, 10), QTime(9, 0)};
    std::shared_ptr<TAppServerState> state;
    std::unique_ptr<TServerMain> main;
};

// Neither an INI file nor stored values exist here, so each value checked is a built-in default.
// The start succeeds without a message and writes the defaults to the store.
TEST_F(Config, FirstStartWithoutAnythingImportsTheDefaults)
{
    EXPECT_TRUE(main->FormCreate());
    const TServerConfig c = state->config();
    EXPECT_EQ(QStringLiteral("SERVER"), c.serverName);
    EXPECT_EQ(QString(), c.instance);
    EXPECT_EQ(QStringLiteral("Tarn_Erp_01"), c.database);
    EXPECT_EQ(QStringLiteral("sa"), c.user);
    EXPECT_EQ(QString(), c.password);
    EXPECT_EQ(QStringLiteral("Tarndb01"), c.aliasName);
    EXPECT_EQ(QStringLiteral("Y"), Stored("UseModelAll"));
    EXPECT_TRUE(main->useModelAll());
    EXPECT_FALSE(main->autoUpdate());
    EXPECT_EQ(QDateTime(QDate(2014, 12, 20), QTime(0, 0)), main->lastUpdate());
    EXPECT_TRUE(op.shown().empty());
    // The key has 16 bits, so only the low part of the number remains: 73914 - 65536 = 8378.
    EXPECT_EQ(quint16(73914 & 0xFFFF), state->key());
    // The database at host SERVER, port 5432, database Tarn_Erp_01.
    EXPECT_EQ(QStringLiteral("postgresql://sa@SERVER:5432/Tarn_Erp_01"), c.params().describe());
}

// The password is checked in three forms: readable in the configuration, different in the store,
// and readable again once decrypted with the key held by state.
TEST_F(Config, IniValuesAreImportedAndThePasswordIsNotStoredInTheClear)
{
    os::IniFile ini(iniPath);
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("ServerNAME"), QStringLiteral("db.local"));
    // Although the entry is named after a server instance, a number in it ends up as the port:
    // 6543 appears in the described address below.
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("TarnSQLSERVER"), QStringLiteral("6543"));
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("database01"), QStringLiteral("tarn"));
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("USERNAME"), QStringLiteral("erp"));
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("password"), QStringLiteral("s3cret"));
    ASSERT_TRUE(ini.save());
    ASSERT_TRUE(main->FormCreate());
    EXPECT_EQ(QStringLiteral("postgresql://erp@db.local:6543/tarn"), state->config().params().describe());
    EXPECT_EQ(QStringLiteral("s3cret"), state->config().params().password);
    EXPECT_NE(QStringLiteral("s3cret"), Stored("password"));
    EXPECT_EQ(QStringLiteral("s3cret"), DecryptPassword(Stored("password"), state->key()));

    // Later starts take the stored configuration, not the INI file.
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("ServerNAME"), QStringLiteral("other"));
    ASSERT_TRUE(ini.save());
    // A second FormCreate() on the same object plays the part of a later start. The INI file now
    // says "other", but the stored db.local wins.
    ASSERT_TRUE(main->FormCreate());
    EXPECT_EQ(QStringLiteral("db.local"), state->config().serverName);
}

// An entry that is present but empty differs from a missing file: without a file the name falls
// back to SERVER, while here the start is refused and no server name is stored.
TEST_F(Config, IniNamingNoServerStopsTheStart)
{
    os::IniFile ini(iniPath);
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("ServerNAME"), QString());
    ASSERT_TRUE(ini.save());
    bool tabShown = false;
    // Connected before FormCreate() because the signal is emitted during that call. The lambda
    // writes to a local variable, which is still alive then.
    QObject::connect(main.get(), &TServerMain::configTabShown, [&] { tabShown = true; });
    EXPECT_FALSE(main->FormCreate());
    EXPECT_EQ(QStringList{QStringLiteral("配置文件不正确，请手工配置")}, op.texts());
    EXPECT_TRUE(tabShown);
    EXPECT_TRUE(Stored("ServerNAME").isEmpty());
}

TEST_F(Config, DatabaseGivenOnTheCommandLineIsServedWhateverIsStored)
{
    // Only the path is filled in, which is enough to make this a SQLite database.
    db::ConnectionParams p;
    p.path = QStringLiteral("company.db");
    // The relative company.db is resolved against this folder, so the configuration gives the full
    // path.
    state->setBaseDir(dir.path());
    state->setOverride(TServerConfig::FromParams(p));
    EXPECT_TRUE(main->FormCreate());
    const TServerConfig c = state->config();
    EXPECT_EQ(QStringLiteral("sqlite"), c.serverName);
    EXPECT_EQ(dir.filePath(QStringLiteral("company.db")), c.database); // absolute, for every client
    EXPECT_EQ(db::Kind::SQLite, c.params().kind);
}

// Covers a click that is accepted, with blanks around the values, and then one that is refused
// because the server name is only a blank.
TEST_F(Config, ConfigureButton)
{
    ASSERT_TRUE(main->FormCreate());
    // Both switches are set before the click because the click is what stores them. On is stored
    // as "Y", off as empty text and not as "N".
    main->setAutoUpdate(true);
    main->setUseModelAll(false);
    main->BitBtn1Click(QStringLiteral(" pg.local "), QStringLiteral("5433"), QStringLiteral(" pw "));
    EXPECT_EQ(QStringList{QStringLiteral("已设置，请启动客户端试一下,若客户端提示版本不正确，请打开本程序安装目录执行一下\"TarnTOOLS.exe\"")},
              op.texts());
    const TServerConfig c = state->config();
    EXPECT_EQ(QStringLiteral("pg.local"), c.serverName);
    EXPECT_EQ(QStringLiteral("5433"), c.instance);
    EXPECT_EQ(QStringLiteral("pw"), c.password);
    EXPECT_EQ(QStringLiteral("Y"), c.reconfigured);
    EXPECT_EQ(QStringLiteral("Y"), Stored("AutoUp"));
    EXPECT_EQ(QString(), Stored("UseModelAll"));
    EXPECT_TRUE(main->timer().isActive());
    // A new IniFile reads the file from disk, which shows that the click saved the values there as
    // well as in the store.
    const os::IniFile ini(iniPath);
    EXPECT_EQ(QStringLiteral("pg.local"), ini.readString(QStringLiteral("DBServer"), QStringLiteral("ServerNAME")));
    EXPECT_EQ(QStringLiteral("5433"), ini.readString(QStringLiteral("DBServer"), QStringLiteral("TarnSQLSERVER")));

    op.clear();
    main->BitBtn1Click(QStringLiteral(" "), QStringLiteral("1"), QString());
    // value(0) gives an empty string when no message was shown, so the check fails cleanly and
    // does not index an empty list.
    EXPECT_EQ(QStringLiteral("服务器名称或IP地址不能为空！"), op.texts().value(0));
    EXPECT_EQ(QStringLiteral("pg.local"), Stored("ServerNAME"));
}

// The INI file counts only when it names a server. Otherwise the tab is filled from the store as a
// whole, and the file's other entries are not mixed in.
TEST_F(Config, ConnectionTabIsFilledFromTheIniElseFromTheStore)
{
    ASSERT_TRUE(main->FormCreate()); // stores SERVER
    EXPECT_EQ(QStringLiteral("SERVER"), main->N4Click().serverName); // no INI: its default
    os::IniFile ini(iniPath);
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("ServerNAME"), QString());
    ini.writeString(QStringLiteral("DBServer"), QStringLiteral("TarnSQLSERVER"), QStringLiteral("ignored"));
    ASSERT_TRUE(ini.save());
    // The file now has an empty server name and an instance. The result is the stored SERVER with
    // its empty instance; "ignored" must not appear.
    const TConfigTabValues v = main->N4Click();
    EXPECT_EQ(QStringLiteral("SERVER"), v.serverName);
    EXPECT_EQ(QString(), v.instance);
}

// Something is already stored, so the defaults with their date of 2014-12-20 are not imported.
// With no stored date, the last update becomes ten days before the fixed clock: 2025-03-10 09:00
// gives 2025-02-28 09:00.
TEST_F(Config, LastUpdateDefaultsToTenDaysAgoAndTheKeyComesFromTheSettings)
{
    store.setValue(QStringLiteral("TarnAPP"), QStringLiteral("database01"), QStringLiteral("x"));
    // A stored start key replaces the default of 8378.
    store.setValue(QStringLiteral("Cipher"), QStringLiteral("StartKey"), 1234);
    ASSERT_TRUE(main->FormCreate());
    EXPECT_EQ(now.addDays(-10), main->lastUpdate());
    EXPECT_EQ(1234, state->key());
}

TEST_F(Config, UnreachableDatabaseStopsTheTimer)
{
    db::ConnectionParams bad;
    // SQLite creates a missing file but not missing folders, so opening this path has to fail.
    bad.path = dir.filePath(QStringLiteral("no/such/folder/x.db"));
    state->setOverride(TServerConfig::FromParams(bad));
    // The start itself succeeds with an unreachable database; the failure is reported by the
    // timer's handler further down.
    ASSERT_TRUE(main->FormCreate());
    // Started by hand so that finding it inactive afterwards proves the handler stopped it. The
    // handler is then called directly, with no need of an event loop.
    main->timer().start();
    main->Timer1Timer();
    EXPECT_FALSE(main->connected());
    EXPECT_FALSE(main->timer().isActive());
    EXPECT_EQ(QStringList{QStringLiteral("数据库连接失败！请手动配置并连接")}, op.texts());
}

// SQLite would open an empty file as a new database and could write to it, so a refusal alone is
// not enough: the bytes are taken before the attempt and compared after it.
TEST_F(Config, AFileThatIsNotACompanyDatabaseIsRefusedUnchanged)
{
    const NotCompanyFiles files(dir.path());
    for (const QString& path : {files.other, files.text, files.empty}) {
        const QByteArray before = FileBytes(path);
        db::ConnectionParams p;
        p.path = path;
        state->setOverride(TServerConfig::FromParams(p));
        // A new main for each file, on the same state, keeps one attempt's connection state from
        // reaching the next.
        main = std::make_unique<TServerMain>(state, op, dir.path());
        ASSERT_TRUE(main->FormCreate());
        // Drops anything shown during the start, so the comparison below sees only what
        // ConnectConfigDb() reports.
        op.clear();
        EXPECT_FALSE(main->ConnectConfigDb()) << path.toStdString();
        EXPECT_EQ(QStringList{QStringLiteral("数据库连接失败！请手动配置并连接")}, op.texts());
        ExpectFileUnchanged(path, before);
    }
}

TEST(AppServerOptions, CommandLine)
{
    // The list begins with the program's name, as QCoreApplication::arguments() does, and options
    // follow from the second entry.
    const auto o = ParseAppServerOptions({QStringLiteral("tarn_appserver"), QStringLiteral("--headless"),
                                          QStringLiteral("--db"), QStringLiteral("postgresql://u@h:5/d"),
                                          QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--listen"),
                                          QStringLiteral("127.0.0.1"), QStringLiteral("--config-dir"), QStringLiteral("/tmp/x")});
    EXPECT_TRUE(o.error.isEmpty());
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(QStringLiteral("postgresql://u@h:5/d"), o.database);
    // An option not given would yield 1 here, so the check separates a port explicitly given as 0
    // from no port at all.
    EXPECT_EQ(quint16(0), o.port.value_or(1));
    EXPECT_EQ(QHostAddress(QHostAddress::LocalHost), o.listen);
    EXPECT_EQ(QStringLiteral("/tmp/x"), o.configDir);
    // Each list breaks one rule: a port above 65535, a missing value, a text that is no address, a
    // negative count, too many workers, a time that is no number, and an unknown option.
    for (const QStringList& bad : {QStringList{QStringLiteral("s"), QStringLiteral("--port"), QStringLiteral("70000")},
                                   QStringList{QStringLiteral("s"), QStringLiteral("--db")},
                                   QStringList{QStringLiteral("s"), QStringLiteral("--listen"), QStringLiteral("nowhere")},
                                   QStringList{QStringLiteral("s"), QStringLiteral("--max-connections"), QStringLiteral("-1")},
                                   QStringList{QStringLiteral("s"), QStringLiteral("--workers"), QStringLiteral("1000")},
                                   QStringList{QStringLiteral("s"), QStringLiteral("--login-timeout"), QStringLiteral("soon")},
                                   QStringList{QStringLiteral("s"), QStringLiteral("--verbose")}})
        EXPECT_FALSE(ParseAppServerOptions(bad).error.isEmpty()) << bad.join(u' ').toStdString();
}

// The limits come from the settings store, and the command line goes over them.
TEST_F(Config, LimitsFromTheSettingsAndTheCommandLine)
{
    // The store holds seconds, megabytes and kilobytes, while the limits use milliseconds and
    // bytes: 20 becomes 20000 ms, 8 MB becomes 8388608 bytes, and 512 KB becomes 524288 bytes.
    store.setValue(QStringLiteral("Limits"), QStringLiteral("MaxConnections"), 200);
    store.setValue(QStringLiteral("Limits"), QStringLiteral("LoginTimeout"), 20);
    store.setValue(QStringLiteral("Limits"), QStringLiteral("IdleTimeout"), QStringLiteral("not a number"));
    store.setValue(QStringLiteral("Limits"), QStringLiteral("RequestMemoryMB"), 8);
    store.setValue(QStringLiteral("Limits"), QStringLiteral("StopGrace"), 5);
    store.setValue(QStringLiteral("Log"), QStringLiteral("MaxSizeKB"), 512);
    rpc::ServerLimits limits;
    // An untouched set to compare with: the unreadable IdleTimeout and the absent worker count
    // must leave these values as they are.
    const rpc::ServerLimits defaults;
    state->settings().ReadLimits(limits);
    EXPECT_EQ(200, limits.maxConnections);
    EXPECT_EQ(20000, limits.loginTimeoutMs);
    EXPECT_EQ(defaults.idleTimeoutMs, limits.idleTimeoutMs);
    EXPECT_EQ(qint64(8) << 20, limits.maxRequestBytes);
    EXPECT_EQ(defaults.workers, limits.workers);
    EXPECT_EQ(5000, limits.stopGraceMs);

    const auto o = ParseAppServerOptions({QStringLiteral("s"), QStringLiteral("--max-connections"), QStringLiteral("50"),
                                          QStringLiteral("--idle-timeout"), QStringLiteral("0"), QStringLiteral("--workers"),
                                          QStringLiteral("2"), QStringLiteral("--log"), QStringLiteral("/var/log/x.log")});
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    // Applied after ReadLimits() so that the command line wins. Only options actually given change
    // anything, which is why the login timeout stays at 20000.
    ApplyLimitOptions(o, limits);
    EXPECT_EQ(50, limits.maxConnections);
    EXPECT_EQ(20000, limits.loginTimeoutMs);
    EXPECT_EQ(0, limits.idleTimeoutMs); // no limit
    EXPECT_EQ(2, limits.workers);
    EXPECT_EQ(QStringLiteral("/var/log/x.log"), o.logFile);

    // Huge settings are capped, never wrapped round to a small or negative limit.
    store.setValue(QStringLiteral("Limits"), QStringLiteral("IdleTimeout"), QStringLiteral("9223372036854775"));
    // Shifting this number left by 20 bits to get bytes would overflow 64 bits, so it has to be
    // capped before the conversion.
    store.setValue(QStringLiteral("Limits"), QStringLiteral("RequestMemoryMB"), QStringLiteral("9223372036854775807"));
    state->settings().ReadLimits(limits);
    // The cap falls on a whole second: 2147483647 / 1000 is 2147483, which gives 2147483000 ms,
    // the largest whole second an int can hold.
    EXPECT_EQ(std::numeric_limits<int>::max() / 1000 * 1000, limits.idleTimeoutMs);
    EXPECT_GT(limits.maxRequestBytes, qint64(1) << 50);

    // The path passed in is used because the store names no log file. The size comes from the
    // store, and keep stays at its default.
    const TLogSettings log = state->settings().LogSettings(QStringLiteral("/tmp/default.log"));
    EXPECT_EQ(QStringLiteral("/tmp/default.log"), log.file);
    EXPECT_EQ(512 * 1024, log.maxBytes);
    EXPECT_EQ(TLogSettings().keep, log.keep);
}

// The log is appended to across runs and set aside by size, keeping a few older files.
TEST(ServerLog, AppendedAndRotatedBySize)
{
    QTemporaryDir dir;
    TLogSettings settings;
    // The folder "logs" does not exist yet in the temporary folder, so open() has to create it.
    settings.file = dir.filePath(QStringLiteral("logs/tarn_appserver.log"));
    settings.maxBytes = 4096;
    settings.keep = 2;
    // Gives empty text for a file that cannot be opened, so a missing file must be caught by the
    // size checks and not by looking for a text in it.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    for (const char* run : {"first run", "second run"}) {
        // Destroyed at the end of each pass, which closes the file. The second pass therefore
        // opens an existing log, as a restarted server does.
        TRotatingLog log(settings);
        ASSERT_TRUE(log.open());
        log.write(QString::fromLatin1(run));
    }
    EXPECT_EQ(QStringLiteral("first run\nsecond run\n"), read(settings.file));

    TRotatingLog log(settings);
    ASSERT_TRUE(log.open());
    for (int i = 1; i <= 200; ++i)
        log.write(QStringLiteral("line %1 ").arg(i, 3, 10, QLatin1Char('0')) + QString(90, u'.'));
    // The two early runs stood in the oldest file and must have been dropped with it, while all
    // three remaining files stay within the limit.
    for (const QString& path : QStringList{settings.file, settings.file + QStringLiteral(".1"), settings.file + QStringLiteral(".2")}) {
        EXPECT_TRUE(QFileInfo(path).size() > 0 && QFileInfo(path).size() <= 4096) << path.toStdString();
        EXPECT_FALSE(read(path).contains(QStringLiteral("first run")));
    }
    EXPECT_FALSE(QFileInfo::exists(settings.file + QStringLiteral(".3")));
    // The newest line is in the current file, and it can be read while the log is still open, so
    // it is not held back in a buffer.
    EXPECT_TRUE(read(settings.file).endsWith(QStringLiteral("line 200 ") + QString(90, u'.') + u'\n'));
}

// Walks through the environment in steps: the offscreen platform counts as no display by itself,
// xcb does when neither DISPLAY nor WAYLAND_DISPLAY is set, and setting DISPLAY reverses that.
TEST(AppServerOptions, NoDisplaySelectsHeadless)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(NoDisplay());
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(NoDisplay());
    qputenv("DISPLAY", ":0");
    EXPECT_FALSE(NoDisplay());
    // Writable arrays, because argv is a char** and string literals are const in C++.
    char arg0[] = "tarn_appserver", arg1[] = "--headless";
    char* argv[] = {arg0, arg1};
    EXPECT_TRUE(HeadlessRequested(2, argv));
    // The same array with a count of 1: the option beyond the count must not be looked at.
    EXPECT_FALSE(HeadlessRequested(1, argv));
    qputenv("DISPLAY", display);
    qputenv("WAYLAND_DISPLAY", wayland);
    qputenv("QT_QPA_PLATFORM", platform);
}

// Takes a PostgreSQL and a SQLite database through the fields of the login reply and back. The
// password with '@' and a space, and the path with Chinese characters, would show a loss in
// encoding or encryption.
TEST(DbParams, RoundTripThroughTheLoginReply)
{
    db::ConnectionParams pg;
    pg.kind = db::Kind::PostgreSQL;
    pg.host = QStringLiteral("10.0.0.5");
    pg.port = 6543;
    pg.database = QStringLiteral("Tarn_Erp_01");
    pg.user = QStringLiteral("erp");
    pg.password = QStringLiteral("p@ss word");
    db::ConnectionParams lite;
    lite.path = QStringLiteral("/srv/tarn/公司.db");
    for (const db::ConnectionParams& p : {pg, lite}) {
        const DbServerFields f = DbFieldsFromParams(p);
        // The same key must encrypt the fields and read the reply; it is the value the server's
        // default start key comes to in 16 bits.
        const quint16 key = 8378;
        const db::ConnectionParams back = DbParamsFromLoginReply(
            EncryptPassword(f.serverName, key), EncryptPassword(f.instance, key), EncryptPassword(f.database, key),
            EncryptPassword(f.user, key), EncryptPassword(f.password, key), key);
        EXPECT_EQ(p.describe(), back.describe());
        // Compared separately because describe() leaves the password out, so a damaged one would
        // go unnoticed there.
        EXPECT_EQ(p.password, back.password);
    }
    // Written "SQLite" here, while FromParams() gives "sqlite": the name is recognised whatever
    // its case.
    DbServerFields f{QStringLiteral("SQLite"), {}, QStringLiteral("a.db"), QStringLiteral("u"), {}};
    EXPECT_EQ(db::Kind::SQLite, DbParamsFromFields(f).kind);
    f = {QStringLiteral("SERVER"), QStringLiteral("instance1"), QStringLiteral("Tarn_Erp_01"), QStringLiteral("sa"), {}};
    EXPECT_EQ(5432, DbParamsFromFields(f).port); // an instance name is no port
}

} // namespace
} // namespace tarn::test
