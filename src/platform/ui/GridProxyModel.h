// The model between a GridView and its source model: sorting, column formats and the
// read-only switch of the grid.
//
// - Sorting: by the stored value (EditRole), so numbers and dates sort as such; a source that
//   holds only part of its rows (PagedQueryModel) sorts itself by reading anew in the new order.
// - Formats: a column with a ColumnFormat shows its stored value in that format; numbers are
//   right-aligned. Exports and copies, which read the grid's model, get the same texts.
// - Read-only: nothing can be edited or ticked, whatever the source allows.
#pragma once
#include "platform/ui/GridFormat.h"
#include <QColor>
#include <QHash>
#include <functional>
#include <QSortFilterProxyModel>

namespace tarn::ui {

class GridProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridProxyModel(QObject* parent = nullptr);

    // Formats by source column; an unset format removes the column's format.
    void setColumnFormat(int sourceColumn, const ColumnFormat& format);
    ColumnFormat columnFormat(int sourceColumn) const { return formats_.value(sourceColumn); }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // The text of a number in the format of a column (the totals row uses it).
    QString formatNumber(int sourceColumn, double value) const;
    // The text colour of a source row (invalid: none) and the background of a source column.
    void setRowColour(std::function<QColor(int sourceRow)> colour);
    void setColumnColour(int sourceColumn, const QColor& background);
    // The text colour of single cells by source row and column (invalid: the row's colour).
    void setCellColour(std::function<QColor(int sourceRow, int sourceColumn)> colour);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column titles are the source's, column for column: never looked up through a row, which
    // may have left the source's rows before the source said so (a document dropped on cancel).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QHash<int, ColumnFormat> formats_;
    std::function<QColor(int sourceRow)> rowColour_;
    std::function<QColor(int sourceRow, int sourceColumn)> cellColour_;
    QHash<int, QColor> columnColours_;
    bool readOnly_ = false;
};

} // namespace tarn::ui
