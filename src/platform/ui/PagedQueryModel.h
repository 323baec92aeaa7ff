// A read-only table model over a query of any size, read page by page as the grid scrolls.
//
// Lists of many rows (documents of a year, stock lots, the item master) open at once: the
// model reads the first page, and the view asks for more through canFetchMore()/fetchMore()
// when it is scrolled to the end. Every page is a statement of its own that is read to the
// end and closed, so the model never keeps a statement open on the connection between
// pages (on SQLite an open statement would hold a read snapshot and make the window's later
// writes fail).
//
// Pages are read by key ("keyset" paging), not by offset, so a page costs the same at the
// end of the list as at the start and rows added or removed by others meanwhile neither
// repeat nor drop rows already shown:
//   first page   SELECT * FROM (<query>) q ORDER BY q.<key> LIMIT ?
//   next pages   ... WHERE q.<key> > <last key read> ...
// Sorted by a column, the order is (column, key), NULLs first ascending and last
// descending on both databases, and the next page starts after the last row read: its
// column and key are bound from the row in memory, so the query is not run again for them.
//
// Find asks the database for the first matching row in the list's order and its position
// (one statement). A row not read yet is then read together with the rows between in one
// statement when they are few (ReadUpToLimit); further away, the model re-anchors: it holds
// a page before the found row and a page from it on, and reads earlier pages when the grid is
// scrolled back to the top (canFetchBefore/fetchBefore). The totals of the total columns are
// one statement per query, run with its first page, never while the grid paints.
//
//   auto* m = new PagedQueryModel(dm.Data_01(), this);
//   m->setColumns({GridColumn::text("CODE", "编码"), GridColumn::text("NAME", "名称")});
//   m->setQuery("SELECT ID, CODE, NAME FROM inv_items" + filter.where(), filter.values(), "ID");
//   grid->setSourceModel(m);
#pragma once
#include <QColor>
#include <functional>
#include "platform/ui/DataSetModel.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::ui {

class PagedQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int DefaultPageSize = 200;

    // The connection is not owned and must outlive the model.
    explicit PagedQueryModel(db::Connection& conn, QObject* parent = nullptr);
    ~PagedQueryModel() override;

    // The columns shown, in order; without columns every column of the query is shown under
    // its name. Call before setQuery().
    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return columns_; }
    void setPageSize(int rows);
    int pageSize() const { return pageSize_; }

    // The query: one SELECT without ORDER BY and LIMIT, values bound to its '?' in order;
    // `keyColumn` is a column of its result that is unique and never NULL (the row's ID).
    // Reads the first page in the current sort order. Throws db::DbError when the statement
    // fails (the model is then empty).
    void setQuery(const QString& select, const QVariantList& values, const QString& keyColumn);
    // Reads the query anew from its first page (after a save, or with the same filter).
    void refresh();
    // Reads every remaining page (before an export or a print of the whole list); throws
    // db::DbError.
    void fetchAll();

    // Rows of the whole query (COUNT(*)); read once after each setQuery()/refresh().
    int totalRowCount();
    // The columns summed over the whole query: one statement with every sum (and the row
    // count), run now when a query is open and with the first page of every query after.
    // Throws db::DbError.
    void setTotalColumns(const QList<int>& columns);
    // The sum of a total column as last read; 0 for any other column. Reads nothing.
    double columnTotal(int column) const;

    // Rows found are read up to in one statement when at most this many rows lie between;
    // further away the model re-anchors at the row found.
    static constexpr int ReadUpToLimit = 2000;
    // The row of the first row after `afterRow` (-1: from the first) in the list's order that
    // meets `condition` (SQL over the query's columns as q.<column>, its values bound to its
    // '?'), from the first row again when none follows; -1 when no row meets it. The row is
    // read (with the rows before it, or re-anchored at) when it was not. Throws db::DbError.
    int locate(const QString& condition, const QVariantList& values, int afterRow = -1);
    // The first row after `afterRow` (from the top again) that shows `text` in one of the
    // columns, regardless of case (choices by the text shown, flags not); -1 for none.
    int find(const QString& text, const QList<int>& columns, int afterRow = -1);
    // The row of a key, read or re-anchored at as by locate(); -1 when no row has it.
    int locateKey(const QVariant& key);
    // Rows before the first row held (after a re-anchoring); fetchBefore() reads the page
    // before them and returns the number of rows put in front. Throws db::DbError.
    bool canFetchBefore() const { return !atStart_ && !select_.isEmpty(); }
    int fetchBefore();
    // The position in the whole list of the first row held (0 unless re-anchored).
    qint64 firstRowNumber() const { return firstRowNumber_; }
    // The statements the model has run so far (pages, finds, totals, counts).
    qint64 statementsRun() const { return statements_; }

    int columnOf(const QString& field) const;
    QString fieldOf(int column) const;
    // A value of a row read so far, by a column of the query's result (any column, shown or not).
    QVariant value(int row, const QString& field) const;
    QVariant key(int row) const;
    // Reads a row read so far again by its key (after a write of the row) and shows it; false
    // when the query no longer has the row (it stays as it was). Throws db::DbError.
    bool readRowAgain(int row);
    // Puts a value into a row read so far (a column of the query's result) and shows it.
    void setRowValue(int row, const QString& field, const QVariant& value);
    // The row read so far with this key, -1 when there is none.
    int rowOfKey(const QVariant& key) const;
    // The colour of a cell's text (row, column of this model), asked while the grid paints:
    // from the values held only, never a statement. An invalid colour keeps the grid's.
    using CellColor = std::function<QColor(int row, int column)>;
    void setCellColor(CellColor rule) { cellColor_ = std::move(rule); }

    QString displayText(int row, int column) const;
    // The last error of a page read by the view (the model then stops fetching); empty if none.
    const QString& lastError() const { return lastError_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // Sorts by reading the query anew in that order; column -1 is the key order (or the list's).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The list's own order while no column is sorted: a column of the query's result (shown or
    // not), ascending, then the key; empty for the key order. A list in the order of several
    // columns numbers its rows (ROW_NUMBER() OVER (ORDER BY ...)) and names that column. Call
    // before setQuery().
    void setListOrder(const QString& field) { listOrder_ = field; }

signals:
    // A page that the view asked for could not be read.
    void fetchFailed(const QString& message);

private:
    void readFirstPage();
    // Appends the next page of at most `rows` rows (inside a model reset: without the
    // signals of inserted rows); throws db::DbError.
    void readPage(int rows, bool reset);
    // Puts the page of at most `rows` rows before the first row held in front; throws db::DbError.
    int readPageBefore(int rows);
    void readTotals();
    // Holds a page before `found` (a row of the query, `position` rows from the top) and
    // the rows from it on; its row.
    int reanchor(const QVariantList& found, qint64 position);
    // Reads the rows between the rows held and `found` (after them, or before them); its
    // row, -1 when the rows between changed meanwhile.
    int readUpTo(const QVariantList& found, bool before);
    // The condition of the rows before a row named `alias` elsewhere in the statement.
    QString beforeRowOf(const QString& alias) const;
    void insertRows(std::vector<QVariantList> page, bool atFront);
    std::vector<QVariantList> readRows(const QString& sql, const QVariantList& values, bool takeColumns);
    int resultColumn(int column) const;
    QString sortField() const;
    QString fromQuery() const;
    // The list's order, or its reverse.
    bool descendingOrder(bool reverse) const;
    QString orderBy(bool reverse) const;
    // The condition of the rows after `row` in the order (before it when reversed), its
    // values appended to `values`.
    QString afterRow(const QVariantList& row, bool reverse, QVariantList& values) const;

    db::Connection& conn_;
    QList<GridColumn> columns_;
    int pageSize_ = DefaultPageSize;
    QString select_;
    QVariantList values_;
    QString keyColumn_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString listOrder_;

    QStringList resultColumns_;
    QHash<QString, int> resultIndex_;   // lower-case name -> index
    std::vector<QVariantList> rows_;
    int keyIndex_ = -1;
    bool atEnd_ = true;
    bool atStart_ = true;
    qint64 firstRowNumber_ = 0;
    QString lastError_;
    CellColor cellColor_;
    int totalRows_ = -1;
    QList<int> totalColumns_;
    QHash<int, double> totals_;
    qint64 statements_ = 0;
};

} // namespace tarn::ui
