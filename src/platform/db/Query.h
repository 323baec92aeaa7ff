// Reading rows of a bound statement, forward only. The statement comes from the connection's
// prepared statements and goes back to them (reset) when the Query is destroyed.
#pragma once
#include "platform/db/StatementCache.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarn::db {

class Connection;

class Query {
public:
    Query(Connection& conn, const QString& sql, const QVariantList& values);
    Query(Query&&) noexcept = default;
    Query& operator=(Query&&) noexcept = default;
    bool next();
    QVariant value(int index) const;
    QVariant value(const QString& column) const;   // regardless of case
    QString text(const QString& column) const;     // trailing blanks removed
    int integer(const QString& column) const;      // 0 for NULL
    double number(const QString& column) const;    // 0 for NULL
    QDateTime dateTime(const QString& column) const;
    QSqlRecord record() const { return q().record(); }
    int columnCount() const { return q().record().count(); }

private:
    const QSqlQuery& q() const { return st_.query(); }
    CachedStatement st_;
    // The result's column names, read once: the driver builds a new record on every record().
    mutable QStringList names_;
};

// A value as text without its trailing blanks (CHAR columns come padded); what text() reads.
QString TrimmedText(const QVariant& value);

// A date-time read from either database (PostgreSQL gives QDateTime, SQLite text).
QDateTime ToDateTime(const QVariant& value);

} // namespace tarn::db
