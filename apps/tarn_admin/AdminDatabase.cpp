/*
 * Measures a company database against a new one and can clear it. The yardstick is the schema with
 * its seed rows, installed into an in-memory SQLite database: its row counts show which tables
 * have grown, and its table names are the list of what to drop. Tables the schema does not know
 * are therefore neither reported nor removed. The functions to drop on PostgreSQL are read from
 * the text of the schema scripts instead, since the SQLite yardstick cannot show them.
 */
#include "AdminDatabase.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace tarn {

namespace {

// Every table of a new company database with its number of seed rows.
QHash<QString, qint64> NewDatabaseTables()
{
    // The in-memory database ends with its connection, so the result is a plain copy of names and
    // counts.
    db::ConnectionParams memory;
    memory.path = QStringLiteral(":memory:");
    auto conn = db::Connection::open(memory);
    db::SchemaInstaller(*conn).upgrade();
    QStringList names;
    for (db::Query q = conn->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                  "AND name NOT LIKE 'sqlite%' ORDER BY name"));
         q.next();)
        names << q.value(0).toString();
    QHash<QString, qint64> rows;
    for (const QString& name : names)
        rows.insert(name, conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::CheckIdentifier(name))).toLongLong());
    return rows;
}

// The functions that the PostgreSQL-only steps of the schema create.
QStringList SchemaFunctions()
{
    // The scripts must write a function's name plainly, without schema or quotes, because the
    // captured word ends at the first other character. "CREATE OR REPLACE FUNCTION f(" gives "f".
    static const QRegularExpression create(QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?FUNCTION\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const db::SchemaStep& step : db::SchemaInstaller::availableSteps()) {
        if (!step.resource.endsWith(QLatin1String(".postgres.sql"), Qt::CaseInsensitive))
            continue;
        QFile f(step.resource);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (auto it = create.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();)
            names << it.next().captured(1);
    }
    // A later step may replace a function that an earlier one created; it is dropped once.
    names.removeDuplicates();
    return names;
}

} // namespace

QStringList TablesBeyondSeed(db::Connection& conn)
{
    QStringList tables;
    const QHash<QString, qint64> seed = NewDatabaseTables();
    for (auto it = seed.cbegin(); it != seed.cend(); ++it) {
        if (!conn.tableExists(it.key()))
            continue;
        const qint64 rows =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::CheckIdentifier(it.key()))).toLongLong();
        // A table seeded with 5 rows is listed from the sixth on. Changed seed rows do not show,
        // since only counts are compared.
        if (rows > it.value())
            tables << it.key();
    }
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

void RemoveCompanyTables(db::Connection& conn)
{
    const bool postgres = conn.dialect().isPostgres();
    db::Transaction tx(conn);
    // The names come in no fixed order. On PostgreSQL CASCADE takes the foreign keys and views
    // that depend on a table along, so the order does not matter there; SQLite has no such clause.
    for (const QString& table : NewDatabaseTables().keys())
        conn.exec(QStringLiteral("DROP TABLE IF EXISTS %1%2")
                      .arg(db::CheckIdentifier(table), postgres ? QStringLiteral(" CASCADE") : QString()));
    // The functions go after the tables: PostgreSQL refuses to drop a function while a trigger
    // still uses it, and the triggers disappear with their tables.
    if (postgres)
        for (const QString& function : SchemaFunctions())
            conn.exec(QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(db::CheckIdentifier(function)));
    tx.commit();
    conn.columnFacts().clear();
}

bool HoldsNoTables(db::Connection& conn)
{
    if (conn.dialect().isSQLite())
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() == 0;
    // Tables in other schemas of the same PostgreSQL database do not count.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"))
               .toInt()
           == 0;
}

} // namespace tarn
