// The start of the programs: their --help, --version and bad arguments (the client's too, and
// its word on a display that does not answer), and what the two command-line programs open. A mistyped database (a missing file, a file that is not a database, a
// database without the company's tables) ends tarn_appserver and tarn_admin upgrade at once,
// naming it, with nothing created and the file left byte for byte as it was; create-demo keeps an existing company's data unless told
// to replace it, and dates the demo's sessions and messages from the pinned clock.
#include "NotCompanyFiles.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome RunProgram(const char* program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromLatin1(program), args);
    Outcome run;
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        run.err = QStringLiteral("did not end");
        return run;
    }
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

class Start : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("lock"));
        env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("lock"))); // this test's own instance lock
        env.insert(QStringLiteral("TARN_PROGRAM_DIR"), dir.path());
        env.remove(QStringLiteral("TARN_LOG"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Four databases that are not a company's (NotCompanyFiles).
    QStringList NotCompanies() { return NotCompanyFiles(dir.path()).all(); }
    static QByteArray Bytes(const QString& path) { return FileBytes(path); }
    static void ExpectUnchanged(const QString& path, const QByteArray& before) { ExpectFileUnchanged(path, before); }
    static QString Cause(const QString& database)
    {
        if (database.endsWith(QLatin1String("x.db")))
            return QStringLiteral("no such file");
        if (database.endsWith(QLatin1String(".txt")))
            return QStringLiteral("not a database");
        return QStringLiteral("not a company database");
    }
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

TEST_F(Start, HelpVersionAndUnknownArguments)
{
    const Outcome adminHelp = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("--help")}, env);
    EXPECT_EQ(0, adminHelp.code);
    for (const char* listed : {"create ", "create-demo", "upgrade", "--replace", "--help", "--version"})
        EXPECT_TRUE(adminHelp.out.contains(QLatin1String(listed))) << listed << "\n" << adminHelp.out.toStdString();
    const Outcome serverHelp = RunProgram(TARN_APPSERVER_PATH, {QStringLiteral("--help")}, env);
    EXPECT_EQ(0, serverHelp.code) << serverHelp.err.toStdString();
    for (const char* listed : {"--headless", "--db", "--port", "--listen", "--config-dir", "--log", "--max-connections",
                               "--login-timeout", "--idle-timeout", "--request-memory", "--workers", "--version"})
        EXPECT_TRUE(serverHelp.out.contains(QLatin1String(listed))) << listed << "\n" << serverHelp.out.toStdString();

    for (const char* program : {TARN_ADMIN_PATH, TARN_APPSERVER_PATH}) {
        const Outcome version = RunProgram(program, {QStringLiteral("--version")}, env);
        EXPECT_EQ(0, version.code);
        EXPECT_TRUE(version.out.contains(QLatin1String(TARN_VERSION))) << version.out.toStdString();
        for (const QStringList& bad : {QStringList{QStringLiteral("--frobnicate")}, QStringList{QStringLiteral("stray")}}) {
            const Outcome run = RunProgram(program, bad, env);
            EXPECT_EQ(2, run.code) << program << " " << bad.join(u' ').toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String("Usage:"))) << run.err.toStdString();
        }
    }
    const Outcome noCommand = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("remove"), Path("x.db")}, env);
    EXPECT_EQ(2, noCommand.code);
    EXPECT_FALSE(QFileInfo::exists(Path("x.db")));
}

// The client answers as the tools do, without a display; where its display does not answer,
// it says so and what to do instead of Qt's abort.
TEST_F(Start, TheClientAnswersHelpAndVersionAndNamesAStaleDisplay)
{
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9876"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Outcome help = RunProgram(BRISKEN_PATH, {QStringLiteral("--help")}, env);
    EXPECT_EQ(0, help.code) << help.err.toStdString();
    for (const char* listed : {"Usage:", "--server", "--db", "--program-dir", "--help", "--version"})
        EXPECT_TRUE(help.out.contains(QLatin1String(listed))) << listed << "\n" << help.out.toStdString();
    const Outcome version = RunProgram(BRISKEN_PATH, {QStringLiteral("--version")}, env);
    EXPECT_EQ(0, version.code);
    EXPECT_TRUE(version.out.startsWith(QLatin1String("brisken ")) && version.out.contains(u'.')) << version.out.toStdString();
    for (const QStringList& bad : {QStringList{QStringLiteral("--frobnicate")}, QStringList{QStringLiteral("stray")}}) {
        const Outcome run = RunProgram(BRISKEN_PATH, bad, env);
        EXPECT_EQ(2, run.code) << bad.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("Usage:")) && run.err.contains(QLatin1String("brisken --help")))
            << run.err.toStdString();
    }
    const Outcome stale = RunProgram(BRISKEN_PATH, {}, env);
    EXPECT_EQ(1, stale.code) << stale.err.toStdString();
    EXPECT_TRUE(stale.err.contains(QLatin1String("DISPLAY=:9876")) && stale.err.contains(QLatin1String("ssh -X")))
        << stale.err.toStdString();
}

TEST_F(Start, AMistypedDatabaseEndsTheServerAndTheUpgradeNamingIt)
{
    for (const QString& database : NotCompanies()) {
        SCOPED_TRACE(database.toStdString());
        const QByteArray before = Bytes(database);
        const Outcome server = RunProgram(TARN_APPSERVER_PATH,
                                      {QStringLiteral("--headless"), QStringLiteral("--db"), database, QStringLiteral("--port"),
                                       QStringLiteral("0"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--config-dir"), Path("config")},
                                      env);
        EXPECT_NE(0, server.code);
        EXPECT_FALSE(server.out.contains(QLatin1String("listening"))) << server.out.toStdString();
        EXPECT_FALSE(server.err.contains(QLatin1String("serving"))) << server.err.toStdString();
        EXPECT_TRUE(server.err.contains(database) && server.err.contains(Cause(database))) << server.err.toStdString();
        EXPECT_FALSE(server.err.contains(QStringLiteral("Tarn软件"))) << "a message box's caption in the log";

        ExpectUnchanged(database, before);

        const Outcome upgrade = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("upgrade"), database}, env);
        EXPECT_EQ(1, upgrade.code);
        EXPECT_TRUE(upgrade.err.contains(database) && upgrade.err.contains(Cause(database))) << upgrade.err.toStdString();
        ExpectUnchanged(database, before);
    }
    EXPECT_FALSE(QFileInfo::exists(Path("no/such/folder/x.db")));
    EXPECT_FALSE(QFileInfo::exists(Path("no")));
    db::ConnectionParams other;
    other.path = Path("other.db");
    EXPECT_FALSE(db::Connection::open(other)->tableExists(QStringLiteral("Detail")));
}

TEST_F(Start, CreateMakesANewCompanyDatabaseOnly)
{
    TARN_REQUIRE_DB();
    const Outcome created = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("create"), Path("new/Tarn_Erp_01.db")}, env);
    ASSERT_EQ(0, created.code) << created.err.toStdString();
    EXPECT_TRUE(created.err.isEmpty()) << created.err.toStdString();
    const Outcome upgrade = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("upgrade"), Path("new/Tarn_Erp_01.db")}, env);
    EXPECT_EQ(0, upgrade.code) << upgrade.err.toStdString();
    EXPECT_TRUE(upgrade.out.contains(QLatin1String(": 0 schema steps applied"))) << upgrade.out.toStdString();
    // Once there, a company database is not created again, nor are other tables taken over.
    for (const QString& database : {Path("new/Tarn_Erp_01.db"), db->params().url()}) {
        const Outcome again = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("create"), database}, env);
        EXPECT_EQ(1, again.code);
        EXPECT_TRUE(again.err.contains(QLatin1String("is a company database already"))) << again.err.toStdString();
    }
    NotCompanies();
    const QByteArray notes = Bytes(Path("notes.txt")), otherTables = Bytes(Path("other.db"));
    for (const char* command : {"create", "create-demo"}) {
        const Outcome foreign = RunProgram(TARN_ADMIN_PATH, {QString::fromLatin1(command), Path("notes.txt")}, env);
        EXPECT_EQ(1, foreign.code) << command;
        ExpectUnchanged(Path("notes.txt"), notes);
        const Outcome other = RunProgram(TARN_ADMIN_PATH, {QString::fromLatin1(command), Path("other.db")}, env);
        EXPECT_EQ(1, other.code) << command;
        EXPECT_TRUE(other.err.contains(QLatin1String("not a company's"))) << other.err.toStdString();
        ExpectUnchanged(Path("other.db"), otherTables);
    }
}

// create-demo keeps a company's data unless --replace; the demo's sessions are the six days
// before the clock's day, its messages of the last three days; nothing but its one line of
// output is written, even with the info lines on (what the forms' logic shows the demo's
// scripted operator is debug).
TEST_F(Start, CreateDemoReplacesACompanyOnlyWhenToldAndDatesFromTheClock)
{
    TARN_REQUIRE_DB();
    conn->exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (99, 1, 'X99', '旧公司')"));
    const QString database = db->params().url();
    const Outcome refused = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("create-demo"), database}, env);
    EXPECT_EQ(1, refused.code);
    EXPECT_TRUE(refused.err.contains(QLatin1String("holds company data already")) && refused.err.contains(QLatin1String("dept")))
        << refused.err.toStdString();
    EXPECT_EQ(1, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE CODE = 'X99'")).toInt());

    env.insert(QStringLiteral("TARN_CLOCK"), QStringLiteral("2030-01-10 12:00:00"));
    env.insert(QStringLiteral("TARN_LOG"), QStringLiteral("info"));
    const Outcome replaced = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("create-demo"), QStringLiteral("--replace"), database}, env);
    ASSERT_EQ(0, replaced.code) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.err.isEmpty()) << replaced.err.toStdString();
    EXPECT_EQ(2, replaced.out.count(u'\n')) << replaced.out.toStdString(); // tables removed, steps applied

    auto fresh = db->connect();
    EXPECT_EQ(0, fresh->scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE CODE = 'X99'")).toInt());
    EXPECT_EQ(1, fresh->scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE CODE = 'zhaoliu'")).toInt());
    const QDateTime first(QDate(2030, 1, 4), QTime(0, 0)), clockDay(QDate(2030, 1, 10), QTime(0, 0));
    EXPECT_EQ(12, fresh->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog WHERE START_TIME >= ? AND END_TIME < ?"),
                                {first, clockDay})
                      .toInt());
    EXPECT_EQ(3, fresh->scalar(QStringLiteral("SELECT COUNT(*) FROM IM_ChatInfo WHERE ChatTime >= ? AND ChatTime < ?"),
                               {clockDay, clockDay.addDays(1)})
                     .toInt());
    // Replaced once, the demo company is data beyond the seed rows like any other.
    const Outcome again = RunProgram(TARN_ADMIN_PATH, {QStringLiteral("create-demo"), database}, env);
    EXPECT_EQ(1, again.code);
}

} // namespace
} // namespace tarn::test
