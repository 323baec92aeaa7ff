// Reading rows of a bound statement.
#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace tarn::db {

class Connection;

class Query {
public:
    Query(Connection& conn, const QString& sql, const QVariantList& values);
    bool next();
    QVariant value(int index) const;
    QVariant value(const QString& column) const;   // regardless of case
    QString text(const QString& column) const;     // trailing blanks removed
    int integer(const QString& column) const;      // 0 for NULL
    double number(const QString& column) const;    // 0 for NULL
    QDateTime dateTime(const QString& column) const;
    QSqlRecord record() const { return q_.record(); }
    int columnCount() const { return q_.record().count(); }

private:
    QSqlQuery q_;
};

// A date-time read from either database (PostgreSQL gives QDateTime, SQLite text).
QDateTime ToDateTime(const QVariant& value);

} // namespace tarn::db
