#include "platform/db/Schema.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace tarn::db {

namespace {

// A step named NNN_<name>.postgres.sql is PostgreSQL's alone (e.g. a function in PL/pgSQL):
// elsewhere it is recorded as applied with nothing run.
bool RunsOn(const SchemaStep& step, const Dialect& dialect)
{
    return dialect.isPostgres() || !step.resource.endsWith(QLatin1String(".postgres.sql"), Qt::CaseInsensitive);
}

} // namespace

SchemaInstaller::SchemaInstaller(Connection& conn) : conn_(conn) {}

QList<SchemaStep> SchemaInstaller::availableSteps()
{
    static const QRegularExpression stepName(QStringLiteral("^(\\d+)_.*\\.sql$"));
    QList<SchemaStep> steps;
    QDir root(QStringLiteral(":/schema"));
    const QStringList modules = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& module : modules) {
        QDir dir(root.filePath(module));
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
            const auto m = stepName.match(file);
            if (!m.hasMatch())
                continue;
            steps.push_back({module, m.captured(1).toInt(), dir.filePath(file)});
        }
    }
    std::stable_sort(steps.begin(), steps.end(), [](const SchemaStep& a, const SchemaStep& b) {
        return a.module != b.module ? a.module < b.module : a.number < b.number;
    });
    return steps;
}

void SchemaInstaller::ensureVersionTable()
{
    conn_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tarn_schema_version ("
                              "module VARCHAR(64) NOT NULL, step INTEGER NOT NULL, "
                              "applied_at VARCHAR(19), PRIMARY KEY (module, step))"));
}

bool SchemaInstaller::isInstalled(const SchemaStep& step)
{
    ensureVersionTable();
    return conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM tarn_schema_version WHERE module=? AND step=?"),
                        {step.module, step.number}).toInt() > 0;
}

int SchemaInstaller::upgrade()
{
    ensureVersionTable();
    int ran = 0;
    for (const SchemaStep& step : availableSteps()) {
        if (isInstalled(step))
            continue;
        QFile f(step.resource);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("cannot read schema step %1").arg(step.resource));
        const QString script = QString::fromUtf8(f.readAll());
        Transaction tx(conn_);
        if (RunsOn(step, conn_.dialect()))
            conn_.execScript(script);
        conn_.exec(QStringLiteral("INSERT INTO tarn_schema_version(module, step, applied_at) VALUES (?,?,?)"),
                   {step.module, step.number, QDateTime::currentDateTime()});
        tx.commit();
        conn_.columnFacts().clear(); // the step may have changed columns
        ++ran;
        qCDebug(lcDb) << "schema step" << step.module << step.number << "applied";
    }
    return ran;
}

} // namespace tarn::db
