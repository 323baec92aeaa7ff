// What differs between the two databases, in one object per database kind.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tarn::db {

enum class Kind { SQLite, PostgreSQL };

class Dialect {
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> create(Kind kind);

    virtual Kind kind() const = 0;
    bool isSQLite() const { return kind() == Kind::SQLite; }
    bool isPostgres() const { return kind() == Kind::PostgreSQL; }

    // The database server's current local date-time, to the second (getdate()).
    virtual QString now() const = 0;
    // Expression adding a number of days (an SQL expression) to a date-time expression.
    virtual QString addDays(const QString& dateExpr, const QString& daysExpr) const = 0;
    // Differences counted in boundaries crossed from `from` to `to`, as DATEDIFF does:
    // days between the calendar dates, hours between whole hours, minutes between whole minutes.
    // The two expressions appear in the SQL in argument order, so '?' placeholders bind in order.
    virtual QString diffDays(const QString& fromExpr, const QString& toExpr) const = 0;
    virtual QString diffHours(const QString& fromExpr, const QString& toExpr) const = 0;
    virtual QString diffMinutes(const QString& fromExpr, const QString& toExpr) const = 0;
    // Expression of the date part (midnight) of a date-time expression.
    virtual QString dateOnly(const QString& expr) const = 0;
    // Expression of the position (from 1, in characters) of the first occurrence of
    // `needleExpr` in `textExpr`, 0 when there is none (charindex with its arguments
    // swapped); the two appear in argument order, so '?' placeholders bind in order.
    virtual QString textPosition(const QString& textExpr, const QString& needleExpr) const = 0;
    virtual QString blobType() const = 0;
    // A condition true where a date column keeps a text that is not in the stored form (what an
    // older version was typed, kept by SQLite alone): a comparison with a day never finds it.
    virtual QString keptDayText(const QString& expr) const = 0;
    // " FOR UPDATE" where rows can be locked, else the empty text.
    virtual QString forUpdate() const = 0;
    // INSERT ... ON CONFLICT (keys) DO UPDATE SET every other column; '?' placeholders in
    // the order of `columns`.
    QString upsert(const QString& table, const QStringList& columns, const QStringList& keys) const;
    // One statement that inserts one row into `table` and gives its `keyColumn` back, or no
    // row when its value was taken. The row is `c`, the last of the common table expressions
    // `with` (one row with the columns `columns`); it goes in only when `freeCondition` (an
    // SQL condition, %1 standing for the key value; empty: none) holds and no row with the
    // same `conflictKeys` is there.
    QString insertFirstFree(const QString& table, const QStringList& columns, const QString& keyColumn,
                            const QString& with, const QString& freeCondition, const QStringList& conflictKeys) const;
    // Portable DDL to this database's DDL (BLOB, DATETIME and the like).
    virtual QString translateDdl(const QString& ddl) const = 0;
    // A value as it is bound: date-times as "yyyy-MM-dd HH:mm:ss", dates as "yyyy-MM-dd",
    // so that both databases compare them with stored values correctly.
    QVariant bindValue(const QVariant& value) const;
};

// "?, ?, ?": the marks of n bound values, for an IN list or a VALUES row.
QString Placeholders(qsizetype n);
// The rows of a VALUES list of bound values, `rows` rows of one value per type; the first
// row's casts ("CAST(? AS INTEGER)") type every column on PostgreSQL.
QString TypedValues(const QStringList& types, qsizetype rows);

} // namespace tarn::db
