#include "platform/ui/PagedQueryModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/UiLog.h"

namespace tarn::ui {

namespace {

// Pages read at once by fetchAll(): large, so that reading everything costs little more
// than one statement.
constexpr int BulkPageSize = 10000;

} // namespace

PagedQueryModel::PagedQueryModel(db::Connection& conn, QObject* parent) : QAbstractTableModel(parent), conn_(conn) {}

PagedQueryModel::~PagedQueryModel() = default;

void PagedQueryModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void PagedQueryModel::setPageSize(int rows)
{
    pageSize_ = qMax(1, rows);
}

void PagedQueryModel::setQuery(const QString& select, const QVariantList& values, const QString& keyColumn)
{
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
    beginResetModel();
    rows_.clear();
    totalRows_ = -1;
    totals_.clear();
    lastError_.clear();
    atEnd_ = false;
    try {
        readPage(pageSize_, true);
    } catch (const db::DbError& e) {
        rows_.clear();
        atEnd_ = true;
        lastError_ = e.message();
        endResetModel();
        throw;
    }
    endResetModel();
}

QString PagedQueryModel::sortField() const
{
    if (sortColumn_ < 0)
        return {};
    const QString field = fieldOf(sortColumn_);
    return field.compare(keyColumn_, Qt::CaseInsensitive) == 0 ? QString() : db::CheckIdentifier(field);
}

void PagedQueryModel::readPage(int rows, bool reset)
{
    const QString from = QStringLiteral("SELECT q.* FROM (") + select_ + QStringLiteral(") q");
    const QString key = QStringLiteral("q.") + keyColumn_;
    const bool descending = sortColumn_ >= 0 && sortOrder_ == Qt::DescendingOrder;
    const QString field = sortField();
    const QString col = QStringLiteral("q.") + field;
    QString order = QStringLiteral(" ORDER BY ");
    if (field.isEmpty())
        order += key + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    else if (descending)
        order += col + QStringLiteral(" DESC NULLS LAST, ") + key + QStringLiteral(" DESC");
    else
        order += col + QStringLiteral(" ASC NULLS FIRST, ") + key + QStringLiteral(" ASC");

    QString sql;
    QVariantList values = values_;
    const bool first = rows_.empty();
    const QVariant lastKey = first ? QVariant() : rows_.back().at(keyIndex_);
    if (first) {
        sql = from + order + QStringLiteral(" LIMIT ?");
    } else if (field.isEmpty()) {
        sql = from + QStringLiteral(" WHERE ") + key + (descending ? QStringLiteral(" < ?") : QStringLiteral(" > ?"))
              + order + QStringLiteral(" LIMIT ?");
        values << lastKey;
    } else {
        // The last row read (found again by its key) is the anchor; the rows after it in
        // the order (column, key), with NULLs first ascending and last descending.
        const QString anchor = QStringLiteral("s.tarn_anchor");
        sql = from + QStringLiteral(", (SELECT r.") + field + QStringLiteral(" AS tarn_anchor FROM (") + select_
              + QStringLiteral(") r WHERE r.") + keyColumn_ + QStringLiteral(" = ?) s WHERE ");
        if (!descending)
            sql += QStringLiteral("(%1 IS NULL AND (%2 IS NOT NULL OR %3 > ?)) OR %2 > %1 OR (%2 = %1 AND %3 > ?)")
                       .arg(anchor, col, key);
        else
            sql += QStringLiteral("(%1 IS NULL AND %2 IS NULL AND %3 < ?) OR (%1 IS NOT NULL AND %2 IS NULL) "
                                  "OR %2 < %1 OR (%2 = %1 AND %3 < ?)")
                       .arg(anchor, col, key);
        sql += order + QStringLiteral(" LIMIT ?");
        values << values_ << lastKey << lastKey << lastKey;
    }
    values << rows;

    std::vector<QVariantList> page = readRows(sql, values, first);
    size_t read = page.size();
    if (page.empty() && !first && !field.isEmpty()
        && conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + select_ + QStringLiteral(") r WHERE r.")
                            + keyColumn_ + QStringLiteral(" = ?"),
                        QVariantList(values_) << lastKey)
                   .toInt()
               == 0) {
        // The anchor row was deleted meanwhile: go on by position, from where it stood,
        // leaving out rows already shown.
        QVariantList byOffset = values_;
        byOffset << rows << qlonglong(rows_.size() - 1);
        page = readRows(from + order + QStringLiteral(" LIMIT ? OFFSET ?"), byOffset, false);
        read = page.size();
        const size_t recent = std::min<size_t>(rows_.size(), size_t(pageSize_));
        std::erase_if(page, [&](const QVariantList& r) {
            for (size_t i = rows_.size() - recent; i < rows_.size(); ++i)
                if (rows_[i].at(keyIndex_) == r.at(keyIndex_))
                    return true;
            return false;
        });
    }
    atEnd_ = int(read) < rows;
    if (page.empty())
        return;
    if (!reset)
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    if (!reset)
        endInsertRows();
}

std::vector<QVariantList> PagedQueryModel::readRows(const QString& sql, const QVariantList& values, bool takeColumns)
{
    std::vector<QVariantList> page;
    db::Query q(conn_, sql, values);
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
    while (!atEnd_ && !select_.isEmpty())
        readPage(BulkPageSize, false);
}

int PagedQueryModel::totalRowCount()
{
    if (select_.isEmpty())
        return 0;
    if (totalRows_ < 0)
        totalRows_ = conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + select_ + QStringLiteral(") q"), values_)
                         .toInt();
    return totalRows_;
}

double PagedQueryModel::columnTotal(int column)
{
    if (select_.isEmpty() || column < 0 || column >= columnCount())
        return 0;
    if (const auto it = totals_.constFind(column); it != totals_.constEnd())
        return *it;
    const QString field = db::CheckIdentifier(fieldOf(column));
    const double total = conn_.scalar(QStringLiteral("SELECT SUM(q.") + field + QStringLiteral(") FROM (") + select_
                                          + QStringLiteral(") q"),
                                      values_)
                             .toDouble();
    totals_.insert(column, total);
    return total;
}

int PagedQueryModel::columnOf(const QString& field) const
{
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
    if (columns_.isEmpty())
        return column < resultColumns_.size() ? column : -1;
    return resultIndex_.value(columns_.at(column).field.toLower(), -1);
}

QVariant PagedQueryModel::value(int row, const QString& field) const
{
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
        return v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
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
        return rows_[size_t(index.row())].at(rc);
    case Qt::CheckStateRole:
        if (!isFlag)
            return {};
        return rows_[size_t(index.row())].at(rc).toString().trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
            ? Qt::Checked
            : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return isFlag ? QVariant(int(Qt::AlignCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == TotalRole) {
        try {
            return const_cast<PagedQueryModel*>(this)->columnTotal(section);
        } catch (const db::DbError& e) {
            qCWarning(lcUi) << "column total:" << e.message();
            return {};
        }
    }
    if (role != Qt::DisplayRole)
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
        atEnd_ = true;
        lastError_ = e.message();
        qCWarning(lcUi) << "reading a page:" << e.message();
        emit fetchFailed(e.message());
    }
}

void PagedQueryModel::sort(int column, Qt::SortOrder order)
{
    if (column >= columnCount())
        column = -1;
    if (column == sortColumn_ && (column < 0 || order == sortOrder_))
        return;
    sortColumn_ = column;
    sortOrder_ = order;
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
    std::vector<QVariantList> again = readRows(QStringLiteral("SELECT q.* FROM (") + select_ + QStringLiteral(") q WHERE q.")
                                                   + keyColumn_ + QStringLiteral(" = ?"),
                                               QVariantList(values_) << rows_[size_t(row)].at(keyIndex_), false);
    if (again.empty())
        return false;
    rows_[size_t(row)] = std::move(again.front());
    totals_.clear();
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    return true;
}

void PagedQueryModel::setRowValue(int row, const QString& field, const QVariant& value)
{
    const int i = resultIndex_.value(field.toLower(), -1);
    if (i < 0 || row < 0 || row >= int(rows_.size()))
        return;
    rows_[size_t(row)][i] = value;
    totals_.clear();
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

} // namespace tarn::ui
