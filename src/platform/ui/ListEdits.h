// What a list form hands to its writes and actions.
//
// ListSelection: the rows an action works on, either the keys of the rows the operator chose
// or the list's own statement (its query with the filter's conditions, values bound), so
// that an action over ticks stored in the table reads the ticked rows from the database,
// every one the list selects, not only the rows read so far. tickedKeys() is a sub-statement
// of the program's own text (its names checked as identifiers) whose values, the filter's and
// the tick's, are bound, never written into the text:
//
//   const ui::ListSelection rows = selection();
//   const QString sql = QStringLiteral("UPDATE OM_So_Headers SET CUR_STATE = ? WHERE ID IN (%1)")
//                           .arg(rows.tickedKeys(QStringLiteral("opState")));
//   conn.exec(sql, QVariantList{QStringLiteral("AUDIT")} + rows.tickedValues());
//
// ListEdits: the data object through which the list's editable columns are written, one
// value at once or every held value inside the caller's transaction, and a column of every
// row the list selects in one statement ("全选" / "全不选"). TableListEdits does it for rows
// of one table whose columns the list shows under their own names.
#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::ui {

struct ListSelection {
    QVariantList keys;      // the chosen rows, in the order the grid shows them
    QString select;         // the rows listed: the list's statement with its conditions, no ORDER BY
    QVariantList values;    // bound to the statement's '?' in order
    QString keyColumn;      // the key column of the statement's result

    // A statement of the keys of every row listed (for "key IN (...)"), values: `values`.
    QString listedKeys() const;
    // A statement of the keys of the rows listed whose tick (a column of the list) is set in
    // the database now, with tickedValues() bound.
    QString tickedKeys(const QString& tickField) const;
    QVariantList tickedValues(const QString& ticked = QStringLiteral("Y")) const;
};

class ListEdits {
public:
    virtual ~ListEdits() = default;
    // The table the values are written to: the editable columns take its sizes and kinds.
    virtual QString table() const = 0;
    // Writes one value of one row (one bound statement); throws db::DbError.
    virtual void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) = 0;
    // Sets a column of every row the list selects, in one statement; returns the rows changed.
    // Throws db::DbError; by default it refuses (writes of a list whose tick column sets no
    // column of every row, ListForm::setTickColumn).
    virtual int writeAll(db::Connection& conn, const ListSelection& rows, const QString& field, const QVariant& value);
};

// Rows of one table, found by its key column (the list's key holds the same values).
class TableListEdits : public ListEdits {
public:
    TableListEdits(QString table, QString keyColumn);
    QString table() const override { return table_; }
    // A text longer than its column is refused before anything is written (db::ValueTooLong).
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    QString table_;
    QString keyColumn_;
};

} // namespace tarn::ui
