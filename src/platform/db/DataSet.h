// Rows read into memory and edited there, with the original values of each row kept, so that
// the changes can be applied later as a set (the grids of the edit forms work this way).
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace tarn::db {

class Connection;
class ColumnIndex;

class DataSet {
public:
    enum class RowState { Unchanged, Modified, Inserted };

    // Reads the rows of a statement; the change log starts empty.
    void load(Connection& conn, const QString& sql, const QVariantList& values = {});
    // An empty data set with these columns (rows are appended by the caller).
    void setColumns(const QStringList& columns);

    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    const QStringList& columns() const { return columns_; }
    // Regardless of case: the first column whose name equals in lower case; -1 when absent.
    int columnIndex(QStringView name) const;
    int columnIndex(QLatin1StringView name) const;
    int columnIndex(const QString& name) const { return columnIndex(QStringView(name)); }
    // The same, throwing DbError when the column is absent.
    int requireColumn(QStringView name) const;
    int requireColumn(QLatin1StringView name) const;

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, QLatin1StringView column) const;
    QVariant originalValue(int row, int column) const;
    RowState rowState(int row) const { return rows_.at(row).state; }

    void setValue(int row, int column, const QVariant& value);
    void setValue(int row, const QString& column, const QVariant& value);
    void setValue(int row, QLatin1StringView column, const QVariant& value);
    int appendRow();          // a new row of nulls; returns its index
    void deleteRow(int row);  // an inserted row just goes; a read row is remembered for delete

    bool hasChanges() const;
    // Writes every change to `table` in one transaction: deleted and changed rows are found by
    // the original values of `keyColumns`; only changed columns are written; a null value of an
    // inserted row is left to the column default. Consecutive inserted rows go in one
    // multi-row INSERT, in their order (on SQLite, rows that give values to the same columns).
    // A row that is no longer there (changed or deleted by someone else) throws DbError and
    // nothing is written; so does a text longer than its column (ValueTooLong, ColumnFacts.h).
    void applyUpdates(Connection& conn, const QString& table, const QStringList& keyColumns);
    // After a successful apply: the current values become the originals.
    void mergeChangeLog();
    // Back to the values as read.
    void cancelUpdates();

    // Expires when this data set goes (a copy or a move has its own): for a holder that only
    // points at it, as a grid's model that outlives the form member holding its rows while the
    // form's widgets are taken down.
    std::weak_ptr<const void> lifetime() const;

private:
    struct Lifetime {
        Lifetime() = default;
        Lifetime(const Lifetime&) {}
        Lifetime& operator=(const Lifetime&) { return *this; }
        mutable std::shared_ptr<const char> token; // made when first asked for
    };
    struct Row {
        QVariantList current;
        QVariantList original;
        RowState state = RowState::Unchanged;
    };
    void indexColumns();
    QStringList columns_;
    // Column positions by name, shared by the data sets with the same columns (built once
    // per thread and column list, not for every set loaded).
    std::shared_ptr<const ColumnIndex> index_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_;
    Lifetime lifetime_;
};

} // namespace tarn::db
