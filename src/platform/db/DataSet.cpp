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
        r.current.reserve(columns_.size());
        for (int i = 0; i < columns_.size(); ++i)
            r.current << q.value(i);
        r.original = r.current;
        rows_.push_back(std::move(r));
    }
}

void DataSet::setColumns(const QStringList& columns)
{
    // The same columns again (a document emptied for the next one) keep their index.
    if (!index_ || columns != columns_) {
        columns_ = columns;
        indexColumns();
    }
    rows_.clear();
    deleted_.clear();
}

// Column positions by name regardless of case: a name stands for the first column whose name
// in lower case (QString::toLower) equals its own in lower case, as a search from the left
// finds it. An open-addressing table over the lower-case names; a name in plain ASCII is
// looked up without building its lower-case copy.
class ColumnIndex {
public:
    explicit ColumnIndex(const QStringList& columns)
    {
        lower_.reserve(columns.size());
        size_t size = 8;
        while (size < size_t(columns.size()) * 2)
            size *= 2;
        slots_.assign(size, Slot{});
        for (int i = 0; i < columns.size(); ++i) {
            lower_ << columns.at(i).toLower();
            const QString& lower = lower_.at(i);
            const size_t h = Hash(lower);
            size_t s = h & (slots_.size() - 1);
            for (; slots_[s].column >= 0; s = (s + 1) & (slots_.size() - 1))
                if (slots_[s].hash == h && lower_.at(slots_[s].column) == lower)
                    break;
            if (slots_[s].column < 0)
                slots_[s] = {h, i};
        }
    }

    template <typename View>
    int find(View name) const
    {
        for (qsizetype i = 0; i < name.size(); ++i)
            if (Unit(name, i) >= 0x80) // beyond ASCII: lower case as QString has it
                return findLower(name.toString().toLower());
        size_t h = Offset;
        for (qsizetype i = 0; i < name.size(); ++i)
            h = (h ^ AsciiLower(Unit(name, i))) * Prime;
        for (size_t s = h & (slots_.size() - 1); slots_[s].column >= 0; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s].hash != h)
                continue;
            const QString& lower = lower_.at(slots_[s].column);
            if (lower.size() != name.size())
                continue;
            qsizetype i = 0;
            while (i < name.size() && lower.at(i).unicode() == AsciiLower(Unit(name, i)))
                ++i;
            if (i == name.size())
                return slots_[s].column;
        }
        return -1;
    }

private:
    struct Slot {
        size_t hash = 0;
        int column = -1; // -1: empty
    };
    static constexpr size_t Offset = 14695981039346656037ull;
    static constexpr size_t Prime = 1099511628211ull;

    static char16_t Unit(QStringView s, qsizetype i) { return s.at(i).unicode(); }
    static char16_t Unit(QLatin1StringView s, qsizetype i) { return char16_t(uchar(s.at(i).toLatin1())); }
    static char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }
    static size_t Hash(const QString& lower)
    {
        size_t h = Offset;
        for (QChar c : lower)
            h = (h ^ c.unicode()) * Prime;
        return h;
    }

    int findLower(const QString& lower) const
    {
        const size_t h = Hash(lower);
        for (size_t s = h & (slots_.size() - 1); slots_[s].column >= 0; s = (s + 1) & (slots_.size() - 1))
            if (slots_[s].hash == h && lower_.at(slots_[s].column) == lower)
                return slots_[s].column;
        return -1;
    }

    QStringList lower_;
    std::vector<Slot> slots_;
};

void DataSet::indexColumns()
{
    // Most data sets of a thread are loaded again and again by the same few statements: their
    // index is built once per column list. The cache is bounded; a set keeps its own index.
    thread_local QHash<QStringList, std::shared_ptr<const ColumnIndex>> built;
    auto it = built.constFind(columns_);
    if (it == built.constEnd()) {
        if (built.size() >= 512)
            built.clear();
        it = built.insert(columns_, std::make_shared<const ColumnIndex>(columns_));
    }
    index_ = *it;
}

int DataSet::columnIndex(QStringView name) const
{
    return index_ ? index_->find(name) : -1;
}

int DataSet::columnIndex(QLatin1StringView name) const
{
    return index_ ? index_->find(name) : -1;
}

int DataSet::requireColumn(QStringView name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("no field \"%1\" in the data set").arg(name));
    return i;
}

int DataSet::requireColumn(QLatin1StringView name) const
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
    return value(row, requireColumn(QStringView(column)));
}

QVariant DataSet::value(int row, QLatin1StringView column) const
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
    setValue(row, requireColumn(QStringView(column)), value);
}

void DataSet::setValue(int row, QLatin1StringView column, const QVariant& value)
{
    setValue(row, requireColumn(column), value);
}

int DataSet::appendRow()
{
    Row r;
    r.current.resize(columns_.size());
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

// Consecutive inserted rows gathered into one multi-row INSERT per MaxValuesPerInsert values.
// A null value is left to the column default: the column is not named. Rows that give values
// to different columns share a statement where the database takes DEFAULT among the values
// (PostgreSQL), else each such run is a statement of its own (SQLite).
class InsertRun {
public:
    InsertRun(const QString& table, const QStringList& columns, bool takesDefault, std::vector<Write>& writes)
        : table_(table), columns_(columns), takesDefault_(takesDefault), writes_(writes)
    {
    }

    void add(const QVariantList& row)
    {
        QList<bool> given(columns_.size());
        int count = 0;
        for (int i = 0; i < columns_.size(); ++i)
            if (!row.at(i).isNull()) {
                given[i] = true;
                ++count;
            }
        // A row without values names no column: it stays alone.
        const bool joins = count > 0 && bound_ > 0 && bound_ + count <= MaxValuesPerInsert
                           && (takesDefault_ || given == used_);
        if (!joins)
            flush();
        if (rows_.empty())
            used_ = given;
        for (int i = 0; i < columns_.size(); ++i)
            used_[i] = used_[i] || given[i];
        rows_.push_back(&row);
        bound_ += count;
    }

    void flush()
    {
        if (rows_.empty())
            return;
        // INSERT INTO table (a,b) VALUES (?,?),(?,DEFAULT): written in one go.
        QVariantList values;
        values.reserve(bound_);
        QString sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (");
        bool first = true;
        for (int i = 0; i < columns_.size(); ++i)
            if (used_[i]) {
                if (!first)
                    sql += QLatin1Char(',');
                sql += columns_.at(i);
                first = false;
            }
        sql += QStringLiteral(") VALUES ");
        for (const QVariantList* row : rows_) {
            if (row != rows_.front())
                sql += QLatin1Char(',');
            sql += QLatin1Char('(');
            first = true;
            for (int i = 0; i < columns_.size(); ++i) {
                if (!used_[i])
                    continue;
                if (!first)
                    sql += QLatin1Char(',');
                first = false;
                if (row->at(i).isNull()) {
                    sql += QStringLiteral("DEFAULT");
                } else {
                    sql += QLatin1Char('?');
                    values << row->at(i);
                }
            }
            sql += QLatin1Char(')');
        }
        writes_.push_back({std::move(sql), std::move(values)});
        rows_.clear();
        bound_ = 0;
    }

private:
    const QString& table_;
    const QStringList& columns_;
    const bool takesDefault_;
    std::vector<Write>& writes_;
    std::vector<const QVariantList*> rows_;
    QList<bool> used_; // the columns some row of the run gives a value to
    int bound_ = 0;
};

} // namespace

void DataSet::applyUpdates(Connection& conn, const QString& table, const QStringList& keyColumns)
{
    CheckIdentifier(table);
    for (const QString& c : columns_)
        CheckIdentifier(c);
    QList<int> keys;
    for (const QString& k : keyColumns)
        keys << requireColumn(QStringView(CheckIdentifier(k)));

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
    // run of inserted rows as one statement (InsertRun).
    std::vector<Write> writes;
    for (const Row& r : deleted_) {
        QVariantList values;
        const QString where = whereKeys(r, values);
        writes.push_back({QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), std::move(values), true});
    }
    InsertRun inserts(table, columns_, conn.dialect().isPostgres(), writes);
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
            inserts.add(r.current);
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

std::weak_ptr<const void> DataSet::lifetime() const
{
    if (!lifetime_.token)
        lifetime_.token = std::make_shared<const char>();
    return lifetime_.token;
}

} // namespace tarn::db
