#include "TestDb.h"
#include "AllocationCheck.h"
#include "platform/db/Schema.h"
#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <mutex>
#include <vector>

namespace tarn::test {

namespace {

QAtomicInt counter;

QString UniqueSuffix()
{
    return QStringLiteral("%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->bounded(1000000))
        .arg(counter.fetchAndAddRelaxed(1));
}

// The folder where a test run shares its templates (scripts/test.sh sets it for a run on its
// own server, which it throws away at the end): each set of schema steps is installed once per
// run and per kind, not once per program; empty, each process installs its own.
QString SharedTemplateDir()
{
    return qEnvironmentVariable("TARN_TEST_TEMPLATES");
}

// The set of schema steps linked into this program, as a short name: the steps' files and
// their texts.
QString SchemaKey()
{
    static const QString key = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const db::SchemaStep& step : db::SchemaInstaller::availableSteps()) {
            QFile file(step.resource);
            hash.addData(step.resource.toUtf8());
            hash.addData(QByteArrayView("\n"));
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
            hash.addData(QByteArrayView("\n"));
        }
        return QString::fromLatin1(hash.result().toHex().left(16));
    }();
    return key;
}

// A SQLite file at `path` with the schema installed.
void InstallSqlite(const QString& path)
{
    db::ConnectionParams p;
    p.path = path;
    auto c = db::Connection::open(p);
    db::SchemaInstaller(*c).upgrade();
    c->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

// One template per process and kind (or per run, see SharedTemplateDir): the schema is
// installed once, each test copies it.
struct Templates {
    std::once_flag sqliteOnce, pgOnce;
    QTemporaryDir dir;
    QString sqliteFile;
    QString pgName;
    bool pgShared = false; // the run's template, which stays
    std::vector<std::unique_ptr<TestDb>> kept;
    // One connection of the process to the server's own database creates and drops the test
    // databases: each new connection costs the server a process, which on a small machine is a
    // good part of a short test.
    std::mutex adminMutex;
    std::unique_ptr<db::Connection> admin;

    // Runs `work` on the admin connection; a connection the server dropped is opened again once.
    template <typename Work>
    auto onAdmin(Work work)
    {
        const std::lock_guard lock(adminMutex);
        for (int attempt = 0;; ++attempt) {
            try {
                if (!admin)
                    admin = db::Connection::open(PostgresServer());
                return work(*admin);
            } catch (const db::DbError&) {
                admin.reset();
                if (attempt > 0)
                    throw;
            }
        }
    }
    QVariant adminScalar(const QString& sql)
    {
        return onAdmin([&](db::Connection& c) { return c.scalar(sql); });
    }
    void adminExec(const QString& sql)
    {
        onAdmin([&](db::Connection& c) { c.exec(sql); });
    }

    // A database made as a copy of `tpl`: file by file, which for a database of many small
    // tables takes half the time of the default copy through the log (PostgreSQL 15 on).
    void createFromTemplate(const QString& name, const QString& tpl)
    {
        static const bool fileCopy =
            adminScalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt() >= 150000;
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                      .arg(name, tpl, fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
    }

    // Waits (two seconds at most) until the server processes of the closed connections to
    // `name` are gone: DROP DATABASE finding one still exiting waits a tenth of a second before
    // it looks again, and a database in use cannot be renamed or copied.
    void waitUnused(const QString& name)
    {
        try {
            QElapsedTimer waited;
            waited.start();
            while (adminScalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'").arg(name)).toInt() > 0
                   && waited.elapsed() < 2000)
                QThread::usleep(2000);
        } catch (const db::DbError&) {
        }
    }

    void dropDatabase(const QString& name)
    {
        waitUnused(name);
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }

    void dropPg()
    {
        if (!pgName.isEmpty() && !pgShared) {
            try {
                adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName));
            } catch (...) {
            }
        }
        pgName.clear();
        const std::lock_guard lock(adminMutex);
        admin.reset();
    }

    const QString& sqlite()
    {
        std::call_once(sqliteOnce, [this] {
            const QString shared = SharedTemplateDir();
            if (shared.isEmpty()) {
                sqliteFile = dir.filePath(QStringLiteral("template.db"));
                InstallSqlite(sqliteFile);
                return;
            }
            // Made under a name of its own and then renamed, so that another program never
            // copies it half made; of two programs making it at once, the first rename stands.
            QDir().mkpath(shared);
            sqliteFile = QDir(shared).filePath(SchemaKey() + QStringLiteral(".db"));
            if (QFile::exists(sqliteFile))
                return;
            const QString made = sqliteFile + QStringLiteral(".") + UniqueSuffix();
            InstallSqlite(made);
            if (!QFile::rename(made, sqliteFile))
                QFile::remove(made);
        });
        return sqliteFile;
    }

    // A new PostgreSQL database `name` with the schema installed, its connection gone.
    void installPg(const QString& name)
    {
        adminExec(QStringLiteral("CREATE DATABASE %1").arg(name));
        db::ConnectionParams p = PostgresServer();
        p.database = name;
        {
            auto c = db::Connection::open(p);
            db::SchemaInstaller(*c).upgrade();
        }
        waitUnused(name);
    }

    const QString& pg()
    {
        std::call_once(pgOnce, [this] {
            if (SharedTemplateDir().isEmpty()) {
                const QString name = QStringLiteral("tarn_tpl_") + UniqueSuffix();
                installPg(name);
                pgName = name;
                return;
            }
            // As the SQLite file: made under a name of its own, then renamed.
            const QString name = QStringLiteral("tarn_tpl_") + SchemaKey();
            pgShared = true;
            pgName = name;
            const QString exists = QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = '%1'");
            if (adminScalar(exists.arg(name)).toInt() > 0)
                return;
            const QString made = name + QStringLiteral("_") + UniqueSuffix();
            installPg(made);
            try {
                adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(made, name));
            } catch (const db::DbError&) {
                if (adminScalar(exists.arg(name)).toInt() == 0)
                    throw;
                dropDatabase(made); // another program's stands
            }
        });
        return pgName;
    }
};

Templates& templates()
{
    static Templates t;
    return t;
}

} // namespace

quint16 FreeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when the probe goes
}

void RestoreSettingsDir()
{
    const QByteArray run = qgetenv("TARN_RUN_SETTINGS_DIR");
    if (run.isEmpty())
        qunsetenv("TARN_SETTINGS_DIR");
    else
        qputenv("TARN_SETTINGS_DIR", run);
}

void DropTemplates()
{
    templates().kept.clear();
    templates().dropPg();
}

void KeepUntilEnd(std::unique_ptr<TestDb> database)
{
    templates().kept.push_back(std::move(database));
}

db::Kind CurrentKind()
{
    return qgetenv("TARN_TEST_DB") == "pg" ? db::Kind::PostgreSQL : db::Kind::SQLite;
}

bool PostgresConfigured()
{
    return !qEnvironmentVariableIsEmpty("TARN_TEST_PG");
}

db::ConnectionParams PostgresServer()
{
    return db::ConnectionParams::fromUrl(qEnvironmentVariable("TARN_TEST_PG"));
}

namespace {

// The template of a kind, as the database to copy.
db::ConnectionParams TemplateOf(db::Kind kind)
{
    if (kind == db::Kind::SQLite) {
        db::ConnectionParams p;
        p.kind = db::Kind::SQLite;
        p.path = templates().sqlite();
        return p;
    }
    db::ConnectionParams p = PostgresServer();
    p.database = templates().pg();
    return p;
}

} // namespace

TestDb::TestDb(db::Kind kind) : TestDb(TemplateOf(kind))
{
}

TestDb::TestDb(const db::ConnectionParams& source)
{
    if (source.kind == db::Kind::SQLite) {
        params_.kind = db::Kind::SQLite;
        params_.path = templates().dir.filePath(QStringLiteral("t_") + UniqueSuffix() + QStringLiteral(".db"));
        for (const QString& suffix : {QString(), QStringLiteral("-wal")})
            if ((suffix.isEmpty() || QFile::exists(source.path + suffix)) && !QFile::copy(source.path + suffix, params_.path + suffix))
                throw db::DbError(QStringLiteral("cannot copy the database ") + source.path + suffix);
        QFile::setPermissions(params_.path, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        const QString name = QStringLiteral("tarn_t_") + UniqueSuffix();
        templates().createFromTemplate(name, source.database);
        params_ = PostgresServer();
        params_.database = name;
    }
}

TestDb::~TestDb()
{
    try {
        if (params_.kind == db::Kind::SQLite) {
            QFile::remove(params_.path);
            QFile::remove(params_.path + QStringLiteral("-wal"));
            QFile::remove(params_.path + QStringLiteral("-shm"));
        } else {
            templates().dropDatabase(params_.database);
        }
    } catch (...) {
    }
}

std::unique_ptr<db::Connection> TestDb::connect() const
{
    return db::Connection::open(params_);
}

db::Connection* FixtureConnection::get() const
{
    if (!conn_ && db_)
        conn_ = db_->connect();
    return conn_.get();
}

void DbTest::SetUp()
{
    TARN_REQUIRE_DB();
    AllocationBaseline::Forget();
    db = newDb();
}

AllocationBaseline DbTest::DeclareAllocationBaseline(const std::function<void()>& bareWrites)
{
    // On a connection of its own, as the end check.
    std::unique_ptr<db::Connection> c = db->connect();
    SCOPED_TRACE("the allocation check before a declared baseline");
    return AllocationBaseline::Declare(*c, bareWrites);
}

void DbTest::DeclareAllocationsMatchRows()
{
    std::unique_ptr<db::Connection> c = db->connect();
    SCOPED_TRACE("the figures declared equal to their rows");
    ExpectAllocationsMatchRows(*c);
    AllocationBaseline::Forget();
}

void DbTest::CheckAllocations()
{
    if (!db || IsSkipped())
        return;
    // On a connection of its own: what the test committed, whatever its connections hold open.
    std::unique_ptr<db::Connection> c = db->connect();
    if (!HoldsAllocations(c->qdb()))
        return;
    SCOPED_TRACE("the allocation check every data test ends with");
    AllocationBaseline::ExpectAsDeclared(*c);
}

void DbTest::TearDown()
{
    conn.reset();
    CheckAllocations();
    AllocationBaseline::Forget();
    db.reset();
}

} // namespace tarn::test
