/*
 * Supplies the SQL text in which SQLite and PostgreSQL differ. Dialect::create picks the subclass
 * for a database kind, and its methods run nothing: they put the caller's expressions into a
 * template that becomes part of a larger statement. The upsert and first-free inserts are built
 * once in the base class, from syntax both databases share. SQLite handles dates as text here, so
 * its date expressions and bindValue keep to forms whose text order is also time order. The
 * objects hold no data, but now() asks for the pinned clock on each call.
 */
#include "platform/db/Dialect.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tarn::db {

namespace {

// The database's clock, unless TARN_CLOCK pins it: then that time as a literal (formatted
// here from the parsed value, never the text of the setting).
QString Now(const QString& live, const QString& literal)
{
    const QDateTime pinned = os::pinnedClock();
    return pinned.isValid() ? literal.arg(pinned.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : live;
}

class SQLiteDialect : public Dialect {
public:
    Kind kind() const override { return Kind::SQLite; }
    QString now() const override
    {
        return Now(QStringLiteral("datetime('now','localtime')"), QStringLiteral("datetime('%1')"));
    }
    QString addDays(const QString& d, const QString& n) const override
    {
        // SQLite takes the shift as a text modifier, so the number is printed with its sign and
        // six decimals: 1.5 becomes '+1.500000 days', -2 becomes '-2.000000 days'. Both texts go
        // in through one arg() call, so a %1 inside `d` is not replaced again.
        return QStringLiteral("datetime(%1, printf('%+.6f days', (%2)))").arg(d, n);
    }
    QString diffDays(const QString& a, const QString& b) const override
    {
        // The result is `b` minus `a`, written as a negated `a` minus `b` to keep the placeholders
        // in argument order. date() drops the time first: from 23:00 to 01:00 the next day counts
        // as 1.
        return QStringLiteral("CAST(-(julianday(date(%1)) - julianday(date(%2))) AS INTEGER)").arg(a, b);
    }
    QString diffHours(const QString& a, const QString& b) const override
    {
        // Both times are cut to the whole hour, so 10:59 to 11:01 gives 10:00 and 11:00, hence 1.
        // The factor -24 turns days into hours and flips the sign. ROUND has to come before the
        // CAST, which truncates: a floating-point 0.9999999 would otherwise become 0.
        return QStringLiteral("CAST(ROUND((julianday(strftime('%Y-%m-%d %H:00:00', %1)) - "
                              "julianday(strftime('%Y-%m-%d %H:00:00', %2))) * -24) AS INTEGER)")
            .arg(a, b);
    }
    QString diffMinutes(const QString& a, const QString& b) const override
    {
        return QStringLiteral("CAST(ROUND((julianday(strftime('%Y-%m-%d %H:%M:00', %1)) - "
                              "julianday(strftime('%Y-%m-%d %H:%M:00', %2))) * -1440) AS INTEGER)")
            .arg(a, b);
    }
    QString dateOnly(const QString& e) const override
    {
        // The outer datetime() puts 00:00:00 back, so the result compares as text with stored
        // date-times.
        return QStringLiteral("datetime(date(%1))").arg(e);
    }
    QString textPosition(const QString& text, const QString& needle) const override
    {
        return QStringLiteral("instr(%1, %2)").arg(text, needle);
    }
    QString blobType() const override { return QStringLiteral("BLOB"); }
    QString keptDayText(const QString& e) const override
    {
        // Only the leading yyyy-MM-dd is checked, and anything may follow it: '2026/12/1' is
        // found, '2026-12-01T06:30' is not. NULL gives false, since its typeof is 'null'. The
        // expression appears twice, so a '?' in it would have to be bound twice.
        return QStringLiteral("(typeof(%1) = 'text' AND %1 NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*')").arg(e);
    }
    QString forUpdate() const override { return {}; }
    QString translateDdl(const QString& ddl) const override
    {
        // The word boundaries leave names such as SERIAL_NO alone, but a column called just SERIAL
        // would be changed too. "SERIAL PRIMARY KEY" becomes "INTEGER PRIMARY KEY", which SQLite
        // numbers by itself.
        static const QRegularExpression serial(QStringLiteral("\\bSERIAL\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        QString out = ddl;
        out.replace(serial, QStringLiteral("INTEGER"));
        return out;
    }
};

class PostgresDialect : public Dialect {
public:
    Kind kind() const override { return Kind::PostgreSQL; }
    QString now() const override
    {
        // PostgreSQL keeps LOCALTIMESTAMP fixed at the start of the transaction, so repeated reads
        // within one give the same time.
        return Now(QStringLiteral("LOCALTIMESTAMP(0)"), QStringLiteral("CAST('%1' AS TIMESTAMP)"));
    }
    QString addDays(const QString& d, const QString& n) const override
    {
        return QStringLiteral("(CAST(%1 AS TIMESTAMP) + (%2) * INTERVAL '1 day')").arg(d, n);
    }
    QString diffDays(const QString& a, const QString& b) const override
    {
        // Subtracting two DATE values gives a whole number in PostgreSQL, so no rounding is
        // needed.
        return QStringLiteral("(-(CAST(%1 AS DATE) - CAST(%2 AS DATE)))").arg(a, b);
    }
    QString diffHours(const QString& a, const QString& b) const override
    {
        // The difference comes out in seconds: 10:59 to 11:01 is cut to 10:00 and 11:00, giving
        // -3600, and dividing by -3600 gives 1.
        return QStringLiteral("CAST(EXTRACT(EPOCH FROM (date_trunc('hour', CAST(%1 AS TIMESTAMP)) - "
                              "date_trunc('hour', CAST(%2 AS TIMESTAMP)))) / -3600 AS INTEGER)")
            .arg(a, b);
    }
    QString diffMinutes(const QString& a, const QString& b) const override
    {
        return QStringLiteral("CAST(EXTRACT(EPOCH FROM (date_trunc('minute', CAST(%1 AS TIMESTAMP)) - "
                              "date_trunc('minute', CAST(%2 AS TIMESTAMP)))) / -60 AS INTEGER)")
            .arg(a, b);
    }
    QString dateOnly(const QString& e) const override
    {
        return QStringLiteral("date_trunc('day', CAST(%1 AS TIMESTAMP))").arg(e);
    }
    QString textPosition(const QString& text, const QString& needle) const override
    {
        return QStringLiteral("strpos(%1, %2)").arg(text, needle);
    }
    QString blobType() const override { return QStringLiteral("BYTEA"); }
    QString keptDayText(const QString&) const override { return QStringLiteral("FALSE"); }
    // The leading blank lets callers append this straight to a SELECT.
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString translateDdl(const QString& ddl) const override
    {
        static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression datetime(QStringLiteral("\\bDATETIME\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // REAL has four bytes in PostgreSQL but eight in SQLite, so it is widened to keep the same
        // precision.
        static const QRegularExpression real(QStringLiteral("\\b(REAL|FLOAT)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString out = ddl;
        out.replace(blob, QStringLiteral("BYTEA"));
        out.replace(datetime, QStringLiteral("TIMESTAMP"));
        out.replace(real, QStringLiteral("DOUBLE PRECISION"));
        return out;
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::create(Kind kind)
{
    if (kind == Kind::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SQLiteDialect>();
}

// For table T with columns A, B and key A this gives "INSERT INTO T (A,B) VALUES (?,?) ON CONFLICT
// (A) DO UPDATE SET B = excluded.B", where `excluded` is the row that was refused. Both databases
// need a unique or primary key over exactly `keys`.
QString Dialect::upsert(const QString& table, const QStringList& columns, const QStringList& keys) const
{
    QStringList marks, updates;
    for (const QString& c : columns) {
        marks << QStringLiteral("?");
        if (!keys.contains(c, Qt::CaseInsensitive))
            updates << QStringLiteral("%1 = excluded.%1").arg(c);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')),
                           keys.join(QLatin1Char(',')));
    // With every column a key there is nothing to set, and an empty SET list would be a syntax
    // error.
    sql += updates.isEmpty() ? QStringLiteral("DO NOTHING")
                             : QStringLiteral("DO UPDATE SET ") + updates.join(QStringLiteral(", "));
    return sql;
}

QString Dialect::insertFirstFree(const QString& table, const QStringList& columns, const QString& keyColumn,
                                 const QString& with, const QString& freeCondition,
                                 const QStringList& conflictKeys) const
{
    QStringList values;
    // INSERT matches by position, so the values are selected in the order of `columns`.
    for (const QString& col : columns)
        values << QStringLiteral("c.") + col;
    // The placeholders of `with` come before those of the condition in the finished statement, and
    // must be bound in that order.
    const QString free = freeCondition.isEmpty() ? QString() : freeCondition.arg(QStringLiteral("c.") + keyColumn);
    // SQLite reads ON after a bare FROM as a join constraint: a WHERE comes first.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM (WITH %3 SELECT %4 FROM c WHERE %5) AS candidate "
                          "WHERE 1 = 1 ON CONFLICT (%6) DO NOTHING RETURNING %7")
        .arg(table, columns.join(QLatin1Char(',')), with, values.join(QLatin1Char(',')),
             free.isEmpty() ? QStringLiteral("1 = 1") : free, conflictKeys.join(QLatin1Char(',')), keyColumn);
}

QVariant Dialect::bindValue(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // A null text, so a missing date is bound with the same type as a present one.
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(SqlDateTimeText(value.toDateTime()));
    case QMetaType::QDate:
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    default:
        return value;
    }
}

QString Placeholders(qsizetype n)
{
    // Zero gives an empty text, and PostgreSQL does not accept "IN ()", so callers handle an empty
    // list themselves.
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

QString TypedValues(const QStringList& types, qsizetype rows)
{
    QStringList casts;
    for (const QString& t : types)
        casts << QStringLiteral("CAST(? AS %1)").arg(t);
    // The cast row goes in whatever `rows` is, so callers need at least one row. Types INTEGER and
    // TEXT with two rows give "(CAST(? AS INTEGER), CAST(? AS TEXT)), (?, ?)".
    QStringList all{QLatin1Char('(') + casts.join(QStringLiteral(", ")) + QLatin1Char(')')};
    const QString marks = QLatin1Char('(') + Placeholders(types.size()) + QLatin1Char(')');
    for (qsizetype r = 1; r < rows; ++r)
        all << marks;
    return all.join(QStringLiteral(", "));
}

} // namespace tarn::db
