/*
 * Turns the grid's cursor moves and the end of typing into cellLeft and cellEntered signals that
 * name a cell by source row and field. moved() compares the new position with the one kept in row_
 * and field_, while typingEnded() can report a cell early and then sets left_ so that moved() does
 * not report it twice. Opening the editor on that cell again or entering another cell clears
 * left_, and a model reset forgets the cell. The connections are made once, so the grid must have
 * its model and selection model before this is constructed.
 */
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Teardown.h"
#include <QItemSelectionModel>

namespace tarn::ui {

GridCellWatch::GridCellWatch(GridView* grid) : QObject(grid), grid_(grid)
{
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { moved(current); });
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
        row_ = -1;   // the rows were read again: the cell left is gone
        field_.clear();
        left_ = false;
    });
    connect(grid, &GridView::typingEnded, this, &GridCellWatch::typingEnded);
    // Typed in again, the cell is left again when the cursor leaves it.
    connect(grid, &GridView::editorOpened, this, [this](const QModelIndex& cell) {
        if (left_ && grid_->sourceRow(cell.row()) == row_ && fieldOf(grid_->proxy()->mapToSource(cell).column()) == field_)
            left_ = false;
    });
}

QString GridCellWatch::fieldOf(int sourceColumn) const
{
    if (const auto* model = qobject_cast<const DataSetModel*>(grid_->sourceModel())) {
        const QList<GridColumn>& columns = model->columns();
        if (sourceColumn >= 0 && sourceColumn < columns.size())
            return columns.at(sourceColumn).field;
    }
    return grid_->sourceModel() ? grid_->sourceModel()->headerData(sourceColumn, Qt::Horizontal).toString() : QString();
}

void GridCellWatch::moved(const QModelIndex& current)
{
    // The cursor moving while the form is torn down leaves and enters nothing (Teardown.h).
    if (InTeardown(this))
        return;
    const int row = current.isValid() ? grid_->sourceRow(current.row()) : -1;
    const QString field = row >= 0 ? fieldOf(grid_->proxy()->mapToSource(current).column()) : QString();
    if (row == row_ && field == field_)
        return;
    const int leftRow = row_;
    const QString leftField = field_;
    const bool leftBefore = left_;
    // The new cell is stored before either signal goes out, so a slot that calls row() or field()
    // during cellLeft already gets the cell being entered.
    row_ = row;
    field_ = field;
    left_ = false;
    const QAbstractItemModel* source = grid_->sourceModel();
    // The row count is tested because rows can go without a reset: with leftRow 5 and five rows
    // remaining (0 to 4), nothing is reported.
    if (leftRow >= 0 && source && leftRow < source->rowCount() && !leftBefore)
        emit cellLeft(leftRow, leftField);
    if (row >= 0)
        emit cellEntered(row, field);
}

void GridCellWatch::typingEnded(const QModelIndex& cell)
{
    if (InTeardown(this) || !cell.isValid())
        return;
    const int row = grid_->sourceRow(cell.row());
    const QString field = row >= 0 ? fieldOf(grid_->proxy()->mapToSource(cell).column()) : QString();
    if (row < 0)
        return;
    // left_ belongs to the cursor's cell alone; typing that ended in another cell is reported
    // without touching it.
    if (row == row_ && field == field_) {
        if (left_)
            return;
        left_ = true;
    }
    emit cellLeft(row, field);
}

} // namespace tarn::ui
