/*
 * Runs a statement on construction and reads its rows one at a time. next() must succeed before a
 * value is read. The typed readers go through the lookup by column name, then convert with rules
 * that hide how the two databases return text and dates.
 */
#include "platform/db/Query.h"
#include "platform/db/Connection.h"

namespace tarn::db {

Query::Query(Connection& conn, const QString& sql, const QVariantList& values) : st_(conn.run(sql, values)) {}

bool Query::next()
{
    return st_.query().next();
}

QVariant Query::value(int index) const
{
    return q().value(index);
}

QVariant Query::value(const QString& column) const
{
    // Filled at the first lookup by name and kept, since the columns stay the same from row to
    // row.
    if (names_.isEmpty()) {
        const QSqlRecord rec = q().record();
        for (int i = 0; i < rec.count(); ++i)
            names_.append(rec.fieldName(i));
    }
    // PostgreSQL folds unquoted names to lower case, so case is ignored. Where two columns share a
    // name, the first one wins.
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return q().value(int(i));
    throw DbError(QStringLiteral("no column \"%1\" in the result").arg(column));
}

QString Query::text(const QString& column) const
{
    return TrimmedText(value(column));
}

QString TrimmedText(const QVariant& value)
{
    QString s = value.toString();
    qsizetype n = s.size();
    // Only blanks at the end go; leading blanks, tabs and line breaks stay. NULL gives an empty
    // text.
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

int Query::integer(const QString& column) const
{
    // Text that is no number also gives 0. Values beyond the int range need value() and
    // toLongLong().
    return value(column).toInt();
}

double Query::number(const QString& column) const
{
    return value(column).toDouble();
}

QDateTime Query::dateTime(const QString& column) const
{
    return ToDateTime(value(column));
}

QDateTime ToDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString s = value.toString().trimmed();
    // The form the database layer binds and SQLite keeps, read straight: parsing by a format
    // costs many times more, and the messaging polls read these for every row.
    if (s.size() == 19 && s.at(4) == u'-' && s.at(7) == u'-' && s.at(10) == u' ' && s.at(13) == u':'
        && s.at(16) == u':') {
        const QStringView v(s);
        const QDate date(v.mid(0, 4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
        const QTime time(v.mid(11, 2).toInt(), v.mid(14, 2).toInt(), v.mid(17, 2).toInt());
        // An impossible date such as month 13 is not returned here but falls through to the
        // formats below.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        // Each format must match the whole text; a day alone gives midnight.
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    // Takes the remaining ISO forms, such as "2026-12-03T06:30:00.000" or one with a time zone.
    // Any other text gives an invalid date-time, which callers must check for.
    return QDateTime::fromString(s, Qt::ISODateWithMs);
}

} // namespace tarn::db
