/*
 * Drives an edit grid through a row of buttons and guards each change of row. A move, by button or
 * in the grid itself, arrives in CurrentRowChanged, which posts the row being left, asks whether
 * the new row may be entered and then reports the change. Insert, delete and cancel instead run
 * their action and reload the grid with the guard switched off. Buttons count in view positions,
 * whereas the actions receive row numbers of the data set.
 */
#include "basedata/RowNavigator.h"
#include "basedata/MasterRows.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace tarn::basedata {

ui::GridView* NewEditGrid(QWidget* parent, const char* name, ui::DataSetModel* model)
{
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSourceModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

RowNavigator::RowNavigator(ui::GridView& grid, ui::DataSetModel& model, db::DataSet& rows, Actions actions,
                           QWidget* parent)
    : QWidget(parent), grid_(grid), model_(model), rows_(rows), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("RowNavigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const auto button = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint,
                            const std::function<void()>& click) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        // Taking the focus on a click ends the cell being typed, so that its text is in the row.
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QToolButton::clicked, this, click);
        layout->addWidget(b);
        return b;
    };
    nbFirst = button("nbFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("第一条"), [this] { First(); });
    nbPrior = button("nbPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("上一条"), [this] { Prior(); });
    nbNext = button("nbNext", QStyle::SP_MediaSeekForward, QStringLiteral("下一条"), [this] { Next(); });
    nbLast = button("nbLast", QStyle::SP_MediaSkipForward, QStringLiteral("最后一条"), [this] { Last(); });
    nbInsert = button("nbInsert", QStyle::SP_FileIcon, QStringLiteral("新增"), [this] { Insert(); });
    nbDelete = button("nbDelete", QStyle::SP_TrashIcon, QStringLiteral("删除"), [this] { Delete(); });
    nbPost = button("nbPost", QStyle::SP_DialogApplyButton, QStringLiteral("保存"), [this] { Post(); });
    nbCancel = button("nbCancel", QStyle::SP_DialogCancelButton, QStringLiteral("取消"), [this] { Cancel(); });
    layout->addStretch();
    // The grid needs its model before this point: a Qt view gets a new selection model with
    // setModel, and moves in that one would not be reported here.
    connect(grid_.selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RowNavigator::CurrentRowChanged);
}

void RowNavigator::CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Set while PlaceCursor moves the cursor, so that putting it back neither posts nor enters a
    // row again.
    if (placing_)
        return;
    const int to = current.isValid() ? grid_.sourceRow(current.row()) : -1;
    const int from = previous.isValid() ? grid_.sourceRow(previous.row()) : -1;
    // Compared as data set rows, so a row that only changed its place in the view does not count
    // as left.
    if (to == from)
        return;
    bool moved = true;
    if (IsPending(rows_, from))
        moved = actions_.post(from);
    // Runs only when the row left was saved or had nothing to save. If post refuses row 3, row 4
    // is never entered and the cursor returns to 3.
    if (moved && actions_.entered)
        moved = actions_.entered(to);
    if (moved) {
        Changed();
        return;
    }
    // Back to the row that could not be left, once the grid has finished its own move.
    QTimer::singleShot(0, this, [this, from] { PlaceCursor(from); });
}

void RowNavigator::PlaceCursor(int row)
{
    placing_ = true;
    if (row >= 0 && row < rows_.rowCount())
        grid_.setCurrentSourceRow(row);
    placing_ = false;
}

void RowNavigator::MoveToView(int viewRow)
{
    const int count = grid_.model() ? grid_.model()->rowCount() : 0;
    if (count == 0)
        return;
    // Clamped, so Prior on the first row and Next on the last stay put: with 5 rows, position 5
    // becomes 4 and -1 becomes 0.
    grid_.setCurrentSourceRow(grid_.sourceRow(std::clamp(viewRow, 0, count - 1)));
}

void RowNavigator::First()
{
    MoveToView(0);
}

void RowNavigator::Prior()
{
    MoveToView(grid_.currentIndex().isValid() ? grid_.currentIndex().row() - 1 : 0);
}

void RowNavigator::Next()
{
    MoveToView(grid_.currentIndex().isValid() ? grid_.currentIndex().row() + 1 : 0);
}

void RowNavigator::Last()
{
    MoveToView(grid_.model() ? grid_.model()->rowCount() - 1 : 0);
}

void RowNavigator::Insert()
{
    const int row = actions_.insert ? actions_.insert() : -1;
    if (row < 0)
        return;
    // Places the cursor without running post or entered; editing then starts in the current cell
    // of the new row.
    Reload(row);
    grid_.edit(grid_.currentIndex());
}

void RowNavigator::Delete()
{
    const int row = grid_.currentSourceRow();
    if (row < 0 || !actions_.remove || !actions_.remove(row))
        return;
    // The same number now means the row that followed. After deleting row 4 of 0 to 4, Reload
    // falls back to row 3.
    Reload(row);
}

bool RowNavigator::Post()
{
    return PostPending();
}

bool RowNavigator::PostPending()
{
    // Searches the data set, so the row posted need not be the one under the cursor. With nothing
    // pending the result is true.
    const int row = PendingRow(rows_);
    return row < 0 || !actions_.post || actions_.post(row);
}

void RowNavigator::Cancel()
{
    // Read before the cancel, which may take an inserted row away.
    const int row = grid_.currentSourceRow();
    if (actions_.cancel)
        actions_.cancel();
    Reload(row);
}

void RowNavigator::Reload(int row)
{
    // The rows were read again: the cursor goes back to its row and the view to where it was.
    const int scrolled = grid_.verticalScrollBar()->value();
    model_.reload();
    // With no rows left this is -1, and PlaceCursor leaves the cursor alone.
    PlaceCursor(std::min(row, rows_.rowCount() - 1));
    // Restored last, because setting the current row can scroll the view.
    grid_.verticalScrollBar()->setValue(scrolled);
    Changed();
}

void RowNavigator::Changed()
{
    if (actions_.changed)
        actions_.changed();
}

} // namespace tarn::basedata
