// The one error the database layer throws on a failed statement or connection.
#pragma once
#include <QString>
#include <stdexcept>

namespace tarn::db {

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {}, const QString& nativeCode = {});
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    // The database's own error code (SQLSTATE on PostgreSQL, the result code on SQLite).
    const QString& nativeCode() const { return nativeCode_; }
    // True when a unique or primary key refused the row.
    bool isUniqueViolation() const;

private:
    QString message_;
    QString sql_;
    QString nativeCode_;
};

} // namespace tarn::db
