/*
 * Walks and edits the rows behind a NavigatorRows by two routes. With a grid, a move button only
 * sets the grid's current row; the selection model's signal then runs CurrentRowChanged, which
 * posts the row left and enters the new one, so a move made in the grid itself passes the same
 * checks. Without a grid, MoveTo asks the rows directly. Insert, Delete and CancelOwnChanges alter
 * the rows first and then go through Reload to bring model, cursor and scroll position back in
 * step. The functions at the end build a grid and its navigator as one RowEditor.
 */
#include "platform/ui/RowNavigator.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/GridView.h"
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace tarn::ui {

namespace {

// The name is read as Latin-1 and the hint as UTF-8, so a name has to stay plain ASCII while a
// hint may hold Chinese text.
struct NavigatorButtonFace {
    const char* name;
    QStyle::StandardPixmap icon;
    const char* hint;
};

// By RowNavigator::Button.
constexpr NavigatorButtonFace NavigatorFaces[] = {
    {"nbFirst", QStyle::SP_MediaSkipBackward, "第一条"}, {"nbPrior", QStyle::SP_MediaSeekBackward, "上一条"},
    {"nbNext", QStyle::SP_MediaSeekForward, "下一条"},   {"nbLast", QStyle::SP_MediaSkipForward, "最后一条"},
    {"nbInsert", QStyle::SP_FileIcon, "新增"},           {"nbDelete", QStyle::SP_TrashIcon, "删除"},
    {"nbPost", QStyle::SP_DialogApplyButton, "保存"},    {"nbCancel", QStyle::SP_DialogCancelButton, "取消"},
};

} // namespace

QList<RowNavigator::Button> RowNavigator::AllButtons()
{
    using B = Button;
    return {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post, B::Cancel};
}

RowNavigator::RowNavigator(GridView& grid, DataSetModel& model, NavigatorRows& rows, QWidget* parent,
                           const QList<Button>& buttons)
    : QWidget(parent)
{
    BuildButtons(buttons);
    setRows(grid, model, rows);
}

// grid_ and model_ stay null here, and a null grid_ is what sends the moves, cursorRow and Reload
// down the route without a grid.
RowNavigator::RowNavigator(NavigatorRows& rows, QWidget* parent, const QList<Button>& buttons)
    : QWidget(parent), rows_(&rows)
{
    BuildButtons(buttons);
}

RowNavigator::~RowNavigator() = default;

void RowNavigator::BuildButtons(const QList<Button>& buttons)
{
    setObjectName(QStringLiteral("RowNavigator"));
    // The buttons wrap onto a further line where the window is too narrow for them.
    layout_ = new FlowLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    // Indexed by int(which), so the order must be that of the Button enum and of NavigatorFaces:
    // Insert is 4 and has to find nbInsert and its face there. A button left out of the list keeps
    // its null pointer.
    QToolButton** members[] = {&nbFirst, &nbPrior, &nbNext, &nbLast, &nbInsert, &nbDelete, &nbPost, &nbCancel};
    for (const Button which : buttons) {
        const NavigatorButtonFace& face = NavigatorFaces[int(which)];
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(face.name));
        b->setIcon(style()->standardIcon(face.icon));
        b->setToolTip(QString::fromUtf8(face.hint));
        b->setAutoRaise(true);
        // Taking the focus on a click ends the cell being typed, so that its text is in the row.
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QToolButton::clicked, this, [this, which] {
            switch (which) {
            case Button::First: First(); break;
            case Button::Prior: Prior(); break;
            case Button::Next: Next(); break;
            case Button::Last: Last(); break;
            case Button::Insert: Insert(); break;
            case Button::Delete: Delete(); break;
            case Button::Post: Post(); break;
            case Button::Cancel: Cancel(); break;
            }
        });
        // 取消 reads the rows again: what is being typed goes with the row's other changes.
        if (which == Button::Cancel)
            SetDropsTyping(b);
        layout_->addWidget(b);
        *members[int(which)] = b;
    }
    // The moves (and what is put among them, the position) wrap as one group, never leaving
    // ">|" alone on a line.
    if (nbFirst && nbLast)
        layout_->keepTogether(nbFirst, nbLast);
}

// Drops the watch on the former grid first; otherwise its moves would still arrive and be
// translated through the new grid_. The connection is to the selection model the grid has at this
// moment, so the grid needs its model before this call. A changed row among the former rows is not
// posted here.
void RowNavigator::setRows(GridView& grid, DataSetModel& model, NavigatorRows& rows)
{
    disconnect(cursorWatch_);
    grid_ = &grid;
    model_ = &model;
    rows_ = &rows;
    cursorWatch_ = connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                           &RowNavigator::CurrentRowChanged);
    rows_->cursorPlaced(grid.currentSourceRow());
}

// Takes ownership only and leaves rows_ alone: the same object must already have been given to the
// constructor or to setRows. Rows kept earlier are destroyed by this, so rows_ must no longer
// point to them.
void RowNavigator::keepRows(std::unique_ptr<NavigatorRows> rows)
{
    kept_ = std::move(rows);
}

QToolButton* RowNavigator::button(Button b) const
{
    QToolButton* const members[] = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbCancel};
    return members[int(b)];
}

void RowNavigator::setCaption(Button b, const QString& text, const QString& hint)
{
    if (QToolButton* tool = button(b)) {
        tool->setIcon(QIcon());
        tool->setText(text);
        tool->setToolTip(hint);
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tool->setAutoRaise(false);
    }
}

// When the navigator was made without that button, the widget or gap goes to the end of the
// layout.
void RowNavigator::insertBefore(Button b, QWidget* widget, int spacing)
{
    QToolButton* tool = button(b);
    const int at = tool ? layout_->indexOf(tool) : layout_->count();
    if (widget)
        layout_->insertWidget(at, widget);
    else
        layout_->insertSpacing(at, spacing);
}

// Runs after the grid has already moved, so a refusal cannot stop the move, only undo it. From row
// 2 to row 5 with the post of 2 refused, enterRow(5) is never called and the timer sets the cursor
// back to 2.
void RowNavigator::CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (placing_)
        return;
    // The rows know source rows, the indexes carry view rows. No current row becomes -1, and that
    // -1 is passed on to rowChanged or enterRow, which must accept it.
    const int to = current.isValid() ? grid_->sourceRow(current.row()) : -1;
    const int from = previous.isValid() ? grid_->sourceRow(previous.row()) : -1;
    if (to == from)
        return;
    bool moved = true;
    if (rows_->rowChanged(from))
        moved = rows_->postRow(from);
    if (moved)
        moved = rows_->enterRow(to);
    if (moved) {
        Changed();
        return;
    }
    // Back to the row that could not be left, once the grid has finished its own move.
    QTimer::singleShot(0, this, [this, from] { PlaceCursor(from); });
}

// The selection signal comes while setCurrentSourceRow runs, and placing_ makes CurrentRowChanged
// ignore it; without the flag, putting the cursor back would post and enter rows again. A row out
// of range leaves the cursor alone, which also covers rows that went away before the timer fired.
// The rows are told where the cursor really ended up.
void RowNavigator::PlaceCursor(int row)
{
    placing_ = true;
    if (row >= 0 && row < rows_->rowCount())
        grid_->setCurrentSourceRow(row);
    placing_ = false;
    rows_->cursorPlaced(grid_->currentSourceRow());
}

void RowNavigator::MoveTo(int row)
{
    const int count = rows_->rowCount();
    if (count == 0)
        return;
    // The empty case must have returned by now, since std::clamp is undefined when its upper bound
    // is below the lower. With 10 rows, Next on row 9 asks for 10, gets 9 and stops at the
    // comparison below without posting anything.
    row = std::clamp(row, 0, count - 1);
    const int from = rows_->currentRow();
    if (row == from)
        return;
    // The post comes before enterRow, so a row saved here stays saved even if the new row then
    // refuses to be entered.
    if (rows_->rowChanged(from) && !rows_->postRow(from))
        return;
    if (rows_->enterRow(row))
        Changed();
}

// Counts in rows as the grid shows them and converts at the end, so Next goes to the row displayed
// below even when its source row is not the next number. Posting and entering are left to
// CurrentRowChanged.
void RowNavigator::MoveToView(int viewRow)
{
    const int count = grid_->model() ? grid_->model()->rowCount() : 0;
    if (count == 0)
        return;
    grid_->setCurrentSourceRow(grid_->sourceRow(std::clamp(viewRow, 0, count - 1)));
}

void RowNavigator::First()
{
    if (grid_)
        MoveToView(0);
    else
        MoveTo(0);
}

// Relies on the clamp in MoveToView and MoveTo: Prior on the first row asks for -1 and stays at 0.
// With no current row, both Prior and Next go to the first row.
void RowNavigator::Prior()
{
    if (grid_)
        MoveToView(grid_->currentIndex().isValid() ? grid_->currentIndex().row() - 1 : 0);
    else
        MoveTo(rows_->currentRow() >= 0 ? rows_->currentRow() - 1 : 0);
}

void RowNavigator::Next()
{
    if (grid_)
        MoveToView(grid_->currentIndex().isValid() ? grid_->currentIndex().row() + 1 : 0);
    else
        MoveTo(rows_->currentRow() >= 0 ? rows_->currentRow() + 1 : 0);
}

void RowNavigator::Last()
{
    // With no rows this passes -1, which is harmless because both targets return on an empty count
    // before clamping.
    if (grid_)
        MoveToView(grid_->model() ? grid_->model()->rowCount() - 1 : 0);
    else
        MoveTo(rows_->rowCount() - 1);
}

void RowNavigator::Insert()
{
    const int row = rows_->insertRow();
    if (row < 0)
        return;
    // The model has to show the new row and the cursor has to be on it before edit, which opens
    // whatever cell is current.
    Reload(row);
    if (grid_ && editOnInsert_)
        grid_->edit(grid_->currentIndex());
}

void RowNavigator::Delete()
{
    const int row = cursorRow();
    if (row < 0 || !rows_->deleteRow(row))
        return;
    Reload(row);
}

bool RowNavigator::Post()
{
    return PostPending();
}

// Asks the rows which one is changed rather than using the cursor. A negative answer means nothing
// is pending and counts as success.
bool RowNavigator::PostPending()
{
    const int row = rows_->changedRow();
    return row < 0 || rows_->postRow(row);
}

void RowNavigator::Cancel()
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* form = qobject_cast<KitForm*>(up)) {
            // Only the nearest KitForm is asked; when it declines, the search ends and this
            // navigator drops its own changes.
            if (form->cancelRows(*this))
                return;
            break;
        }
    CancelOwnChanges();
}

int RowNavigator::cursorRow() const
{
    return grid_ ? grid_->currentSourceRow() : rows_->currentRow();
}

void RowNavigator::CancelOwnChanges()
{
    // Read before cancelChanges, so that it is the row the user was on whatever the cancel does to
    // the rows.
    const int row = cursorRow();
    rows_->cancelChanges();
    Reload(row);
}

void RowNavigator::Reload(int row)
{
    if (!grid_) {
        Changed();
        return;
    }
    // The rows were read again: the cursor goes back to its row and the view to where it was.
    const int scrolled = grid_->verticalScrollBar()->value();
    model_->reload();
    // Deleting row 4 of 5 leaves 4 rows, so min(4, 3) puts the cursor on the new last row. With no
    // rows left the result is -1 and PlaceCursor sets nothing. The scroll value is restored after
    // this because placing the cursor can scroll the view.
    PlaceCursor(std::min(row, rows_->rowCount() - 1));
    grid_->verticalScrollBar()->setValue(scrolled);
    Changed();
}

void RowNavigator::Changed()
{
    rows_->rowsShown();
}

// --- The grid and its navigator ----------------------------------------------------------------

GridView* NewEditGrid(QWidget* parent, const char* name, DataSetModel* model)
{
    auto* grid = new GridView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSourceModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

GridView* NewReadGrid(QWidget* parent, const char* name, DataSetModel* model)
{
    // The mark is on the model itself, so it holds for any other grid over the same model too.
    model->setReadOnly(true);
    GridView* grid = NewEditGrid(parent, name, model);
    grid->setReadOnly(true);
    return grid;
}

const RowEditor& RowEditor::addTo(QBoxLayout* layout, NavigatorAt at) const
{
    if (at == NavigatorAt::Above)
        layout->addWidget(navigator);
    layout->addWidget(grid, 1);
    if (at == NavigatorAt::Below)
        layout->addWidget(navigator);
    return *this;
}

// Disabling the navigator stops its buttons only: moves within the grid still reach
// CurrentRowChanged.
const RowEditor& RowEditor::setEditable(bool canEdit) const
{
    model->setReadOnly(!canEdit);
    grid->setReadOnly(!canEdit);
    navigator->setEnabled(canEdit);
    return *this;
}

RowEditor NewRowEditor(QWidget* parent, const char* gridName, DataSetModel* model, NavigatorRows& rows,
                       const char* navigatorName)
{
    RowEditor editor;
    editor.grid = NewEditGrid(parent, gridName, model);
    editor.model = model;
    editor.navigator = new RowNavigator(*editor.grid, *model, rows, parent);
    editor.navigator->setObjectName(QLatin1String(navigatorName));
    return editor;
}

RowEditor NewRowEditor(QWidget* parent, const char* gridName, DataSetModel* model,
                       std::unique_ptr<NavigatorRows> rows, const char* navigatorName)
{
    // The navigator takes the rows by reference first and owns them afterwards; moving the
    // unique_ptr does not move the object, so its rows_ stays valid.
    const RowEditor editor = NewRowEditor(parent, gridName, model, *rows, navigatorName);
    editor.navigator->keepRows(std::move(rows));
    return editor;
}

RowEditor NewRowEditor(GridView* grid, DataSetModel* model, std::unique_ptr<NavigatorRows> rows,
                       const char* navigatorName, QWidget* parent)
{
    RowEditor editor;
    editor.grid = grid;
    editor.model = model;
    editor.navigator = new RowNavigator(*grid, *model, *rows, parent);
    editor.navigator->setObjectName(QLatin1String(navigatorName));
    editor.navigator->keepRows(std::move(rows));
    return editor;
}

} // namespace tarn::ui
