/*
 * Shows a SELECT as a table, holding one unbroken run of its rows in memory and reading more at
 * either end as needed. Pages are found by keyset, not by offset: each read asks for the rows
 * beyond the first or last row held, in an order made unique by the key column. Searches run in
 * the database; the row found is then joined to the run by reading the gap, or the run is replaced
 * by one around it. setQuery comes first, as its first page also supplies the result's column
 * names and the key's position that the other methods rely on.
 */
#include "platform/ui/PagedQueryModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/UiLog.h"
#include <algorithm>

namespace tarn::ui {

namespace {

// Pages read at once by fetchAll(): large, so that reading everything costs little more
// than one statement.
constexpr int BulkPageSize = 10000;

} // namespace

PagedQueryModel::PagedQueryModel(db::Connection& conn, QObject* parent) : QAbstractTableModel(parent), conn_(conn) {}

PagedQueryModel::~PagedQueryModel() = default;

// Columns are tied to the result by field name, so the rows held need no new read. The sort column
// and the total columns are kept as numbers and count in the new list from here on.
void PagedQueryModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void PagedQueryModel::setPageSize(int rows)
{
    // At least one row: a page of 0 rows could never come back shorter than asked, so atEnd_ would
    // never be set.
    pageSize_ = qMax(1, rows);
}

void PagedQueryModel::setQuery(const QString& select, const QVariantList& values, const QString& keyColumn)
{
    // The key's name is put into the SQL text, not bound, so it is checked before any member
    // changes. The select itself is wrapped as a subquery named q, and later conditions address
    // its columns as q.<column>.
    db::CheckIdentifier(keyColumn);
    select_ = select;
    values_ = values;
    keyColumn_ = keyColumn;
    readFirstPage();
}

void PagedQueryModel::refresh()
{
    if (!select_.isEmpty())
        readFirstPage();
}

void PagedQueryModel::readFirstPage()
{
    // The whole read lies inside one model reset, so views never see the half-filled state. The
    // catch below must close the reset too before it passes the error on.
    beginResetModel();
    rows_.clear();
    totalRows_ = -1;
    totals_.clear();
    lastError_.clear();
    atEnd_ = false;
    atStart_ = true;
    firstRowNumber_ = 0;
    try {
        readPage(pageSize_, true);
        readTotals();
    } catch (const db::DbError& e) {
        rows_.clear();
        // With no rows and the end marked as reached, a view does not ask for more pages of a
        // query that just failed.
        atEnd_ = true;
        lastError_ = e.message();
        endResetModel();
        throw;
    }
    endResetModel();
}

QString PagedQueryModel::sortField() const
{
    // An empty result means that the key alone gives the order. That holds without a sort column
    // and list order, and also when the sort column is the key, which would otherwise be named
    // twice.
    if (sortColumn_ < 0)
        return listOrder_.isEmpty() ? QString() : db::CheckIdentifier(listOrder_);
    const QString field = fieldOf(sortColumn_);
    return field.compare(keyColumn_, Qt::CaseInsensitive) == 0 ? QString() : db::CheckIdentifier(field);
}

QString PagedQueryModel::fromQuery() const
{
    return QStringLiteral("SELECT q.* FROM (") + select_ + QStringLiteral(") q");
}

bool PagedQueryModel::descendingOrder(bool reverse) const
{
    // The two conditions are combined as an exclusive or: a descending list read in reverse is
    // ascending. Without a chosen sort column the order is ascending, whatever sortOrder_ says.
    return (sortColumn_ >= 0 && sortOrder_ == Qt::DescendingOrder) != reverse;
}

QString PagedQueryModel::orderBy(bool reverse) const
{
    // The key ends every order, so rows with equal values still have one fixed place and a page
    // can start exactly after a given row. The places of NULL are written out so that the two
    // directions mirror each other exactly: NULLs first ascending, last descending.
    const QString key = QStringLiteral("q.") + keyColumn_;
    const QString field = sortField();
    const bool descending = descendingOrder(reverse);
    if (field.isEmpty())
        return QStringLiteral(" ORDER BY ") + key + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    const QString col = QStringLiteral("q.") + field;
    if (descending)
        return QStringLiteral(" ORDER BY ") + col + QStringLiteral(" DESC NULLS LAST, ") + key + QStringLiteral(" DESC");
    return QStringLiteral(" ORDER BY ") + col + QStringLiteral(" ASC NULLS FIRST, ") + key + QStringLiteral(" ASC");
}

QString PagedQueryModel::afterRow(const QVariantList& row, bool reverse, QVariantList& values) const
{
    // Builds the condition for the rows that follow the given one in the order, or precede it when
    // reverse is set, and appends its values to those already collected. It must therefore be
    // called in the order in which the conditions stand in the SQL text. Row must have the columns
    // of the last first page, as its fields are found by position.
    const bool descending = descendingOrder(reverse);
    const QString after = descending ? QStringLiteral("<") : QStringLiteral(">");
    const QVariant key = row.at(keyIndex_);
    const QString field = sortField();
    if (field.isEmpty()) {
        values << key;
        return QStringLiteral("q.%1 %2 ?").arg(keyColumn_, after);
    }
    const QString col = QStringLiteral("q.") + field;
    const QString k = QStringLiteral("q.") + keyColumn_;
    QVariant anchor = row.at(resultIndex_.value(field.toLower()));
    // Every branch is true or false, never NULL, so that NOT of it is the rows up to the anchor.
    if (anchor.isNull()) {   // NULLs come first ascending, last descending
        values << key;
        return descending ? QStringLiteral("(%1 IS NULL AND %2 < ?)").arg(col, k)
                          : QStringLiteral("(%1 IS NOT NULL OR %2 > ?)").arg(col, k);
    }
    if (anchor.typeId() == QMetaType::QDateTime)   // as the database holds it, in no time zone
        anchor = anchor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Both forms hold three placeholders: value, value, key. Ascending from a row with value 5 and
    // key 12, the rows with a value above 5 follow, and those with value 5 and a key above 12.
    values << anchor << anchor << key;
    return descending ? QStringLiteral("(%1 IS NULL OR %1 < ? OR (%1 = ? AND %2 < ?))").arg(col, k)
                      : QStringLiteral("(%1 IS NOT NULL AND (%1 > ? OR (%1 = ? AND %2 > ?)))").arg(col, k);
}

void PagedQueryModel::readPage(int rows, bool reset)
{
    QVariantList values = values_;
    QString sql = fromQuery();
    // Without a row to continue from, the read starts at the top and takes the column names from
    // the result.
    const bool first = rows_.empty();
    if (!first)
        sql += QStringLiteral(" WHERE ") + afterRow(rows_.back(), false, values);
    sql += orderBy(false) + QStringLiteral(" LIMIT ?");
    values << rows;
    std::vector<QVariantList> page = readRows(sql, values, first);
    // A page shorter than asked is the last. With 200 rows and pages of 100, the second page is
    // still full, so a third, empty read marks the end.
    atEnd_ = int(page.size()) < rows;
    // During a reset the rows are added silently, since the reset announces them; otherwise views
    // must be told of the insertion.
    if (reset)
        rows_.insert(rows_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    else
        insertRows(std::move(page), false);
}

int PagedQueryModel::fetchBefore()
{
    return canFetchBefore() ? readPageBefore(pageSize_) : 0;
}

int PagedQueryModel::readPageBefore(int rows)
{
    if (rows_.empty())
        return 0;
    // The order is reversed so that LIMIT keeps the rows nearest to the first one held; they are
    // turned round again before they go in at the front.
    QVariantList values = values_;
    const QString sql = fromQuery() + QStringLiteral(" WHERE ") + afterRow(rows_.front(), true, values)
                        + orderBy(true) + QStringLiteral(" LIMIT ?");
    values << rows;
    std::vector<QVariantList> page = readRows(sql, values, false);
    atStart_ = int(page.size()) < rows;
    std::reverse(page.begin(), page.end());
    const int n = int(page.size());
    insertRows(std::move(page), true);
    // The number is an offset in the whole list: 4900 becomes 4800 after 100 rows. At the start it
    // is set to 0 outright, which removes any drift from rows added or deleted meanwhile.
    firstRowNumber_ = atStart_ ? 0 : qMax<qint64>(0, firstRowNumber_ - n);
    return n;
}

void PagedQueryModel::insertRows(std::vector<QVariantList> page, bool atFront)
{
    // An empty page must not reach beginInsertRows, whose last row would then lie before its
    // first.
    if (page.empty())
        return;
    const int at = atFront ? 0 : int(rows_.size());
    beginInsertRows({}, at, at + int(page.size()) - 1);
    rows_.insert(atFront ? rows_.begin() : rows_.end(), std::make_move_iterator(page.begin()),
                 std::make_move_iterator(page.end()));
    endInsertRows();
}

void PagedQueryModel::readTotals()
{
    if (totalColumns_.isEmpty() || select_.isEmpty())
        return;
    QString sql = QStringLiteral("SELECT COUNT(*)");
    // Holds the columns that really got a SUM, so that position i here is result value i + 1,
    // after the count. If columns 2 and 5 are wanted and 2 has no field, the sum of 5 is value 1.
    QList<int> summed;
    for (const int column : totalColumns_) {
        const QString field = fieldOf(column);
        if (field.isEmpty())
            continue;
        sql += QStringLiteral(", SUM(q.") + db::CheckIdentifier(field) + QLatin1Char(')');
        summed << column;
    }
    ++statements_;
    db::Query q(conn_, sql + QStringLiteral(" FROM (") + select_ + QStringLiteral(") q"), values_);
    totals_.clear();
    if (!q.next())
        return;
    // The count comes along with the sums, so totalRowCount() needs no statement of its own.
    totalRows_ = q.value(0).toInt();
    for (int i = 0; i < summed.size(); ++i)
        totals_.insert(summed.at(i), q.value(i + 1).toDouble());
}

void PagedQueryModel::setTotalColumns(const QList<int>& columns)
{
    // Negative and repeated columns are dropped. Before a query is set nothing is read here; the
    // first page brings the sums then.
    totalColumns_.clear();
    for (const int column : columns)
        if (column >= 0 && !totalColumns_.contains(column))
            totalColumns_ << column;
    totals_.clear();
    readTotals();
}

double PagedQueryModel::columnTotal(int column) const
{
    return totals_.value(column, 0.0);
}

QString PagedQueryModel::beforeRowOf(const QString& alias) const
{
    // afterRow() in the reverse order, the anchor a row of another part of the statement.
    const bool descending = descendingOrder(true);
    const QString after = descending ? QStringLiteral("<") : QStringLiteral(">");
    const QString key = QStringLiteral("q.") + keyColumn_;
    const QString anchorKey = alias + QLatin1Char('.') + keyColumn_;
    const QString field = sortField();
    if (field.isEmpty())
        return QStringLiteral("%1 %2 %3").arg(key, after, anchorKey);
    const QString col = QStringLiteral("q.") + field;
    const QString anchor = alias + QLatin1Char('.') + field;
    const QString nullAnchor = descending ? QStringLiteral("(%1 IS NULL AND %2 < %3)").arg(col, key, anchorKey)
                                          : QStringLiteral("(%1 IS NOT NULL OR %2 > %3)").arg(col, key, anchorKey);
    const QString valueAnchor =
        descending ? QStringLiteral("(%1 IS NULL OR %1 < %2 OR (%1 = %2 AND %3 < %4))").arg(col, anchor, key, anchorKey)
                   : QStringLiteral("(%1 IS NOT NULL AND (%1 > %2 OR (%1 = %2 AND %3 > %4)))").arg(col, anchor, key, anchorKey);
    // Whether the anchor is NULL is known only when the statement runs, so both cases are written
    // out and chosen by the database. afterRow() can choose beforehand because it has the row at
    // hand.
    return QStringLiteral("((%1 IS NULL AND %2) OR (%1 IS NOT NULL AND %3))").arg(anchor, nullAnchor, valueAnchor);
}

int PagedQueryModel::locate(const QString& condition, const QVariantList& values, int afterRow)
{
    if (rows_.empty())
        return -1;
    // The first row meeting the condition and, in the same statement, how many rows come
    // before it in the order.
    QVariantList bound = values_;
    // The values follow the order of the placeholders: the select inside the count, the select
    // searched, the condition, and last those of the ordering when a start row is given.
    bound << values_ << values;
    QString sql = QStringLiteral("SELECT f.*, (SELECT COUNT(*) FROM (") + select_ + QStringLiteral(") q WHERE ")
                  + beforeRowOf(QStringLiteral("f")) + QStringLiteral(") AS tarn_position FROM (") + fromQuery()
                  + QStringLiteral(" WHERE (") + condition + QStringLiteral(")");
    QString order = orderBy(false);
    if (afterRow >= 0 && afterRow < int(rows_.size())) {
        // The rows after the given one first, then from the top again.
        const QString after = this->afterRow(rows_[size_t(afterRow)], false, bound);
        // The usual order follows the CASE, with its leading keyword cut off. If rows 3 and 8
        // match, a search after 5 gives 8 and one after 8 gives 3. The position is counted in the
        // usual order either way.
        order = QStringLiteral(" ORDER BY CASE WHEN ") + after + QStringLiteral(" THEN 0 ELSE 1 END,")
                + order.mid(int(qstrlen(" ORDER BY")));
    }
    sql += order + QStringLiteral(" LIMIT 1) f");
    QVariantList found;
    qint64 position = 0;
    {
        ++statements_;
        db::Query q(conn_, sql, bound);
        if (!q.next())
            return -1;
        // The position was selected after all columns of the row, so it is value n.
        const int n = int(resultColumns_.size());
        for (int i = 0; i < n; ++i)
            found << q.value(i);
        position = q.value(n).toLongLong();
    }
    if (const int row = rowOfKey(found.at(keyIndex_)); row >= 0)
        return row;
    // The offset just past the rows held. With rows 0 to 99 held and the row found at 250, the 151
    // rows from 100 to 250 are read if the limit allows; a row further away gets a new run, so
    // that a distant hit does not load everything before it.
    const qint64 heldEnd = firstRowNumber_ + qint64(rows_.size());
    if (position >= heldEnd && position - heldEnd < ReadUpToLimit && !atEnd_) {
        if (const int row = readUpTo(found, false); row >= 0)
            return row;
    } else if (position < firstRowNumber_ && firstRowNumber_ - position <= ReadUpToLimit && !atStart_) {
        if (const int row = readUpTo(found, true); row >= 0)
            return row;
    }
    return reanchor(found, position);
}

int PagedQueryModel::readUpTo(const QVariantList& found, bool before)
{
    // The rows between the rows held and the row found, itself included: NOT of "after
    // the row found" ends at it.
    QVariantList values = values_;
    QString sql = fromQuery() + QStringLiteral(" WHERE ") + afterRow(before ? rows_.front() : rows_.back(), before, values);
    sql += QStringLiteral(" AND NOT ") + afterRow(found, before, values) + orderBy(before) + QStringLiteral(" LIMIT ?");
    values << ReadUpToLimit + 1;
    std::vector<QVariantList> gap = readRows(sql, values, false);
    // The last row read must be the one found. If it is not, joining the rows could leave a hole
    // in the run, so nothing is inserted.
    if (gap.empty() || gap.back().at(keyIndex_) != found.at(keyIndex_))
        return -1;   // the rows changed meanwhile: re-anchored instead
    if (!before) {
        insertRows(std::move(gap), false);
        return int(rows_.size()) - 1;
    }
    std::reverse(gap.begin(), gap.end());
    firstRowNumber_ = qMax<qint64>(0, firstRowNumber_ - qint64(gap.size()));
    insertRows(std::move(gap), true);
    return 0;
}

int PagedQueryModel::reanchor(const QVariantList& found, qint64 position)
{
    // A page before the row found, so that the grid can be scrolled up from it, and a page
    // from it on.
    QVariantList beforeValues = values_;
    QString sql = fromQuery() + QStringLiteral(" WHERE ") + afterRow(found, true, beforeValues) + orderBy(true)
                  + QStringLiteral(" LIMIT ?");
    beforeValues << pageSize_;
    // At position 0 nothing comes before the row, so the statement is spared; the empty page then
    // counts as short and marks the start.
    std::vector<QVariantList> page = position > 0 ? readRows(sql, beforeValues, false) : std::vector<QVariantList>();
    const bool reachesStart = int(page.size()) < pageSize_;
    std::reverse(page.begin(), page.end());
    const int foundRow = int(page.size());
    QVariantList values = values_;
    // Not before the row found means that row itself and all after it, so the two pages meet
    // without overlap or gap.
    sql = fromQuery() + QStringLiteral(" WHERE NOT ") + afterRow(found, true, values) + orderBy(false)
          + QStringLiteral(" LIMIT ?");
    values << pageSize_;
    std::vector<QVariantList> from = readRows(sql, values, false);
    const bool reachesEnd = int(from.size()) < pageSize_;
    page.insert(page.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    // Both reads are finished before the reset begins, so a database error leaves the rows held as
    // they were.
    beginResetModel();
    rows_ = std::move(page);
    atEnd_ = reachesEnd;
    atStart_ = reachesStart;
    // With pages of 100 and the row at 5000, 100 rows precede it, so the run starts at 4900 and
    // the row found is number 100 in it.
    firstRowNumber_ = reachesStart ? 0 : qMax<qint64>(0, position - foundRow);
    endResetModel();
    return foundRow < int(rows_.size()) ? foundRow : -1;
}

int PagedQueryModel::find(const QString& text, const QList<int>& columns, int afterRow)
{
    if (text.isEmpty())
        return -1;
    const QString folded = text.toLower();
    QStringList conditions;
    QVariantList values;
    for (const int c : columns) {
        const QString field = fieldOf(c);
        if (field.isEmpty())
            continue;
        const QString col = QStringLiteral("q.") + db::CheckIdentifier(field);
        // A field was found for c, so c is a valid index here whenever columns are set.
        const GridColumn* shown = columns_.isEmpty() ? nullptr : &columns_.at(c);
        if (shown && shown->kind == GridColumn::Kind::Flag)
            continue;
        if (shown && shown->kind == GridColumn::Kind::Choice) {
            // By the text shown: the stored values whose text holds it.
            for (const auto& choice : shown->choices)
                if (choice.second.contains(text, Qt::CaseInsensitive)) {
                    conditions << QStringLiteral("TRIM(CAST(%1 AS TEXT)) = ?").arg(col);
                    values << choice.first;
                }
            continue;
        }
        conditions << QStringLiteral("LOWER(CAST(%1 AS TEXT)) LIKE ? ESCAPE '!'").arg(col);
        values << LikeContains(folded);
    }
    // Nothing to compare, for instance a text that no choice contains, ends the search without a
    // statement.
    if (conditions.isEmpty())
        return -1;
    return locate(conditions.join(QStringLiteral(" OR ")), values, afterRow);
}

int PagedQueryModel::locateKey(const QVariant& key)
{
    // A row already held is returned without asking the database.
    if (const int row = rowOfKey(key); row >= 0)
        return row;
    return locate(QStringLiteral("q.") + keyColumn_ + QStringLiteral(" = ?"), {key});
}

std::vector<QVariantList> PagedQueryModel::readRows(const QString& sql, const QVariantList& values, bool takeColumns)
{
    std::vector<QVariantList> page;
    ++statements_;
    db::Query q(conn_, sql, values);
    // Names and positions are taken from the first page only; later reads must return the same
    // columns, because they fill rows by these positions. A result without the key is refused at
    // once, since neither paging nor row lookup works without it.
    if (takeColumns) {
        const QSqlRecord rec = q.record();
        resultColumns_.clear();
        resultIndex_.clear();
        for (int i = 0; i < rec.count(); ++i) {
            resultColumns_ << rec.fieldName(i);
            resultIndex_.insert(rec.fieldName(i).toLower(), i);
        }
        keyIndex_ = resultIndex_.value(keyColumn_.toLower(), -1);
        if (keyIndex_ < 0)
            throw db::DbError(QStringLiteral("no key column \"%1\" in the result").arg(keyColumn_), sql);
    }
    const int n = int(resultColumns_.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        page.push_back(std::move(row));
    }
    return page;
}

void PagedQueryModel::fetchAll()
{
    // Each loop ends with its first short page: 25000 rows below the run take three statements of
    // 10000, 10000 and 5000. Errors go to the caller, unlike in fetchMore().
    while (canFetchBefore())
        readPageBefore(BulkPageSize);
    while (!atEnd_ && !select_.isEmpty())
        readPage(BulkPageSize, false);
}

int PagedQueryModel::totalRowCount()
{
    if (select_.isEmpty())
        return 0;
    // A negative count means not known yet; it is read once and kept until the first page is read
    // again.
    if (totalRows_ < 0) {
        ++statements_;
        totalRows_ = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + select_ + QStringLiteral(") q"), values_)
                         .toInt();
    }
    return totalRows_;
}

int PagedQueryModel::columnOf(const QString& field) const
{
    // Until columns are set, the result's own columns are the model's, so their positions are the
    // column numbers.
    if (columns_.isEmpty())
        return resultIndex_.value(field.toLower(), -1);
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString PagedQueryModel::fieldOf(int column) const
{
    if (columns_.isEmpty())
        return column >= 0 && column < resultColumns_.size() ? resultColumns_.at(column) : QString();
    return column >= 0 && column < columns_.size() ? columns_.at(column).field : QString();
}

int PagedQueryModel::resultColumn(int column) const
{
    // Gives the position in a held row for a model column, -1 when the query does not return its
    // field; such a column stays blank.
    if (columns_.isEmpty())
        return column < resultColumns_.size() ? column : -1;
    return resultIndex_.value(columns_.at(column).field.toLower(), -1);
}

QVariant PagedQueryModel::value(int row, const QString& field) const
{
    // Looks in the query's result, so fields without a column in the grid can be read too.
    const int i = resultIndex_.value(field.toLower(), -1);
    if (i < 0 || row < 0 || row >= int(rows_.size()))
        return {};
    return rows_[size_t(row)].at(i);
}

QVariant PagedQueryModel::key(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].at(keyIndex_) : QVariant();
}

int PagedQueryModel::rowOfKey(const QVariant& key) const
{
    // Searches only the rows held; -1 does not mean that the query lacks the key.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].at(keyIndex_) == key)
            return int(i);
    return -1;
}

QString PagedQueryModel::displayText(int row, int column) const
{
    const int rc = resultColumn(column);
    if (rc < 0 || row < 0 || row >= int(rows_.size()))
        return {};
    const QVariant& v = rows_[size_t(row)].at(rc);
    if (columns_.isEmpty())
        return v.isNull() ? QString() : v.typeId() == QMetaType::Double ? NumberText(v.toDouble())
                                                                          : v.toString();
    return CellText(columns_.at(column), v);
}

int PagedQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int PagedQueryModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return columns_.isEmpty() ? int(resultColumns_.size()) : int(columns_.size());
}

QVariant PagedQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const int rc = resultColumn(index.column());
    if (rc < 0)
        return {};
    const bool isFlag = !columns_.isEmpty() && columns_.at(index.column()).kind == GridColumn::Kind::Flag;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        // The value as read, while the display role gives the formatted text.
        return rows_[size_t(index.row())].at(rc);
    case Qt::CheckStateRole:
        // No check state at all for other columns, so views draw no box and WriteModelCsv falls
        // back to their text.
        if (!isFlag)
            return {};
        return columns_.at(index.column()).isTicked(rows_[size_t(index.row())].at(rc)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (isFlag)
            return int(Qt::AlignCenter);
        // Figures stand right, under one another, as in the document grids.
        return !columns_.isEmpty() && columns_.at(index.column()).kind == GridColumn::Kind::Number
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    case Qt::ForegroundRole:
        if (cellColor_) {
            const QColor color = cellColor_(index.row(), index.column());
            if (color.isValid())
                return color;
        }
        return {};
    default:
        return {};
    }
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows are numbered by their place in the whole list, from 1: the first row of a run that
    // starts at 4900 shows 4901.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(firstRowNumber_ + section + 1) : QVariant();
    if (role == TotalRole)   // as read with the query
        return totalColumns_.contains(section) ? QVariant(columnTotal(section)) : QVariant();
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (columns_.isEmpty())
        return section < resultColumns_.size() ? QVariant(resultColumns_.at(section)) : QVariant();
    return section < columns_.size() ? QVariant(columns_.at(section).caption) : QVariant();
}

Qt::ItemFlags PagedQueryModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool PagedQueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !atEnd_ && !select_.isEmpty();
}

void PagedQueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        readPage(pageSize_, false);
    } catch (const db::DbError& e) {
        // Views call this while scrolling, so the error is signalled instead of thrown. Marking
        // the end stops them from repeating the failing read; the rows held stay, and refresh()
        // starts over.
        atEnd_ = true;
        lastError_ = e.message();
        qCWarning(lcUi) << "reading a page:" << e.message();
        emit fetchFailed(e.message());
    }
}

void PagedQueryModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the model means the default order, for which the direction does not count
    // in the comparison below.
    if (column >= columnCount())
        column = -1;
    if (column == sortColumn_ && (column < 0 || order == sortOrder_))
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    // Without a query the order is only remembered; setQuery() reads by it.
    if (select_.isEmpty())
        return;
    try {
        readFirstPage();
    } catch (const db::DbError& e) {
        qCWarning(lcUi) << "sorting:" << e.message();
        emit fetchFailed(e.message());
    }
}

bool PagedQueryModel::readRowAgain(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return false;
    // The select's own values come first, then the key. A row that no longer meets the select is
    // not found, and the old one stays in place with false as the answer.
    std::vector<QVariantList> again = readRows(QStringLiteral("SELECT q.* FROM (") + select_ + QStringLiteral(") q WHERE q.")
                                                   + keyColumn_ + QStringLiteral(" = ?"),
                                               QVariantList(values_) << rows_[size_t(row)].at(keyIndex_), false);
    if (again.empty())
        return false;
    // The row keeps its place even if its sort value changed; only a new read of the list moves
    // it.
    rows_[size_t(row)] = std::move(again.front());
    readTotals(); // the row was written: the sums are read again with it
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    return true;
}

void PagedQueryModel::setRowValue(int row, const QString& field, const QVariant& value)
{
    const int i = resultIndex_.value(field.toLower(), -1);
    if (i < 0 || row < 0 || row >= int(rows_.size()))
        return;
    // A value held on screen only: the totals of its column follow it.
    const int column = columnOf(field);
    // The difference is added before the cell is overwritten: a total of 100 becomes 105 when 10
    // changes to 15. A field without a column gives -1, which is never among the total columns.
    if (totalColumns_.contains(column))
        totals_[column] += value.toDouble() - rows_[size_t(row)].at(i).toDouble();
    rows_[size_t(row)][i] = value;
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

} // namespace tarn::ui
