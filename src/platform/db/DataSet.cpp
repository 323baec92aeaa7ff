#include "platform/db/DataSet.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <optional>

namespace tarn::db {

void DataSet::load(Connection& conn, const QString& sql, const QVariantList& values)
{
    rows_.clear();
    deleted_.clear();
    Query q(conn, sql, values);
    const QSqlRecord rec = q.record();
    QStringList columns;
    columns.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    // A set loaded again with the same columns keeps its index (a posting reloads wide rows).
    if (columns != columns_) {
        columns_ = std::move(columns);
        indexColumns();
    }
    while (q.next()) {
        Row r;
        for (int i = 0; i < columns_.size(); ++i)
            r.current << q.value(i);
        r.original = r.current;
        rows_.push_back(std::move(r));
    }
}

void DataSet::setColumns(const QStringList& columns)
{
    columns_ = columns;
    indexColumns();
    rows_.clear();
    deleted_.clear();
}

void DataSet::indexColumns()
{
    byName_.clear();
    byLowerName_.clear();
    byName_.reserve(columns_.size());
    byLowerName_.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i) {
        const QString lower = columns_.at(i).toLower();
        if (!byLowerName_.contains(lower))
            byLowerName_.insert(lower, i);
        if (!byName_.contains(columns_.at(i)))
            byName_.insert(columns_.at(i), byLowerName_.value(lower));
    }
}

int DataSet::columnIndex(const QString& name) const
{
    const auto exact = byName_.constFind(name);
    if (exact != byName_.constEnd())
        return *exact;
    return byLowerName_.value(name.toLower(), -1);
}

int DataSet::requireColumn(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("no field \"%1\" in the data set").arg(name));
    return i;
}

QVariant DataSet::value(int row, int column) const
{
    return rows_.at(row).current.at(column);
}

QVariant DataSet::value(int row, const QString& column) const
{
    return value(row, requireColumn(column));
}

QVariant DataSet::originalValue(int row, int column) const
{
    const Row& r = rows_.at(row);
    return r.state == RowState::Inserted ? QVariant() : r.original.at(column);
}

void DataSet::setValue(int row, int column, const QVariant& value)
{
    Row& r = rows_.at(row);
    r.current[column] = value;
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
}

void DataSet::setValue(int row, const QString& column, const QVariant& value)
{
    setValue(row, requireColumn(column), value);
}

int DataSet::appendRow()
{
    Row r;
    for (int i = 0; i < columns_.size(); ++i)
        r.current << QVariant();
    r.state = RowState::Inserted;
    rows_.push_back(std::move(r));
    return int(rows_.size()) - 1;
}

void DataSet::deleteRow(int row)
{
    Row r = std::move(rows_.at(row));
    rows_.erase(rows_.begin() + row);
    if (r.state != RowState::Inserted)
        deleted_.push_back(std::move(r));
}

bool DataSet::hasChanges() const
{
    if (!deleted_.empty())
        return true;
    for (const Row& r : rows_)
        if (r.state != RowState::Unchanged)
            return true;
    return false;
}

namespace {

// The most values one INSERT binds: well inside the limits of SQLite (32766 since 3.32, 999
// before) and PostgreSQL (65535).
constexpr int MaxValuesPerInsert = 999;

// One statement of an apply.
struct Write {
    QString sql;
    QVariantList values;
    bool oneRow = false; // an update or delete that must change exactly one row
};

// Consecutive inserted rows with the same columns, gathered into one multi-row INSERT per
// MaxValuesPerInsert values.
class InsertRun {
public:
    InsertRun(const QString& table, std::vector<Write>& writes) : table_(table), writes_(writes) {}

    void add(const QStringList& columns, const QVariantList& values)
    {
        if (rows_ > 0 && (columns != columns_ || values_.size() + values.size() > MaxValuesPerInsert))
            flush();
        if (rows_ == 0)
            columns_ = columns;
        values_ += values;
        ++rows_;
    }

    void flush()
    {
        if (rows_ == 0)
            return;
        const QString row = QLatin1Char('(') + QStringList(columns_.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        writes_.push_back({QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                               .arg(table_, columns_.join(QLatin1Char(',')), QStringList(rows_, row).join(QLatin1Char(','))),
                           std::move(values_)});
        values_ = {};
        rows_ = 0;
    }

private:
    const QString& table_;
    std::vector<Write>& writes_;
    QStringList columns_;
    QVariantList values_;
    int rows_ = 0;
};

} // namespace

void DataSet::applyUpdates(Connection& conn, const QString& table, const QStringList& keyColumns)
{
    CheckIdentifier(table);
    for (const QString& c : columns_)
        CheckIdentifier(c);
    QList<int> keys;
    for (const QString& k : keyColumns)
        keys << requireColumn(CheckIdentifier(k));

    auto whereKeys = [&](const Row& r, QVariantList& values) {
        QStringList parts;
        for (int k : keys) {
            parts << columns_.at(k) + QStringLiteral(" = ?");
            values << r.original.at(k);
        }
        return parts.join(QStringLiteral(" AND "));
    };

    // A text longer than its column is refused before anything is written.
    if (const auto tooLong = conn.columnFacts().firstTooLong(table, *this))
        throw ValueTooLong(table, *tooLong);

    // The statements in the order of the rows: deletes first, then each changed row, and each
    // run of inserted rows with the same columns (null values are left to the column default)
    // as one statement.
    std::vector<Write> writes;
    for (const Row& r : deleted_) {
        QVariantList values;
        const QString where = whereKeys(r, values);
        writes.push_back({QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), std::move(values), true});
    }
    InsertRun inserts(table, writes);
    for (const Row& r : rows_) {
        if (r.state == RowState::Modified) {
            QStringList sets;
            QVariantList values;
            for (int i = 0; i < columns_.size(); ++i) {
                if (r.current.at(i) == r.original.at(i) && r.current.at(i).isNull() == r.original.at(i).isNull())
                    continue;
                sets << columns_.at(i) + QStringLiteral(" = ?");
                values << r.current.at(i);
            }
            if (sets.isEmpty())
                continue;
            inserts.flush();
            const QString where = whereKeys(r, values);
            writes.push_back({QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where),
                              std::move(values), true});
        } else if (r.state == RowState::Inserted) {
            QStringList cols;
            QVariantList values;
            for (int i = 0; i < columns_.size(); ++i) {
                if (r.current.at(i).isNull())
                    continue;
                cols << columns_.at(i);
                values << r.current.at(i);
            }
            inserts.add(cols, values);
        }
    }
    inserts.flush();
    if (writes.empty())
        return;

    // A single INSERT is written whole or not at all by itself: it needs no transaction (nor,
    // inside the caller's, a savepoint) of its own.
    std::optional<Transaction> tx;
    if (writes.size() > 1 || writes.front().oneRow)
        tx.emplace(conn);
    for (const Write& w : writes) {
        const int changed = conn.exec(w.sql, w.values);
        if (w.oneRow && changed != 1)
            throw DbError(QStringLiteral("the row was changed or deleted by another operator (%1)").arg(table));
    }
    if (tx)
        tx->commit();
}

void DataSet::mergeChangeLog()
{
    deleted_.clear();
    for (Row& r : rows_) {
        if (r.state == RowState::Unchanged)
            continue; // its values are its originals already
        r.original = r.current;
        r.state = RowState::Unchanged;
    }
}

void DataSet::cancelUpdates()
{
    std::vector<Row> kept;
    for (Row& r : rows_) {
        if (r.state == RowState::Inserted)
            continue;
        r.current = r.original;
        r.state = RowState::Unchanged;
        kept.push_back(std::move(r));
    }
    for (Row& r : deleted_) {
        r.current = r.original;
        r.state = RowState::Unchanged;
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    deleted_.clear();
}

} // namespace tarn::db
