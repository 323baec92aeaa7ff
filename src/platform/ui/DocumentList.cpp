/*
 * Shows a list of document keys as table rows and reads their values only when a view asks for a
 * cell. data() goes through rowValues(), which reads the row's whole page on first use, or the
 * single row when it is marked stale, and keeps the values by key text. These readers are const
 * and fill mutable caches, so drawing a cell may run a query. setKeys() and setColumns() drop what
 * no longer fits, and refreshKey() marks one row for another read.
 */
#include "platform/ui/DocumentList.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/UiLog.h"

namespace tarn::ui {

DocumentListModel::DocumentListModel(RowSource source, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(source))
{
}

void DocumentListModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    fields_.clear();
    for (const GridColumn& column : std::as_const(columns_))
        fields_ << column.field;
    // The kept values are lists in the order of the old columns, so they cannot serve the new
    // ones; every page counts as unread again.
    values_.clear();
    pagesRead_.clear();
    stale_.clear();
    endResetModel();
}

QString DocumentListModel::keyText(const QVariant& key)
{
    return key.toString();
}

void DocumentListModel::indexKeys()
{
    // A key that occurs twice maps to its last row, since the later insert replaces the earlier
    // one.
    rowOf_.clear();
    for (int row = 0; row < keys_.size(); ++row)
        rowOf_.insert(keyText(keys_.at(row)), row);
}

void DocumentListModel::setKeys(const QVariantList& keys)
{
    if (keys == keys_)
        return;
    const int shown = int(keys_.size());
    if (keys.size() > shown && keys.mid(0, shown) == keys_) {
        // New documents at the end (saved ones): rows inserted, the rest stays as read.
        beginInsertRows({}, shown, int(keys.size()) - 1);
        keys_ = keys;
        // The index and the stale marks are complete before endInsertRows(), because views may ask
        // for the new rows as soon as it is called. Example: with 250 keys shown and page 2 read,
        // three more keys become rows 250 to 252. Page 2 already counts as read, so without a
        // stale mark these rows would stay empty.
        indexKeys();
        // Rows in a page read already are read on their own; the others with their page.
        for (int row = shown; row < keys_.size(); ++row)
            if (pagesRead_.contains(row / PageSize))
                stale_.insert(keyText(keys_.at(row)));
        endInsertRows();
        return;
    }
    beginResetModel();
    keys_ = keys;
    indexKeys();
    values_.clear();
    pagesRead_.clear();
    stale_.clear();
    endResetModel();
}

int DocumentListModel::rowOfKey(const QVariant& key) const
{
    return key.isNull() ? -1 : rowOf_.value(keyText(key), -1);
}

void DocumentListModel::refreshKey(const QVariant& key)
{
    const int row = rowOfKey(key);
    if (row < 0)
        return;
    // Only this row is read again; the rest of its page keeps its values. dataChanged makes the
    // views ask for it, and rowValues() then finds the stale mark.
    values_.remove(keyText(key));
    stale_.insert(keyText(key));
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DocumentListModel::readKeys(const QVariantList& keys) const
{
    db::DataSet rows;
    try {
        rows = source_(keys, fields_);
    } catch (const db::DbError& e) {
        qCWarning(lcUi) << "documents grid:" << e.message();
        emit readFailed(e.message());
        // The keys get no values, so rowValues() returns null for them and their cells show empty.
        return;
    }
    // The values in the order of the columns (a field the rows lack shows empty).
    QList<int> at;
    for (const QString& field : fields_)
        at << rows.columnIndex(field);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList values;
        for (const int column : std::as_const(at))
            values << (column < 0 ? QVariant() : rows.value(r, column));
        // Column 0 of the result must be the key. Rows are matched by it, so the source may return
        // them in another order or leave some out.
        values_.insert(keyText(rows.value(r, 0)), values);
    }
}

void DocumentListModel::readPage(int page) const
{
    // Marked before the read, so a page that fails is not queried again for each cell drawn, nor
    // by a repaint while readFailed is handled.
    pagesRead_.insert(page);
    readKeys(keys_.mid(page * PageSize, PageSize));
}

// The pointer leads into values_ and holds only until that hash changes, so use it before asking
// for another row.
const QVariantList* DocumentListModel::rowValues(int row) const
{
    if (row < 0 || row >= keys_.size())
        return nullptr;
    const QString key = keyText(keys_.at(row));
    if (!pagesRead_.contains(row / PageSize)) {
        readPage(row / PageSize);
    } else if (stale_.contains(key)) {
        // The mark goes first, for the same reason as in readPage(): a failed read is not repeated
        // at every repaint.
        stale_.remove(key);
        readKeys({keys_.at(row)});
    }
    const auto it = values_.constFind(key);
    return it == values_.cend() ? nullptr : &it.value();
}

int DocumentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(keys_.size());
}

int DocumentListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DocumentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    const GridColumn& column = columns_.at(index.column());
    const bool isFlag = column.kind == GridColumn::Kind::Flag;
    // Other roles (font, colours, tool tip) leave here, before rowValues(), so they never cause a
    // read.
    if (role != Qt::DisplayRole && role != Qt::EditRole && !(isFlag && role == Qt::CheckStateRole)) {
        if (role == Qt::TextAlignmentRole && isFlag)
            return int(Qt::AlignCenter);
        return {};
    }
    const QVariantList* values = rowValues(index.row());
    const QVariant value = values ? values->at(index.column()) : QVariant();
    switch (role) {
    case Qt::DisplayRole: return CellText(column, value);
    case Qt::CheckStateRole:
        return column.isTicked(value) ? Qt::Checked : Qt::Unchecked;
    default: return value;
    }
}

QVariant DocumentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < columns_.size() ? QVariant(columns_.at(section).caption) : QVariant();
}

Qt::ItemFlags DocumentListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace tarn::ui
