// What the database says about the columns of its tables: the type of each column and, for
// a text column, how many characters it holds. Read from the database's own catalogue
// (information_schema on PostgreSQL, the declared types that SQLite keeps), one table at a
// time on first use, and kept for the life of the connection. This is the one place that
// knows the size of a column: the editors of the forms are limited by it and every write of
// a data set is checked against it before anything is written.
#pragma once
#include "platform/db/DbError.h"
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tarn::db {

class Connection;
class DataSet;

struct ColumnFact {
    QString name;      // as the database spells it
    QString type;      // the declared type, upper case ("VARCHAR(50)", "CHARACTER VARYING")
    bool text = false; // a character column
    int maxLength = 0; // characters a text column holds; 0 when it has no limit
};

// A text longer than its column.
struct TooLong {
    QString column;
    int maxLength = 0;
    int length = 0;
};

// The number of characters of a text as the databases count them (a character outside the
// Basic Multilingual Plane counts once, every Chinese character counts once).
int CharacterCount(const QString& text);
// True when the text fits a column of that many characters (0: any length). Blanks beyond
// the limit are tolerated, as the databases cut them off rather than refuse the text.
bool FitsLength(const QString& text, int maxLength);

// Thrown by a write that was refused because a text is longer than its column; nothing of
// the write has reached the database.
class ValueTooLong : public DbError {
public:
    ValueTooLong(const QString& table, const TooLong& tooLong);
    const QString& table() const { return table_; }
    const TooLong& tooLong() const { return tooLong_; }

private:
    QString table_;
    TooLong tooLong_;
};

class ColumnFacts {
public:
    explicit ColumnFacts(Connection& conn) : conn_(conn) {}

    // The columns of a table in their order; empty when there is no such table. The table
    // name is checked as an identifier (DbError otherwise).
    const QList<ColumnFact>& columns(const QString& table);
    // One column (regardless of case), nothing when the table or the column is unknown.
    std::optional<ColumnFact> column(const QString& table, const QString& column);
    // The characters a text column holds; 0 when it has no limit, is no text or is unknown.
    int maxLength(const QString& table, const QString& column);

    // The first value that does not fit its column, in the order given.
    std::optional<TooLong> firstTooLong(const QString& table, const QList<QPair<QString, QVariant>>& values);
    // The first inserted or changed value of the data set that does not fit its column of
    // the table it is about to be written to.
    std::optional<TooLong> firstTooLong(const QString& table, const DataSet& rows);

    // Forgets what was read (after the schema changed).
    void clear()
    {
        tables_.clear();
        limits_.clear();
    }

private:
    // The limits of a data set's columns in their order, kept for the columns they were
    // worked out for: a data set written again and again costs one lookup.
    struct Limits {
        QStringList columns;
        QList<int> limits;
        bool any = false;
    };
    const Limits& LimitsFor(const QString& table, const QStringList& columns);

    Connection& conn_;
    QHash<QString, QList<ColumnFact>> tables_; // by lower-case table name
    QHash<QString, Limits> limits_;            // by lower-case table name
};

} // namespace tarn::db
