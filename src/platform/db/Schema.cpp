#include "platform/db/Schema.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace tarn::db {

namespace {

const QLatin1String TypedDatesSuffix(".dates.sql");

bool IsTypedDatesStep(const SchemaStep& step)
{
    return step.resource.endsWith(TypedDatesSuffix, Qt::CaseInsensitive);
}

// A step named NNN_<name>.postgres.sql is PostgreSQL's alone (e.g. a function in PL/pgSQL), one
// named NNN_<name>.sqlite.sql SQLite's alone (e.g. mending texts SQLite kept in a typed column,
// which PostgreSQL never stored): elsewhere it is recorded as applied with nothing run. A
// typed-dates step (NNN_<name>.dates.sql) is SQLite's: PostgreSQL types those columns and never
// kept a text in them.
bool RunsOn(const SchemaStep& step, const Dialect& dialect)
{
    if (IsTypedDatesStep(step))
        return dialect.isSQLite();
    const QLatin1String other(dialect.isPostgres() ? ".sqlite.sql" : ".postgres.sql");
    return !step.resource.endsWith(other, Qt::CaseInsensitive);
}

// The (table, column) pairs a typed-dates step lists, a pair a line ("TABLE COLUMN"); blank
// lines and "--" comments aside.
QList<QPair<QString, QString>> TypedDateColumns(const SchemaStep& step, const QString& script)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<QPair<QString, QString>> columns;
    for (QString line : script.split(u'\n')) {
        const qsizetype comment = line.indexOf(QLatin1String("--"));
        if (comment >= 0)
            line.truncate(comment);
        const QStringList parts = line.split(blanks, Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        if (parts.size() != 2 || !identifier.match(parts[0]).hasMatch() || !identifier.match(parts[1]).hasMatch())
            throw DbError(QStringLiteral("schema step %1: \"%2\" is not a table and a column").arg(step.resource, line.trimmed()));
        columns.append({parts[0], parts[1]});
    }
    return columns;
}

// The days an older version kept in a date column as the operator typed them ("2026/12/1 6:30",
// "2026-12-1", an ISO "2026-12-03T06:30:00.000"), or as an empty text for a cleared cell, get the
// one stored form, yyyy-MM-dd HH:mm:ss (a day alone at midnight), read as the grid reads a typed
// day; an empty text becomes NULL where the column takes one. A text that names no day and time
// that exists is left as it is, counted per column in `kept`. Returns how many values were
// rewritten.
int RewriteTypedDates(Connection& conn, const SchemaStep& step, const QString& script, QList<KeptDayTexts>& kept)
{
    constexpr int Examples = 5;
    int rewritten = 0;
    for (const auto& [table, column] : TypedDateColumns(step, script)) {
        KeptDayTexts left{table, column, 0, 0, {}};
        int rewrittenHere = 0;
        bool found = false, notNull = false;
        {
            Query info = conn.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (info.next())
                if (info.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0) {
                    found = true;
                    notNull = info.integer(QStringLiteral("notnull")) != 0;
                }
        }
        if (!found)
            throw DbError(QStringLiteral("schema step %1: no column %2.%3").arg(step.resource, table, column));
        std::vector<std::pair<qint64, QString>> texts;
        {
            Query q = conn.query(QStringLiteral("SELECT rowid, %2 FROM %1 WHERE typeof(%2) = 'text' AND %2 NOT GLOB "
                                                "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' ORDER BY rowid")
                                     .arg(table, column));
            while (q.next())
                texts.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
        }
        const QString write = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column);
        for (const auto& entry : texts) {
            // Named, not bound: the per-source check's clang cannot capture a structured binding.
            const auto row = entry.first;
            const QString& text = entry.second;
            const auto keep = [&] {
                if (++left.noDay <= Examples)
                    left.examples << QLatin1Char('"') + text + QLatin1Char('"');
            };
            QVariant stored;
            if (text.trimmed().isEmpty()) {
                if (notNull) { // a blank where the column takes no NULL
                    keep();
                    continue;
                }
                stored = QVariant(QMetaType(QMetaType::QString));
            } else {
                const QDateTime day = ReadTypedDateTime(text);
                if (!day.isValid()) {
                    keep();
                    continue;
                }
                stored = SqlDateTimeText(day);
            }
            // A day whose stored form another row of a unique key already holds (an exception
            // typed twice, once as text) stays as it was typed: the step refuses no upgrade.
            try {
                rewrittenHere += conn.exec(write, {stored, row});
            } catch (const DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                ++left.taken;
            }
        }
        const QString done = QStringLiteral("schema step %1 %2: %3.%4 gave %5 texts the stored form")
                                 .arg(step.module, QString::number(step.number), table, column)
                                 .arg(rewrittenHere);
        if (left.noDay > 0 || left.taken > 0) {
            qCWarning(lcDb).noquote() << done + QStringLiteral(", kept %1 texts that name no day (%2) and %3 days "
                                                               "another row already holds")
                                                    .arg(left.noDay)
                                                    .arg(left.examples.join(QStringLiteral(", ")))
                                                    .arg(left.taken);
            kept << left;
        } else if (rewrittenHere > 0) {
            qCInfo(lcDb).noquote() << done + QStringLiteral(", kept none");
        }
        rewritten += rewrittenHere;
    }
    return rewritten;
}

// A step that reads tables of a module its own does not link names them on a line of its own,
// "-- needs: TABLE TABLE": where one of them is missing (a database of programs without that
// module, which holds no rows of it to mend) the step is recorded without running.
bool HasNeededTables(Connection& conn, const QString& script)
{
    static const QRegularExpression needs(QStringLiteral("^--\\s*needs:(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = needs.match(script);
    if (!m.hasMatch())
        return true;
    for (const QString& table : m.captured(1).split(u' ', Qt::SkipEmptyParts))
        if (!conn.tableExists(table))
            return false;
    return true;
}

// A step that does the whole work of an earlier step of its folder names it on a line of its
// own, "-- replaces: NNN" (a faster form of a landed step, which is never edited): where both
// are pending, the earlier one is recorded without running, as a step of another database is.
// The steps between them in the upgrade must not read what the earlier one would have written.
QList<int> ReplacedSteps(const QString& script)
{
    static const QRegularExpression replaces(QStringLiteral("^--\\s*replaces:(.*)$"), QRegularExpression::MultilineOption);
    QList<int> steps;
    for (auto it = replaces.globalMatch(script); it.hasNext();)
        for (const QString& number : it.next().captured(1).split(u' ', Qt::SkipEmptyParts))
            steps << number.toInt();
    return steps;
}

QString ReadStep(const SchemaStep& step)
{
    QFile f(step.resource);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read schema step %1").arg(step.resource));
    return QString::fromUtf8(f.readAll());
}

// A unique index a step creates on a table that may already hold rows.
struct UniqueIndex {
    QString name;
    QString table;
    QStringList keys; // the indexed expressions
    QString where;    // a partial index's condition: only the rows it holds must be unique
};

// The unique indexes `script` creates, except those on a table the step mends first (it
// deletes the rows that would clash before it creates the index).
QList<UniqueIndex> UniqueIndexesOf(const QString& script)
{
    static const QRegularExpression create(
        QStringLiteral("CREATE\\s+UNIQUE\\s+INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)\\s+ON\\s+(\\w+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    QList<UniqueIndex> found;
    for (auto it = create.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        UniqueIndex index{m.captured(1), m.captured(2), {}, {}};
        const QRegularExpression mends(QStringLiteral("DELETE\\s+FROM\\s+%1\\b").arg(index.table),
                                       QRegularExpression::CaseInsensitiveOption);
        if (script.left(m.capturedStart()).contains(mends))
            continue;
        // The expressions up to the closing parenthesis, split at the commas outside others.
        int depth = 1;
        QString key;
        qsizetype i = m.capturedEnd();
        for (; i < script.size() && depth > 0; ++i) {
            const QChar ch = script[i];
            if (ch == u'(')
                ++depth;
            else if (ch == u')' && --depth == 0)
                break;
            if (ch == u',' && depth == 1) {
                index.keys << key.trimmed();
                key.clear();
            } else {
                key += ch;
            }
        }
        index.keys << key.trimmed();
        // A partial index: its condition, up to the end of the statement.
        static const QRegularExpression where(QStringLiteral("\\G\\)\\s*WHERE\\s+([^;]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto w = where.match(script, i);
        if (w.hasMatch())
            index.where = w.captured(1).trimmed();
        found << index;
    }
    return found;
}

// The stored values the index would refuse, as "value" (or "value/value" over several
// columns): the rows whose keys another row shares. Empty when none clash, or when the
// table or a column is not there yet (a pending step makes it).
QStringList Clashes(Connection& conn, const UniqueIndex& index)
{
    if (!conn.tableExists(index.table))
        return {};
    static const QRegularExpression column(QStringLiteral("\\b([A-Za-z_]\\w*)\\b(?!\\s*\\()"));
    QStringList columns;
    for (const QString& key : index.keys)
        for (auto it = column.globalMatch(key); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!columns.contains(name, Qt::CaseInsensitive))
                columns << name;
        }
    QStringList notNull;
    for (const QString& key : index.keys)
        notNull << QStringLiteral("(%1) IS NOT NULL").arg(key);
    if (!index.where.isEmpty())
        notNull << QStringLiteral("(%1)").arg(index.where);
    const QString keys = index.keys.join(QStringLiteral(", "));
    const QString list = columns.join(QStringLiteral(", "));
    const QString sql = QStringLiteral("SELECT %1 FROM (SELECT %1, COUNT(*) OVER (PARTITION BY %2) AS tarn_clash "
                                       "FROM %3 WHERE %4) x WHERE tarn_clash > 1 ORDER BY %2, %1 LIMIT 20")
                            .arg(list, keys, index.table, notNull.join(QStringLiteral(" AND ")));
    QStringList values;
    const bool read = TryStatement(conn, [&] {
        Query q = conn.query(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < columns.size(); ++i)
                row << q.value(i).toString();
            values << row.join(u'/');
        }
    });
    return read ? values : QStringList(); // unreadable: a column a pending step adds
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

void SchemaInstaller::checkUniqueIndexes(const QList<SchemaStep>& pending)
{
    for (const SchemaStep& step : pending) {
        if (!RunsOn(step, conn_.dialect()) || IsTypedDatesStep(step))
            continue;
        for (const UniqueIndex& index : UniqueIndexesOf(ReadStep(step))) {
            const QStringList clashes = Clashes(conn_, index);
            if (!clashes.isEmpty())
                throw DbError(QStringLiteral("the upgrade stopped before its first step: table %1 holds codes that "
                                             "its new unique index %2 (step %3 of %4) refuses: %5. Mend them and "
                                             "upgrade again; no step was applied.")
                                  .arg(index.table, index.name, QString::number(step.number), step.module,
                                       clashes.join(QStringLiteral(", "))));
        }
    }
}

int SchemaInstaller::upgrade()
{
    ensureVersionTable();
    QList<SchemaStep> pending;
    for (const SchemaStep& step : availableSteps())
        if (!isInstalled(step))
            pending << step;
    // A unique index over rows that clash would stop the upgrade half way (each step commits
    // on its own): the rows are checked before anything is applied.
    checkUniqueIndexes(pending);
    QList<std::pair<QString, int>> replaced;
    for (const SchemaStep& step : pending)
        if (RunsOn(step, conn_.dialect()))
            for (int number : ReplacedSteps(ReadStep(step)))
                replaced.append({step.module, number});
    int ran = 0;
    kept_.clear();
    for (const SchemaStep& step : pending) {
        const QString script = ReadStep(step);
        Transaction tx(conn_);
        if (RunsOn(step, conn_.dialect()) && !replaced.contains(std::pair{step.module, step.number})
            && HasNeededTables(conn_, script)) {
            if (IsTypedDatesStep(step))
                RewriteTypedDates(conn_, step, script, kept_);
            else
                conn_.execScript(script);
        }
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
