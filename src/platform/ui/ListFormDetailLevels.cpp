// The list form's further detail levels: each grid holds the rows of the current row of the
// grid above it (the second detail, or the level before).
#include "platform/os/Operator.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include <QItemSelectionModel>
#include <QSplitter>

namespace tarn::ui {

GridView* ListForm::addDetailLevel(const QString& name, QList<GridColumn> columns, const QString& select,
                                   const QString& keyColumn, const QStringList& fields, bool beside)
{
    if (!context().conn || !subDetail_)
        return nullptr;
    GridView* above = levels_.empty() ? subDetail_ : levels_.back().grid;
    DetailLevel level;
    level.grid = new GridView;
    level.grid->setObjectName(name);
    level.grid->setReadOnly(true);
    if (beside) {
        // The grid above and this one share a row of their own in the list's splitter.
        auto* row = qobject_cast<QSplitter*>(above->parentWidget());
        if (row == split_) {
            const int at = split_->indexOf(above);
            row = new QSplitter(Qt::Horizontal);
            split_->insertWidget(at, row);
            split_->setStretchFactor(at, 1);
            row->addWidget(above);
        }
        row->addWidget(level.grid);
    } else {
        split_->addWidget(level.grid);
        split_->setStretchFactor(split_->indexOf(level.grid), 1);
    }
    // The list and every row under it share the height alike: all levels stay in view.
    split_->setSizes(QList<int>(split_->count(), 100));
    level.rows = new ListRowsModel(*context().conn, this);
    connect(level.rows, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
    level.rows->setColumns(std::move(columns));
    level.grid->setSourceModel(level.rows);
    level.select = select;
    level.keyColumn = keyColumn;
    level.fields = fields;
    levels_.push_back(level);
    const size_t index = levels_.size() - 1;
    // After the grid above has its new rows and cursor.
    connect(above->proxy(), &QAbstractItemModel::modelReset, this, [this, index] { readDetailLevel(index); });
    connect(above->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, index] { readDetailLevel(index); });
    keepLayout(*level.grid);
    readDetailLevel(index);
    return level.grid;
}

GridView* ListForm::detailLevelGrid(int level) const
{
    return level >= 0 && size_t(level) < levels_.size() ? levels_[size_t(level)].grid : nullptr;
}

ListRowsModel* ListForm::detailLevelRows(int level) const
{
    return level >= 0 && size_t(level) < levels_.size() ? levels_[size_t(level)].rows : nullptr;
}

void ListForm::readDetailLevel(size_t level)
{
    const DetailLevel& l = levels_[level];
    const GridView* aboveGrid = level == 0 ? subDetail_ : levels_[level - 1].grid;
    const ListRowsModel* aboveRows = level == 0 ? subDetailRows_ : levels_[level - 1].rows;
    const int row = aboveGrid->currentSourceRow();
    QVariantList values;
    for (const QString& field : l.fields)
        values << (row < 0 ? QVariant() : aboveRows->value(row, field));
    // Without a row above every value is NULL, which no row equals.
    guarded([&] { l.rows->setQuery(l.select, values, l.keyColumn); });
}

} // namespace tarn::ui
