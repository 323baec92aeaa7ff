#include "platform/os/System.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <gtest/gtest.h>

using namespace tarn::os;

namespace {

// Sets an environment variable for the life of a test and puts the old value back.
class EnvGuard {
public:
    EnvGuard(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvGuard() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }
private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A name no other run of the tests uses at the same time.
QString UniqueName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const char* const LockEnv = "TARN_OS_TEST_LOCK_NAME";
const QByteArray Acquired = "lock:acquired";
const QByteArray Busy = "lock:busy";

// Runs this test program again as a second process that tries to take the lock and, when it
// has it, holds it until its standard input is closed or it is killed.
class LockChild {
public:
    explicit LockChild(const QString& name)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(LockEnv), name);
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=SingleInstanceChild.DISABLED_HoldLock")});
    }
    ~LockChild()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // What the child said about the lock: Acquired or Busy (empty when it said nothing).
    QByteArray answer()
    {
        while (process_.waitForReadyRead(10000) || process_.bytesAvailable() > 0) {
            out_ += process_.readAllStandardOutput();
            if (out_.contains(Acquired))
                return Acquired;
            if (out_.contains(Busy))
                return Busy;
            if (process_.state() == QProcess::NotRunning)
                break;
        }
        return {};
    }
    void crash()
    {
        process_.kill(); // SIGKILL: the lock file stays behind
        process_.waitForFinished();
    }
private:
    QProcess process_;
    QByteArray out_;
};

} // namespace

// The second process of the tests below; skipped in ordinary runs.
TEST(SingleInstanceChild, DISABLED_HoldLock)
{
    SingleInstance instance(qEnvironmentVariable(LockEnv));
    const bool acquired = instance.tryAcquire();
    std::printf("%s\n", (acquired ? Acquired : Busy).constData());
    std::fflush(stdout);
    if (acquired)
        while (std::fgetc(stdin) != EOF) {
        }
}

TEST(SingleInstance, SecondHolderFailsUntilReleased)
{
    // Chinese characters as the programs use them in their names.
    const QString name = UniqueName(QStringLiteral("Tarn软件-"));
    SingleInstance first(name);
    SingleInstance second(name);
    SingleInstance other(name + QStringLiteral("-other"));

    ASSERT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(first.tryAcquire()); // asking again while holding it is fine
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(other.tryAcquire());

    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstance, HeldAcrossProcesses)
{
    const QString name = UniqueName(QStringLiteral("Tarn软件-"));
    {
        SingleInstance mine(name);
        ASSERT_TRUE(mine.tryAcquire());
        LockChild child(name);
        EXPECT_EQ(child.answer(), Busy);
    }
    // Released when the object went: another process gets it, and this one no longer does.
    LockChild child(name);
    ASSERT_EQ(child.answer(), Acquired);
    SingleInstance mine(name);
    EXPECT_FALSE(mine.tryAcquire());

    // A holder that crashed leaves its lock file, which must not block the next start.
    child.crash();
    EXPECT_TRUE(mine.tryAcquire());
}

TEST(ProgramDir, FromEnvironmentElseExecutableFolder)
{
    {
        EnvGuard env("TARN_PROGRAM_DIR", QStringLiteral("/opt/tarn/bin/"));
        EXPECT_EQ(programDir(), QStringLiteral("/opt/tarn/bin"));
    }
    EnvGuard env("TARN_PROGRAM_DIR", QString());
    EXPECT_EQ(programDir(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(programDir().endsWith(u'/'));
}

TEST(SettingsStore, RoundTripInSettingsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EnvGuard env("TARN_SETTINGS_DIR", dir.path());
    {
        SettingsStore store(QStringLiteral("Brisken"));
        store.setValue(QStringLiteral("Login"), QStringLiteral("LastUser"), QStringLiteral("张三"));
        store.setValue(QStringLiteral("Software\\Tarn\\Window"), QStringLiteral("Width"), 1024);
        store.sync();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Brisken.conf"))));

    SettingsStore store(QStringLiteral("Brisken"));
    EXPECT_EQ(store.value(QStringLiteral("Login"), QStringLiteral("LastUser")).toString(),
              QStringLiteral("张三"));
    // Either separator names the same place.
    EXPECT_EQ(store.value(QStringLiteral("Software/Tarn/Window/"), QStringLiteral("Width")).toInt(), 1024);
    EXPECT_EQ(store.value(QStringLiteral("Login"), QStringLiteral("Missing"), 7).toInt(), 7);

    // Each program has its own store.
    SettingsStore server(QStringLiteral("Tarn_AppServer"));
    EXPECT_FALSE(server.value(QStringLiteral("Login"), QStringLiteral("LastUser")).isValid());

    store.remove(QStringLiteral("Login"), QStringLiteral("LastUser"));
    EXPECT_EQ(SettingsStore(QStringLiteral("Brisken"))
                  .value(QStringLiteral("Login"), QStringLiteral("LastUser"), QStringLiteral("none"))
                  .toString(),
              QStringLiteral("none"));
}
