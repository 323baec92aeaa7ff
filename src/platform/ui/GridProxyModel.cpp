/*
 * Stands between the grid and its source model and changes how cells look and whether they can be
 * edited, without touching the stored values. data() answers from the formats and colours set here
 * and leaves the rest to the source; flags() and setData() both apply the read-only switch.
 * Formats and colours are keyed by source rows and columns, so data() maps each index first and
 * they stay with their records when the grid is sorted.
 */
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/PagedQueryModel.h"

namespace tarn::ui {

GridProxyModel::GridProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Sorting on the displayed text would put "10" before "9"; the edit value compares as a
    // number.
    setSortRole(Qt::EditRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
}

void GridProxyModel::setColumnFormat(int sourceColumn, const ColumnFormat& format)
{
    if (format.isSet())
        formats_.insert(sourceColumn, format);
    else
        formats_.remove(sourceColumn);
    // No roles are named, which tells views that anything may have changed: a format alters the
    // alignment as well as the text.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridProxyModel::setReadOnly(bool readOnly)
{
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    // Flags have no change signal of their own, so the cells are announced as changed to make
    // views draw them again.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString GridProxyModel::formatNumber(int sourceColumn, double value) const
{
    const auto it = formats_.constFind(sourceColumn);
    // A date format on the column is passed over, since a total is a plain number.
    if (it != formats_.constEnd() && it->isNumber())
        return it->format(value);
    return NumberText(value);
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QSortFilterProxyModel::headerData(section, orientation, role);
    const QAbstractItemModel* source = sourceModel();
    if (!source || section < 0 || section >= source->columnCount())
        return {};
    return source->headerData(section, orientation, role);
}

QVariant GridProxyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::TextAlignmentRole) {
        const QModelIndex source = mapToSource(index);
        const auto it = formats_.constFind(source.column());
        if (it != formats_.constEnd()) {
            // The format gets the edit value, not the source's display text, which may already be
            // rounded or worded.
            if (role == Qt::DisplayRole)
                return it->format(source.data(Qt::EditRole));
            if (it->isNumber())
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // The cell's colour is asked first, then the row's. When both are invalid the source's own
    // colour is used through the call at the end.
    if (role == Qt::ForegroundRole && (cellColour_ || rowColour_)) {
        const QModelIndex source = mapToSource(index);
        if (cellColour_)
            if (const QColor c = cellColour_(source.row(), source.column()); c.isValid())
                return c;
        if (rowColour_)
            if (const QColor c = rowColour_(source.row()); c.isValid())
                return c;
    } else if (role == Qt::BackgroundRole && !columnColours_.isEmpty()) {
        if (const auto it = columnColours_.constFind(mapToSource(index).column()); it != columnColours_.constEnd())
            return *it;
    }
    return QSortFilterProxyModel::data(index, role);
}

Qt::ItemFlags GridProxyModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    // The tick flag is cleared as well, since a check box can be switched without opening an
    // editor.
    if (readOnly_)
        f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    return f;
}

bool GridProxyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Flags only guide views; code calling setData() directly is stopped here.
    if (readOnly_)
        return false;
    return QSortFilterProxyModel::setData(index, value, role);
}

void GridProxyModel::sort(int column, Qt::SortOrder order)
{
    // Columns are not filtered: a column of the grid is the same column of the source.
    if (auto* paged = qobject_cast<PagedQueryModel*>(sourceModel())) {
        // Returning here keeps the proxy from sorting as well, which would order only the rows
        // loaded so far.
        paged->sort(column, order);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}

} // namespace tarn::ui
