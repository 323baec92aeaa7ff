#include "platform/db/DbError.h"

namespace tarn::db {

DbError::DbError(const QString& message, const QString& sql, const QString& nativeCode)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), nativeCode_(nativeCode)
{
}

bool DbError::isUniqueViolation() const
{
    // PostgreSQL: SQLSTATE 23505. SQLite: extended codes 2067 (unique) and 1555 (primary key),
    // or the plain constraint code 19 with the message naming the constraint.
    if (nativeCode_ == QLatin1String("23505") || nativeCode_ == QLatin1String("2067")
        || nativeCode_ == QLatin1String("1555"))
        return true;
    return message_.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive)
        || message_.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
}

} // namespace tarn::db
