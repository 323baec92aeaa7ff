/*
 * Shows a source model through a proxy that formats, totals and sorts, and adds group bands and
 * totals to the header, frozen columns, a find bar, fitted widths and a saved layout. Owners speak
 * of source rows; sourceRow and viewRow convert at the edge. An edited text passes through
 * commitData and then closeEditor, and editor_ carries between them whether it was refused or put
 * back. Fitting, restoring and mirroring run with adjusting_ set, so that the header signals they
 * cause do not count as the operator's changes.
 */
#include "platform/ui/GridView.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridSettings.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/Teardown.h"
#include "platform/ui/UiLog.h"
#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace tarn::ui {

namespace {

const QString TotalsCaption = QStringLiteral("合计");
const QString LayoutVersion = QStringLiteral("1");
// Each change of the layout starts this delay again, so dragging a column edge, which emits many
// resizes, ends in one write 800 ms after the last of them.
constexpr int SaveDelayMs = 800;

// The view of the frozen columns; refresh() lets the grid re-lay it out.
class FrozenView : public QTableView {
public:
    using QTableView::QTableView;
    // updateGeometries is protected in QTableView; this opens it to the grid, which needs it when
    // the header's height changes.
    void refresh() { updateGeometries(); }
};

// Holds the deletion of the editors whose text the grid is writing. A question asked while the
// text is written runs an event loop, in which the view may let the editor go (its rows read
// again); deleted there, the editor would be gone when the view goes on with it. The deletion
// is asked again once the text is written.
class GridEditorHold : public QObject {
public:
    using QObject::QObject;
    // Editors whose deletion was swallowed during the present hold. holdWhile takes its editor out
    // again and posts the deletion anew.
    QSet<QObject*> held;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the event from the editor, and a QObject deletes itself only on
        // receiving it. Other events pass through untouched, so the editor keeps working during
        // the hold.
        if (event->type() == QEvent::DeferredDelete) {
            held.insert(watched);
            return true;
        }
        return false;
    }
};

} // namespace

// The column titles, with the totals row under them when the grid has total columns.
class GridHeader : public QHeaderView {
public:
    GridHeader(GridView* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    bool showsTotals() const { return !grid_->totalColumns().isEmpty() || !grid_->totalTexts().isEmpty(); }
    int totalsHeight() const { return fontMetrics().height() + 6; }

    QSize sizeHint() const override
    {
        // The height added here for the totals and the bands is what paintSection cuts off each
        // section again. Both take it from totalsHeight and the bands' height, so a change of one
        // place must reach the other.
        QSize s = QHeaderView::sizeHint();
        if (showsTotals())
            s.rheight() += totalsHeight();
        s.rheight() += grid_->columnBands().height(*this);
        return s;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        // From the top: the band of the column's group (a column without one has its title
        // there too), the title, the totals.
        const ColumnBands& bands = grid_->columnBands();
        QRect title = rect;
        if (bands.groupOf(logical) >= 0) {
            bands.paintSlice(painter, *this, rect, logical);
            title.setTop(rect.top() + bands.height(*this));
        }
        if (!showsTotals()) {
            QHeaderView::paintSection(painter, title, logical);
            return;
        }
        const int th = totalsHeight();
        painter->save();
        QHeaderView::paintSection(painter, title.adjusted(0, 0, 0, -th), logical);
        painter->restore();
        // QRect::bottom is the last pixel inside, hence the + 1. With a section from 0 to 43 and
        // th of 22, the title keeps 0 to 21 and this line starts at 43 - 22 + 1 = 22 and ends at
        // 43.
        const QRect line(rect.left(), rect.bottom() - th + 1, rect.width(), th);
        painter->save();
        painter->fillRect(line, palette().color(QPalette::AlternateBase));
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(line.topLeft(), line.topRight());
        painter->drawLine(line.topRight(), line.bottomRight());
        const bool isTotal = grid_->totalColumns().contains(logical) || grid_->totalTexts().contains(logical);
        QString text;
        // A text set by the owner wins over the grid's own sum. The caption goes to the leftmost
        // visible column, and gives way when that column has a total itself or when the owner has
        // set texts.
        if (isTotal)
            text = grid_->totalTexts().value(logical, grid_->totalText(logical));
        else if (logical == firstVisible() && grid_->totalTexts().isEmpty())
            text = TotalsCaption;
        QFont f = painter->font();
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(palette().color(QPalette::WindowText));
        const QRect textRect = line.adjusted(4, 0, -4, 0);
        painter->drawText(textRect, Qt::AlignVCenter | (isTotal ? Qt::AlignRight : Qt::AlignLeft),
                          QFontMetrics(f).elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    QSize sectionSizeFromContents(int logical) const override
    {
        QSize s = QHeaderView::sectionSizeFromContents(logical);
        // A total is often wider than its title, so it takes part in the fitting, measured in the
        // bold font it is painted in. Painting leaves 4 free on each side, so the 12 added covers
        // those 8 and keeps the text from being elided.
        if (showsTotals() && (grid_->totalColumns().contains(logical) || grid_->totalTexts().contains(logical))) {
            QFont f = font();
            f.setBold(true);
            const QString text = grid_->totalTexts().value(logical, grid_->totalText(logical));
            s.setWidth(qMax(s.width(), QFontMetrics(f).horizontalAdvance(text) + 12));
        }
        return s;
    }

private:
    // Goes by visual order, as columns can be moved. With every column hidden it gives -1, which
    // equals no logical column.
    int firstVisible() const
    {
        for (int v = 0; v < count(); ++v)
            if (!isSectionHidden(logicalIndex(v)))
                return logicalIndex(v);
        return -1;
    }
    GridView* grid_;
};

// Asks for enough height to show the header, with its bands and totals, and MinimumRows rows. The
// horizontal scroll bar is counted unless its policy is off, even while it is not shown, so that
// its appearing does not take the place of a row.
QSize GridView::minimumSizeHint() const
{
    QSize size = QTableView::minimumSizeHint();
    int height = 2 * frameWidth() + MinimumRows * verticalHeader()->defaultSectionSize();
    if (!horizontalHeader()->isHidden())
        height += horizontalHeader()->sizeHint().height();
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += horizontalScrollBar()->sizeHint().height();
    size.setHeight(std::max(size.height(), height));
    return size;
}

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    proxy_ = new GridProxyModel(this);
    header_ = new GridHeader(this, this);
    setHorizontalHeader(header_);
    // The view keeps this proxy for life and setSourceModel changes the source beneath it. The
    // connections to proxy_ made below, and the selection model shared with the frozen view,
    // therefore outlast a change of source.
    QTableView::setModel(proxy_);
    setItemDelegate(new DataSetDelegate(this));   // text editors held to their columns' sizes
    editorHold_ = new GridEditorHold(this);
    // Any change of the rows shown: a cancel that read them again, reverted or moved them acted.
    const auto shown = [this] { ++rowsShown_; };
    connect(proxy_, &QAbstractItemModel::modelReset, this, shown);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, shown);
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, shown);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, shown);
    connect(proxy_, &QAbstractItemModel::rowsMoved, this, shown);
    connect(proxy_, &QAbstractItemModel::dataChanged, this, shown);
    header_->setSectionsMovable(true);
    // Cleared before sorting is enabled, because setSortingEnabled(true) sorts at once by the
    // section the indicator stands on. With -1 the rows stay in the order of the source.
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    setHorizontalScrollMode(ScrollPerPixel);
    setAlternatingRowColors(true);
    setSelectionMode(ExtendedSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    auto* copy = new QAction(QStringLiteral("复制"), this);
    copy->setShortcut(QKeySequence::Copy);
    // The key answers while the focus is in this grid or in a child of it, so two grids in one
    // window do not make the shortcut ambiguous. The other two actions are set the same way.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &GridView::copySelection);
    auto* findAction = new QAction(QStringLiteral("查找..."), this);
    findAction->setShortcut(QKeySequence::Find);
    findAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(findAction, &QAction::triggered, this, &GridView::showFindBar);
    auto* next = new QAction(QStringLiteral("查找下一个"), this);
    next->setShortcut(QKeySequence::FindNext);
    next->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QAction::triggered, this, &GridView::findNext);
    addActions({copy, findAction, next});
    setContextMenuPolicy(Qt::ActionsContextMenu);
    header_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header_, &QWidget::customContextMenuRequested, this, &GridView::showHeaderMenu);

    // A run's title is centred over the whole run: any change of a section moves it.
    for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
        connect(header_, signal, this, [this] {
            if (bands_.isEmpty())
                return;
            header_->viewport()->update();
            if (frozenHeader_)
                frozenHeader_->viewport()->update();
        });
    // A width changed outside adjusting_ is taken as the operator's: fitting stops from then on
    // and the layout is saved. Code that sets widths of its own must set adjusting_ first, or it
    // would switch the fitting off.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        if (adjusting_)
            return;
        autoWidths_ = false;
        layoutTouched();
        syncFrozen();
    });
    connect(header_, &QHeaderView::sectionMoved, this, [this] {
        if (adjusting_)
            return;
        layoutTouched();
        syncFrozen();
    });
    // The sort arrow is copied to the frozen header even while adjusting_, but an arrow set by the
    // code does not make the layout due for saving.
    connect(header_, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        if (frozenHeader_)
            frozenHeader_->setSortIndicator(section, order);
        if (!adjusting_)
            layoutTouched();
    });
    // The overlay has rows of its own; without the same heights its rows would drift away from
    // those of the grid beside them.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (frozen_)
            frozen_->setRowHeight(row, size);
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit sourceRowActivated(sourceRow(index.row())); });

    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        totalsChanged();
        modelRowsArrived(true);
        syncFrozen();
    });
    // The rows count as a first arrival when they are all the rows there are. Fifty rows into an
    // empty grid come as 0 to 49, and 49 + 1 equals the row count; the next page comes as 50 to 99
    // and leaves the widths alone.
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        totalsChanged();
        modelRowsArrived(first == 0 && last + 1 == proxy_->rowCount());
    });
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, &GridView::totalsChanged);
    connect(proxy_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
        totalsChanged();
        // A line added empty and filled in afterwards (an item code, a location) reads whole,
        // as the rows that arrived with their texts do, until the operator sizes a column;
        // nothing narrows.
        if (!autoWidths_ || !topLeft.isValid() || !bottomRight.isValid())
            return;
        // A large change is measured on its first rows, to keep it quick. With a sample of 50, a
        // change of rows 10 to 500 measures rows 10 to 59.
        const int lastRow = qMin(bottomRight.row(), topLeft.row() + FitSampleRows - 1);
        bool widened = false;
        // Without this the first setColumnWidth below would come back through sectionResized and
        // clear autoWidths_, as if the operator had sized the column.
        adjusting_ = true;
        for (int c = topLeft.column(); c <= bottomRight.column() && c < header_->count(); ++c) {
            if (header_->isSectionHidden(c))
                continue;
            int width = 0;
            for (int r = topLeft.row(); r <= lastRow; ++r)
                width = qMax(width, sizeHintForIndex(proxy_->index(r, c)).width() + 2);
            // The column's own limit holds if setFitLimit gave one, else MaxFitWidth. A column
            // already wider than the limit stays as it is, since a width is set only when it is
            // larger.
            width = qMin(width, fitLimits_.value(c, MaxFitWidth));
            if (width > columnWidth(c)) {
                setColumnWidth(c, width);
                widened = true;
            }
        }
        adjusting_ = false;
        if (widened)
            syncFrozen();
    });
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &GridView::totalsChanged);
    connect(proxy_, &QAbstractItemModel::columnsInserted, this, &GridView::syncFrozen);
    connect(proxy_, &QAbstractItemModel::columnsRemoved, this, &GridView::syncFrozen);
    // A paged list held from a row found on reads the page before when scrolled to the top.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
        if (value == verticalScrollBar()->minimum())
            fetchBefore();
    });
}

GridView::~GridView()
{
    // The timer goes with the grid, so a change still waiting is written now. The store must still
    // exist at this point or have been given up through releaseLayoutStore; the header and the
    // proxy are children and are alive until this body has ended.
    if (layoutDirty_)
        saveLayout();
    // An editor still open goes with the grid: what it holds is written nowhere.
    if (QAbstractItemDelegate* delegate = itemDelegate())
        delegate->disconnect(this);
    for (int c = 0; model() && c < model()->columnCount(); ++c)
        if (QAbstractItemDelegate* delegate = itemDelegateForColumn(c))
            delegate->disconnect(this);
}

// Writes an editor's text through the base class and leaves the outcome in editor_: refusals
// signalled by the model during the write mark it through refuseWritten. Callers look at
// refused(editor) afterwards, as nothing is returned.
void GridView::commitData(QWidget* editor)
{
    if (InTeardown(this) || !editor)
        return;
    // Written again by its own focus leaving while a question of the first write runs: once is enough.
    if (editor == writtenEditor())
        return;
    // Clears what an earlier write left, so that a refusal found afterwards belongs to this one.
    editor_.moveTo(EditorStep::Open);
    holdWhile(editor, EditorStep::Writing, [&] { QTableView::commitData(editor); });
}

// Runs the body with the editor marked as being in the given step and with its deletion held back.
// Afterwards the filter comes off, a swallowed deletion is posted again and a close asked for
// meanwhile is seen to. The body may run an event loop, so callers must check that the editor is
// still there and visible before going on with it.
void GridView::holdWhile(QWidget* editor, EditorStep step, const std::function<void()>& body)
{
    auto* hold = static_cast<GridEditorHold*>(editorHold_);
    const QPointer<QWidget> alive(editor);
    const auto letGo = [&] {
        if (alive)
            editor->removeEventFilter(hold);
        // The view let it go meanwhile: its deletion, swallowed then, is posted again (the object
        // counts as deleted later already, so deleteLater alone may not post it twice).
        if (hold->held.remove(editor))
            QCoreApplication::postEvent(editor, new QDeferredDeleteEvent);
    };
    {
        // The pass ends however the body ends: a rule that throws leaves no write standing, which
        // would drop every later write of the editor and hold its close for good.
        auto passing = editor_.scoped(step, editor);
        editor->installEventFilter(hold);
        try {
            body();
        } catch (...) {
            // Ended by hand, as the scope would end it only after letGo has run.
            passing.end();
            letGo();
            throw;
        }
    }
    letGo();
    // Asked to close meanwhile (its focus left for the question): whoever wrote it closes it now;
    // should nobody, it is closed once the events of the moment are done.
    if (closeAsked_ == editor && !writing())
        QTimer::singleShot(0, this, [this, alive] {
            // Things may have changed by the time this runs: the editor may be gone, the writer
            // may have closed it, which clears closeAsked_, or the grid may be going down. In each
            // case there is nothing left to close.
            if (!alive || closeAsked_ != alive || InTeardown(this))
                return;
            closeAsked_ = nullptr;
            if (alive->isVisible())
                closeEditor(alive, QAbstractItemDelegate::NoHint);
        });
}

// Lets an owner refuse the text being written. A null editor means whichever one is being written;
// an editor other than that one is ignored.
void GridView::refuseTyped(QWidget* editor)
{
    if (!editor || editor == writtenEditor())
        refuseWritten(false);
}

// Marks the editor being written. When there is none, nothing is marked, so a value refused in a
// change made by code does not touch the grid's editor.
void GridView::refuseWritten(bool putBack)
{
    // A value put back earlier in the same write stays shown.
    if (QWidget* editor = writtenEditor())
        editor_.moveTo(putBack || editor_.standing() == EditorStep::PutBack ? EditorStep::PutBack : EditorStep::Refused,
                       editor);
}

// Gives the editor the focus back with its text selected, so that the next key typed replaces it.
// The editor may be a line edit itself or hold one inside, as a spin box does.
void GridView::keepRefused(QWidget* editor, bool putBack)
{
    // A value the owner put back is shown in the editor as it is now in the row (and counts as
    // the one it opened with: left untouched, it writes nothing).
    const QModelIndex cell = currentIndex();
    // The check against indexWidget makes sure that the editor belongs to the current cell;
    // otherwise it would be loaded with the value of another one.
    if (putBack && cell.isValid() && indexWidget(cell) == editor)
        if (QAbstractItemDelegate* delegate = itemDelegateForIndex(cell))
            delegate->setEditorData(editor, cell);
    editor->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    else if (auto* inner = editor->findChild<QLineEdit*>())
        inner->selectAll();
}

// Decides what becomes of an editor once its text is written: put off while the write still runs,
// kept open if a refused text was left by key, else closed. It reads the outcome commitData left,
// so the write comes first.
void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Not while its text is being written: the writer goes on with it afterwards.
    if (editor && editor == writtenEditor()) {
        closeAsked_ = editor;
        return;
    }
    if (editor && editor == closeAsked_)
        closeAsked_ = nullptr;
    // Both are read before moveTo(Open), which wipes the outcome so that it cannot be taken for
    // that of the next write.
    const bool refused = this->refused(editor);
    const bool putBack = refused && editor_.standing() == EditorStep::PutBack;
    editor_.moveTo(EditorStep::Open);
    // currentChanged passes SubmitModelCache too when the row changes, without any key.
    // movingCurrent_ tells the two apart below: during a move the cursor has already left, so the
    // editor is closed even if its text was refused.
    const bool byKey = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem
                       || hint == QAbstractItemDelegate::SubmitModelCache;
    // Left by Tab, Shift+Tab or Enter with a refused text: the cursor stays in the cell and
    // its editor keeps the text, selected, for the operator to correct. Closed, the next
    // cell's editor would take what he types next while this cell shows its old value.
    if (refused && !movingCurrent_ && !InTeardown(this) && byKey && editor->isVisible()) {
        keepRefused(editor, putBack);
        return;
    }
    // The base class would move on and open the next editor itself. It is told NoHint and
    // editAfter makes the move instead, checking that the target still stands after the owner's
    // handlers have run.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        editAfter(hint);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// Moves to the next or previous cell and opens its editor, selecting the way a key press would
// under the grid's selection mode and behaviour. With no valid cell to go to, the cursor stays.
void GridView::editAfter(QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex next = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!next.isValid())
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::NoUpdate;
    if (selectionMode() != NoSelection) {
        flags = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == SelectRows)
            flags |= QItemSelectionModel::Rows;
        else if (selectionBehavior() == SelectColumns)
            flags |= QItemSelectionModel::Columns;
    }
    // Setting the current cell runs the owner's handlers, which may read the rows again; a plain
    // index would then point nowhere, while a persistent one turns invalid and can be tested.
    const QPersistentModelIndex target(next);
    selectionModel()->setCurrentIndex(target, flags);
    // The editor opens only if the cursor ended where it was sent. With the CurrentChanged trigger
    // the move itself has opened it already, so it is not asked for twice.
    if (target.isValid() && currentIndex() == target && (target.flags() & Qt::ItemIsEditable)
        && !(editTriggers() & CurrentChanged))
        edit(target);
}

// Writes and closes the editor of the cell left before the base class hears of the move. Since
// that write can reach far, both cells are held as persistent indexes and the base class is called
// only if the target is still the current one.
void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The old value is put back at the end rather than false: a handler may move the cursor while
    // the text is written, and this method then runs inside itself.
    const bool moving = movingCurrent_;
    movingCurrent_ = true;
    const QPersistentModelIndex target(current);
    const QPersistentModelIndex left(previous);
    if (previous.isValid() && !InTeardown(this)) {
        const QModelIndex cell = model()->buddy(previous);
        // (The grid opens no persistent editors: an editor there is the one being typed.)
        if (QWidget* editor = indexWidget(cell)) {
            // Worked out before the write, which may remove the rows and leave both indexes stale.
            const bool otherRow = current.row() != previous.row();
            commitData(editor);
            closeEditor(editor, otherRow ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::NoHint);
        }
    }
    // Writing the cell left may have asked the operator, read the rows again or moved the
    // cursor: what is current now has been shown already, and indexes of rows read again lead nowhere.
    if (target.isValid() && currentIndex() == target)
        QTableView::currentChanged(target, left.isValid() ? QModelIndex(left) : QModelIndex());
    else
        viewport()->update();
    movingCurrent_ = moving;
}

// The base class also returns true when the delegate handled the event without opening anything,
// as a click on a check box does. The signal therefore waits for an editor widget, looked for on
// the buddy, the cell that editing really takes place in.
bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing && index.isValid() && indexWidget(model()->buddy(index)))
        emit editorOpened(index);
    return editing;
}

// Gives the editor open on the current cell, or null when the view is not editing or is going
// down. endTyping, hasTypedText and typedWritesAtOnce all rest on it.
QWidget* GridView::typingEditor() const
{
    if (state() != EditingState || InTeardown(this))
        return nullptr;
    // The grid opens no persistent editors: an editor of the current cell is the one being typed.
    const QModelIndex cell = currentIndex();
    return cell.isValid() ? indexWidget(model()->buddy(cell)) : nullptr;
}

bool GridView::hasTypedText() const
{
    const QWidget* editor = typingEditor();
    return editor && EditorChanged(editor);
}

bool GridView::typedWritesAtOnce() const
{
    return hasTypedText() && currentIndex().data(WritesAtOnceRole).toBool();
}

// Ends typing ahead of an action that needs the value in the row. True means that the action may
// go on: nothing was being typed, or the text was written and its editor closed. False means that
// the text was refused and its editor stays open. An exception from a rule is passed on after the
// editor has been kept.
bool GridView::endTyping()
{
    const QModelIndex cell = currentIndex();
    QWidget* editor = typingEditor();
    if (!editor)
        return true;
    // Writing the text or running the rules of leaving may delete the editor or hide it, so each
    // step below looks at this pointer before it touches the widget again.
    const QPointer<QWidget> alive(editor);
    const QPersistentModelIndex ended(cell);
    try {
        commitData(editor);
    } catch (...) {
        if (alive && alive->isVisible())
            keepTypedAfterFailure(alive, ended);
        throw;
    }
    if (!alive || !alive->isVisible())
        return true;   // the rows were read again as it was written
    // Ended by an action, the cell counts as left: the owner's rules of leaving it run before
    // the action, as they would on a move, and a refusal of theirs stops it.
    if (!refused(editor) && ended.isValid()) {
        try {
            // The step Leaving makes this editor the marked one while the signal runs, so a
            // handler can refuse through refuseTyped, and its deletion is held as during the
            // write.
            holdWhile(editor, EditorStep::Leaving, [&] { emit typingEnded(ended); });
        } catch (...) {
            // A rule of leaving that failed (its caller says why): the cell is refused as for a
            // refused text, its editor kept for the operator to correct, and the action stops.
            if (alive && alive->isVisible())
                keepTypedAfterFailure(alive, ended);
            throw;
        }
        if (!alive || !alive->isVisible())
            return true;
    }
    if (refused(editor)) {
        // Read first, as moveTo(Open) on the next line forgets whether the value was put back, and
        // keepRefused needs to know it to reload the editor.
        const bool putBack = editor_.standing() == EditorStep::PutBack;
        editor_.moveTo(EditorStep::Open);
        closeAsked_ = nullptr;   // kept: a close asked while a question was open does not stand
        keepRefused(editor, putBack);
        emit editorOpened(ended.isValid() ? QModelIndex(ended) : currentIndex());   // typed in again, left again
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Brings the editor back to an ordinary open state after a rule threw: the step is reset, a
// pending close is dropped and the typed text stays, since nothing was put back. The signal goes
// to the given cell, or to the current one if that cell is gone.
void GridView::keepTypedAfterFailure(QWidget* editor, const QModelIndex& cell)
{
    editor_.moveTo(EditorStep::Open);
    closeAsked_ = nullptr;
    keepRefused(editor, false);
    emit editorOpened(cell.isValid() ? cell : currentIndex());   // typed in again, left again
}

void GridView::setSourceModel(QAbstractItemModel* model)
{
    // Clearing the sort arrow is not a change by the operator; without the flag it would make the
    // layout of the old source due for saving. The arrow goes because its column number means
    // nothing for another source.
    adjusting_ = true;
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->setSourceModel(model);
    adjusting_ = false;
    // The handlers of the old source are dropped first. Otherwise that model, if it lives on
    // elsewhere, would still mark this grid's editors and show its messages here.
    disconnect(refusals_);
    disconnect(refusalMarks_);
    disconnect(putBackMarks_);
    // A refusal while this grid writes an editor's text marks that editor (closeEditor).
    const auto markRefused = [this] { refuseWritten(false); };
    if (auto* rows = qobject_cast<DataSetModel*>(model)) {
        refusalMarks_ = connect(rows, &DataSetModel::valueRefused, this, markRefused);
        putBackMarks_ = connect(rows, &DataSetModel::valuePutBack, this, [this] { refuseWritten(true); });
    }
    else if (auto* rows = qobject_cast<ListRowsModel*>(model))
        refusalMarks_ = connect(rows, &ListRowsModel::valueRefused, this, markRefused);
    // Connected after the marks above, and Qt calls slots in the order they were connected: the
    // editor is already marked as refused when the message appears, which may run an event loop
    // and ask the editor to close.
    if (auto* rows = qobject_cast<DataSetModel*>(model))
        refusals_ = connect(rows, &DataSetModel::valueRefused, this,
                            [this, rows](int, const QString& field, ValueRefusal refusal) {
                                // A refused field need not be a column of the model. It is then
                                // named by its field name, and 0 is passed as its length.
                                const int c = rows->columnOf(field);
                                const bool shown = c >= 0 && c < rows->columns().size();
                                const QString caption = shown ? rows->columns().at(c).caption : field;
                                const ValueMessenger said = messenger_.op ? messenger_ : ValueMessenger::near(this);
                                said.refuse(refusal, caption, shown ? rows->columns().at(c).maxLength : 0);
                            });
    // A new source starts over with fitting and with the search for a saved layout. These flags
    // must be reset before modelRowsArrived, which decides by them.
    autoWidths_ = true;
    fittedWithRows_ = false;
    layoutRestored_ = false;
    restoreTried_ = false;
    modelRowsArrived(true);
    pagedTotals();
    totalsChanged();
    syncFrozen();
}

PagedQueryModel* GridView::pagedSource() const
{
    return qobject_cast<PagedQueryModel*>(sourceModel());
}

// Passes the total columns to a paged source, which can have them totalled with its query; the
// grid holds only the pages read so far. A database error is logged here and goes no further.
void GridView::pagedTotals()
{
    PagedQueryModel* paged = pagedSource();
    if (!paged)
        return;
    try {
        paged->setTotalColumns(totalColumns_);
    } catch (const db::DbError& e) {
        qCWarning(lcUi) << "column totals:" << e.message();
    }
}

// Reads the page before the first row of a paged source and returns how many rows were added, 0 if
// there were none, if the source is not paged or if reading failed. A failure is announced through
// the model's own fetchFailed, so its listeners hear of it as of any other.
int GridView::fetchBefore()
{
    PagedQueryModel* paged = pagedSource();
    if (!paged || !paged->canFetchBefore())
        return 0;
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? top.row() : 0;
    int added = 0;
    try {
        added = paged->fetchBefore();
    } catch (const db::DbError& e) {
        qCWarning(lcUi) << "reading the page before:" << e.message();
        emit paged->fetchFailed(e.message());
        return 0;
    }
    // With row 0 at the top and 50 rows added, the row the operator was looking at is now row 50
    // and is scrolled back to the top. The column may be -1 when no cell was at the corner, hence
    // the qMax.
    if (added > 0)   // the rows shown stay where they were
        QTableView::scrollTo(proxy_->index(topRow + added, qMax(0, top.column())), PositionAtTop);
    return added;
}

QAbstractItemModel* GridView::sourceModel() const
{
    return proxy_->sourceModel();
}

// Gives -1 for a row outside the view. A model without columns gives -1 too, as it has no cell to
// map through; column 0 stands for the whole row.
int GridView::sourceRow(int viewRow) const
{
    if (viewRow < 0 || viewRow >= proxy_->rowCount() || proxy_->columnCount() == 0)
        return -1;
    return proxy_->mapToSource(proxy_->index(viewRow, 0)).row();
}

// The way back from sourceRow. A source row that the proxy does not map gives an invalid index,
// whose row is -1, so callers test for a negative number.
int GridView::viewRow(int sourceRow) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source || sourceRow < 0 || sourceRow >= source->rowCount() || source->columnCount() == 0)
        return -1;
    return proxy_->mapFromSource(source->index(sourceRow, 0)).row();
}

int GridView::currentSourceRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? sourceRow(cur.row()) : -1;
}

// Does nothing for a source row that is not shown. Without a column the cursor keeps its present
// one, and if that is missing or hidden it takes the first visible column in the order on screen.
void GridView::setCurrentSourceRow(int sourceRow, int column)
{
    const int row = viewRow(sourceRow);
    if (row < 0)
        return;
    int col = column >= 0 ? column : currentIndex().column();
    if (col < 0 || isColumnHidden(col)) {
        col = 0;
        for (int v = 0; v < header_->count(); ++v)
            if (!header_->isSectionHidden(header_->logicalIndex(v))) {
                col = header_->logicalIndex(v);
                break;
            }
    }
    const QModelIndex index = proxy_->index(row, col);
    setCurrentIndex(index);
    scrollTo(index);
}

QList<int> GridView::selectedSourceRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows << index.row();
    // Sorted and made unique while still view rows, so the result follows the order on screen and
    // each row comes once however many of its cells are selected. View rows 0, 1 and 2 may well
    // come out as source rows 7, 3 and 5; callers must not expect rising numbers.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int& r : rows)
        r = sourceRow(r);
    return rows;
}

void GridView::setColumnFormat(int column, const ColumnFormat& format)
{
    proxy_->setColumnFormat(column, format);
    totalsChanged();
    // The format changes how long the texts are, so the columns are fitted again, unless widths
    // were set by the operator or restored from a saved layout.
    if (autoWidths_ && proxy_->rowCount() > 0)
        fitColumns();
}

// The proxy is told as well as the view: the triggers stop the operator from opening an editor,
// while the proxy is what isReadOnly asks.
void GridView::setReadOnly(bool readOnly)
{
    proxy_->setReadOnly(readOnly);
    setEditTriggers(readOnly ? NoEditTriggers : DoubleClicked | EditKeyPressed | AnyKeyPressed);
}

bool GridView::isReadOnly() const
{
    return proxy_->isReadOnly();
}

void GridView::setTotalColumns(const QList<int>& columns)
{
    totalColumns_ = columns;
    pagedTotals();
    totalsChanged();
    if (autoWidths_ && proxy_->rowCount() > 0)
        fitColumns();
    // The totals line appears or goes with the list, which changes the header's height; the table
    // and the overlay must lay themselves out again to leave it room.
    updateGeometries();
    if (frozen_)
        static_cast<FrozenView*>(frozen_)->refresh();
}

// Gives a column's sum, worked out when first asked for and kept until totalsChanged. Painting and
// measuring the header ask for it again and again, and adding up all the rows each time would be
// slow.
double GridView::total(int column) const
{
    if (!totalsValid_) {
        totals_.clear();
        totalsValid_ = true;
    }
    if (const auto it = totals_.constFind(column); it != totals_.constEnd())
        return *it;
    double sum = 0;
    // A total supplied by the model takes precedence, as it may cover rows not read yet. Otherwise
    // the rows shown are added up from their edit values, since display texts are formatted; a
    // value that is no number counts as 0.
    const QVariant known = proxy_->headerData(column, Qt::Horizontal, TotalRole);   // read with the query
    if (known.isValid()) {
        sum = known.toDouble();
    } else {
        for (int r = 0; r < proxy_->rowCount(); ++r)
            sum += proxy_->index(r, column).data(Qt::EditRole).toDouble();
    }
    totals_.insert(column, sum);
    return sum;
}

QString GridView::totalText(int column) const
{
    return proxy_->formatNumber(column, total(column));
}

// Marks the kept sums as stale; total() clears them when next asked, so a burst of changes costs
// little. The flag is set even without total columns, since totalText can be asked for any column.
void GridView::totalsChanged()
{
    totalsValid_ = false;
    if (totalColumns_.isEmpty())
        return;
    header_->viewport()->update();
    if (frozenHeader_)
        frozenHeader_->viewport()->update();
}

void GridView::setColumnGroups(QList<ColumnGroup> groups)
{
    bands_.setGroups(std::move(groups));
    updateGeometries();
    header_->viewport()->update();
    if (frozen_) {
        static_cast<FrozenView*>(frozen_)->refresh();
        frozenHeader_->viewport()->update();
    }
}

QRect GridView::columnGroupRect(int column) const
{
    return bands_.runRect(*header_, column);
}

// Freezes the first columns by laying a second table over the left edge of this one, with the same
// proxy, so that no data is copied. The overlay is built at the first call and afterwards only
// adjusted by syncFrozen; 0 removes it.
void GridView::setFrozenColumns(int count)
{
    frozenCount_ = qMax(0, count);
    if (frozenCount_ == 0) {
        // The frozen header is a child of the view and is deleted with it, so both pointers must
        // be cleared: other methods take a non-null pointer as a sign that the overlay exists.
        delete frozen_;
        frozen_ = nullptr;
        frozenHeader_ = nullptr;
        return;
    }
    if (!frozen_) {
        frozen_ = new FrozenView(this);
        frozenHeader_ = new GridHeader(this, frozen_);
        frozen_->setHorizontalHeader(frozenHeader_);
        frozen_->setModel(proxy_);
        // One selection model for both tables: a cell chosen in either is chosen and current in
        // both.
        frozen_->setSelectionModel(selectionModel());
        frozen_->setItemDelegate(itemDelegate());
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->verticalHeader()->hide();
        frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollMode(verticalScrollMode());
        frozen_->setAlternatingRowColors(alternatingRowColors());
        frozen_->setSelectionBehavior(selectionBehavior());
        frozen_->setSelectionMode(selectionMode());
        // Frozen columns are read, not typed in: an editor there would be the overlay's own, outside
        // the grid's guards of what is being written.
        frozen_->setEditTriggers(NoEditTriggers);
        frozen_->setContextMenuPolicy(Qt::ActionsContextMenu);
        frozen_->addActions(actions());
        frozenHeader_->setSortIndicatorShown(true);
        frozenHeader_->setContextMenuPolicy(Qt::CustomContextMenu);
        // showHeaderMenu takes its position in the coordinates of the grid's own header, so the
        // point goes from the overlay through the screen to there.
        connect(frozenHeader_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { showHeaderMenu(header_->mapFromGlobal(frozenHeader_->mapToGlobal(pos))); });
        connect(frozenHeader_, &QHeaderView::sectionClicked, this, [this](int logical) {
            // Clicking a column sorted upwards turns it downwards; a click on any other column, or
            // on one sorted downwards, sorts it upwards.
            const bool again = header_->sortIndicatorSection() == logical && header_->sortIndicatorOrder() == Qt::AscendingOrder;
            sortByColumn(logical, again ? Qt::DescendingOrder : Qt::AscendingOrder);
        });
        // A width dragged in the overlay is set on the grid's column, whose own signal then saves
        // it and mirrors it back. The check ignores the widths syncFrozen sets, which would
        // otherwise go round again.
        connect(frozenHeader_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (!adjusting_)
                setColumnWidth(logical, size);
        });
        // The two scroll bars drive each other. This comes to rest because setValue with the value
        // already set emits nothing.
        connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
        connect(frozen_, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { emit sourceRowActivated(sourceRow(index.row())); });
        viewport()->stackUnder(frozen_);
        frozen_->show();
    }
    syncFrozen();
}

// Makes the overlay show the first frozenCount_ visible columns in their order on screen. If the
// order is 2, 0, 1 with column 0 hidden, a count of 2 keeps columns 2 and 1. To be called after
// any change of width, order or visibility.
void GridView::syncFrozen()
{
    if (!frozen_)
        return;
    // A plain flag, not a count: it is false after this method whatever it was before. A caller
    // that is adjusting too must finish first or set it again.
    adjusting_ = true;
    QList<int> kept;
    for (int v = 0; v < header_->count() && kept.size() < frozenCount_; ++v) {
        const int logical = header_->logicalIndex(v);
        if (!header_->isSectionHidden(logical))
            kept << logical;
    }
    for (int c = 0; c < header_->count(); ++c)
        frozen_->setColumnHidden(c, !kept.contains(c));
    for (int i = 0; i < kept.size(); ++i) {
        frozenHeader_->moveSection(frozenHeader_->visualIndex(kept.at(i)), i);
        frozen_->setColumnWidth(kept.at(i), columnWidth(kept.at(i)));
    }
    frozenHeader_->setSortIndicator(header_->sortIndicatorSection(), header_->sortIndicatorOrder());
    adjusting_ = false;
    placeOverlays();
}

int GridView::frozenWidth() const
{
    if (!frozen_)
        return 0;
    int width = 0;
    for (int c = 0; c < header_->count(); ++c)
        if (!frozen_->isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

void GridView::placeOverlays()
{
    if (frozen_) {
        // The overlay starts where the cells do. A row header 40 wide and a frame of 1 put it at
        // 41; with the row header hidden it starts at 1.
        const int left = (verticalHeader()->isHidden() ? 0 : verticalHeader()->width()) + frameWidth();
        frozen_->setGeometry(left, frameWidth(), frozenWidth(), viewport()->height() + header_->height());
    }
    if (findBar_ && findBar_->isVisible()) {
        const QRect vg = viewport()->geometry();
        // At most 220 wide, or the viewport's width less 8 in a narrow grid: 150 gives 142. The 4
        // taken off below keeps it clear of the right edge.
        const int w = qMin(220, vg.width() - 8);
        findBar_->setGeometry(vg.right() - w - 4, vg.top() + 4, w, findBar_->sizeHint().height());
    }
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    placeOverlays();
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeOverlays();
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Read before the move is worked out, so that the cursor can go up into the new rows. With 50
    // rows added the current row is 50, and one step up leads to 49 instead of stopping at the
    // top.
    if ((cursorAction == MoveUp || cursorAction == MovePageUp) && currentIndex().row() == 0)
        fetchBefore();
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (frozen_ && cursorAction == MoveLeft && current.isValid() && frozen_->isColumnHidden(current.column())) {
        // The base class knows nothing of the overlay and may count a cell beneath it as visible.
        // If the cell starts at 30 and the frozen columns are 100 wide, the value changes by 30 -
        // 100 = -70 and the cell comes out just beside them.
        const int left = visualRect(current).left();
        if (left < frozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth());
    }
    return current;
}

// Scrolls as the base class does, then corrects sideways for the overlay: frozen columns cause no
// sideways movement, and other cells are brought out from under it as in moveCursor.
void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!frozen_ || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    if (!frozen_->isColumnHidden(index.column())) {
        // A frozen column is always in sight: scroll only up or down.
        const int h = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(h);
        return;
    }
    QTableView::scrollTo(index, hint);
    const int left = visualRect(index).left();
    if (left < frozenWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth());
}

// Settles the column widths when rows or columns have come. A saved layout is looked for once per
// source and store, and wins if it can be restored. Otherwise the columns are fitted, and fitted
// again until rows were there to measure; later lists can widen them but not narrow them.
void GridView::modelRowsArrived(bool first)
{
    if (proxy_->columnCount() == 0)
        return;
    if (store_ && !restoreTried_) {
        restoreTried_ = true;
        if (restoreLayout())
            return;
    }
    if (first && autoWidths_ && !fittedWithRows_) {
        fitColumns();
    } else if (first && autoWidths_ && proxy_->rowCount() > 0) {
        // A new list (another department, another operator) widens what the first one
        // fitted, so that its longer texts are readable too, until the operator sizes a column.
        QList<int> widths;
        for (int c = 0; c < header_->count(); ++c)
            widths << columnWidth(c);
        fitColumns();
        // Set again because fitColumns has cleared it. A column that was 120 and now fits at 90
        // goes back to 120; one that now fits at 150 stays at 150.
        adjusting_ = true;
        for (int c = 0; c < header_->count() && c < widths.size(); ++c)
            if (!header_->isSectionHidden(c) && columnWidth(c) < widths[c])
                setColumnWidth(c, widths[c]);
        adjusting_ = false;
        syncFrozen();
    }
}

// Sizes each visible column to its title, its total and the texts of its first FitSampleRows rows.
// Rows further down are not measured, so a longer text there can be cut off.
void GridView::fitColumns()
{
    adjusting_ = true;
    const int rows = qMin(proxy_->rowCount(), FitSampleRows);
    for (int c = 0; c < header_->count(); ++c) {
        if (header_->isSectionHidden(c))
            continue;
        int width = header_->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r)
            width = qMax(width, sizeHintForIndex(proxy_->index(r, c)).width() + 2);
        // qBound needs its lower bound not to exceed the upper one; setFitLimit sees to that by
        // raising a smaller limit to MinFitWidth.
        setColumnWidth(c, qBound(MinFitWidth, width, fitLimits_.value(c, MaxFitWidth)));
    }
    // A fit made without rows measured titles alone and does not count, so that modelRowsArrived
    // fits freely when the rows come.
    if (rows > 0)
        fittedWithRows_ = true;
    adjusting_ = false;
    syncFrozen();
}

// Sets the widest a column may be fitted to; 0 or less takes the limit away and MaxFitWidth holds
// again. It bounds the fitting, not the operator, and columns of a restored layout are left as
// they are.
void GridView::setFitLimit(int column, int width)
{
    if (width > 0)
        fitLimits_.insert(column, qMax(MinFitWidth, width));
    else
        fitLimits_.remove(column);
    if (autoWidths_ && !layoutRestored_)
        fitColumns();
}

// Looks at the texts as shown, without regard to case: in the given column, even a hidden one, or
// with a negative column in all the visible ones.
bool GridView::rowMatches(int row, int column, const QString& text) const
{
    for (int c = 0; c < proxy_->columnCount(); ++c) {
        if (column >= 0 ? c != column : isColumnHidden(c))
            continue;
        if (proxy_->index(row, c).data(Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Moves the cursor to the next row containing the text and returns whether there was one. A paged
// source has the database search; other sources are searched here among the rows in the proxy. The
// text is remembered even when nothing is found, for findNext and the find bar.
bool GridView::find(const QString& text, int column)
{
    findText_ = text;
    if (text.isEmpty())
        return false;
    const QModelIndex cur = currentIndex();
    QList<int> columns;
    for (int v = 0; v < header_->count(); ++v) {
        const int c = header_->logicalIndex(v);
        if (column >= 0 ? c == column : !isColumnHidden(c))
            columns << c;
    }
    int found = -1;
    if (PagedQueryModel* paged = pagedSource()) {
        // The database finds the row; the rows not read are not read page by page.
        try {
            // By its key: the rows may move when the grid scrolls up to a re-anchored row.
            const QVariant key = paged->key(paged->find(text, columns, cur.isValid() ? sourceRow(cur.row()) : -1));
            found = key.isValid() ? viewRow(paged->rowOfKey(key)) : -1;
        } catch (const db::DbError& e) {
            qCWarning(lcUi) << "find:" << e.message();
            emit paged->fetchFailed(e.message());
            return false;
        }
    } else {
        const int rows = proxy_->rowCount();
        // The search starts below the cursor, wraps round, and comes to the current row last. With
        // 10 rows and the cursor on 7 it goes 8, 9, 0 and so on to 7; with the cursor on row 9 the
        // start is 10, which the remainder turns into 0.
        const int start = cur.isValid() ? cur.row() + 1 : 0;
        for (int i = 0; i < rows && found < 0; ++i)
            if (rowMatches((start + i) % rows, column, text))
                found = (start + i) % rows;
    }
    if (found < 0)
        return false;
    // Without a given column the cursor goes to the first one on screen that shows the text, as
    // columns holds them in visual order.
    int col = column;
    for (int i = 0; col < 0 && i < columns.size(); ++i)
        if (proxy_->index(found, columns.at(i)).data(Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive))
            col = columns.at(i);
    // The row found may show the text in none of these columns, as the database need not compare
    // the formatted texts. The cursor then keeps its column if that is visible, else takes the
    // first.
    if (col < 0)
        col = cur.isValid() && !isColumnHidden(cur.column()) ? cur.column() : (columns.isEmpty() ? 0 : columns.first());
    const QModelIndex index = proxy_->index(found, col);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

bool GridView::findNext()
{
    if (findText_.isEmpty()) {
        showFindBar();
        return false;
    }
    return find(findText_);
}

// Opens the find bar with the last text, building it at first use. Enter searches and turns the
// bar red when nothing is found; typing takes the colour away.
void GridView::showFindBar()
{
    if (!findBar_) {
        findBar_ = new QLineEdit(this);
        findBar_->setPlaceholderText(QStringLiteral("查找 (Enter: 下一个, Esc: 关闭)"));
        findBar_->setClearButtonEnabled(true);
        connect(findBar_, &QLineEdit::returnPressed, this, [this] {
            const bool found = find(findBar_->text());
            findBar_->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
            findBar_->setToolTip(found ? QString() : QStringLiteral("未找到"));
        });
        connect(findBar_, &QLineEdit::textEdited, this, [this] { findBar_->setStyleSheet({}); });
        auto* close = new QAction(findBar_);
        close->setShortcut(Qt::Key_Escape);
        // Escape closes the bar only while the bar itself has the focus, so it keeps its usual
        // meaning in the cells and their editors.
        close->setShortcutContext(Qt::WidgetShortcut);
        connect(close, &QAction::triggered, this, [this] {
            findBar_->hide();
            setFocus();
        });
        findBar_->addAction(close);
    }
    findBar_->setText(findText_);
    findBar_->show();
    findBar_->raise();
    // Must follow show(), because placeOverlays passes over a bar that is not visible.
    placeOverlays();
    findBar_->setFocus();
    findBar_->selectAll();
}

// Gives the selected cells as lines of tab-separated texts, in the order on screen and without
// hidden columns; with nothing selected, the current cell. The text covers every row and column
// that has a selected cell, so that pasted cells stay aligned.
QString GridView::selectionText() const
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    if (cells.isEmpty())
        return {};
    QList<int> rows;
    QList<int> columns;
    QSet<QPair<int, int>> chosen;
    for (const QModelIndex& i : cells) {
        if (isColumnHidden(i.column()))
            continue;
        if (!rows.contains(i.row()))
            rows << i.row();
        if (!columns.contains(i.column()))
            columns << i.column();
        chosen.insert({i.row(), i.column()});
    }
    std::sort(rows.begin(), rows.end());
    std::sort(columns.begin(), columns.end(),
              [this](int a, int b) { return header_->visualIndex(a) < header_->visualIndex(b); });
    QStringList lines;
    for (const int r : rows) {
        QStringList fields;
        for (const int c : columns) {
            // A cell inside that block but not selected leaves an empty field. With the first cell
            // of one row and the second of the next selected, the lines are "a", tab, nothing and
            // nothing, tab, "b".
            if (!chosen.contains({r, c})) {
                fields << QString();
                continue;
            }
            const QModelIndex index = proxy_->index(r, c);
            QString text = index.data(Qt::DisplayRole).toString();
            // A check box cell shows no text, so its value is copied instead.
            if (text.isEmpty() && index.data(Qt::CheckStateRole).isValid())
                text = index.data(Qt::EditRole).toString();
            // A tab or line break inside a text would split it into further cells or rows when
            // pasted.
            text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            fields << text;
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void GridView::copySelection() const
{
    QApplication::clipboard()->setText(selectionText());
}

// Reads all the rows there are. A paged source does it itself; any other is asked page by page
// until it reports that there are no more.
void GridView::fetchAll()
{
    if (PagedQueryModel* paged = pagedSource()) {
        paged->fetchAll();
        return;
    }
    while (proxy_->canFetchMore({}))
        proxy_->fetchMore({});
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    // Enter on a cell that cannot be edited counts as a double click on its row. While an editor
    // is open, or on an editable cell, the key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex cur = currentIndex();
        if (cur.isValid() && !(proxy_->flags(cur) & Qt::ItemIsEditable)) {
            emit sourceRowActivated(sourceRow(cur.row()));
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::wheelEvent(QWheelEvent* event)
{
    // At the top already, the scroll bar does not move: the page before is read here.
    if (event->angleDelta().y() > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum())
        fetchBefore();
    QTableView::wheelEvent(event);
}

void GridView::hideEvent(QHideEvent* event)
{
    // A grid being hidden, as when its form closes, does not wait for the timer with a changed
    // layout.
    if (layoutDirty_)
        saveLayout();
    QTableView::hideEvent(event);
}

void GridView::showHeaderMenu(const QPoint& pos)
{
    QMenu menu(this);
    int visible = 0;
    for (int c = 0; c < header_->count(); ++c)
        visible += header_->isSectionHidden(c) ? 0 : 1;
    for (int v = 0; v < header_->count(); ++v) {
        const int c = header_->logicalIndex(v);
        QAction* a = menu.addAction(proxy_->headerData(c, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!header_->isSectionHidden(c));
        // The last visible column cannot be unticked, which would leave no title to click for
        // getting the others back.
        a->setEnabled(header_->isSectionHidden(c) || visible > 1);
        connect(a, &QAction::toggled, this, [this, c](bool on) {
            setColumnHidden(c, !on);
            // A column may come back with next to no width, for instance from a saved layout; it
            // gets at least a width that can be seen and dragged.
            if (on && columnWidth(c) < MinFitWidth)
                setColumnWidth(c, MinFitWidth);
            layoutTouched();
            syncFrozen();
        });
    }
    menu.addSeparator();
    QAction* fit = menu.addAction(QStringLiteral("自动调整列宽"));
    connect(fit, &QAction::triggered, this, [this] {
        // Turns the fitting on again after the operator had sized columns. fitColumns works under
        // adjusting_, so the change is reported for saving by hand.
        autoWidths_ = true;
        fitColumns();
        layoutTouched();
    });
    menu.exec(header_->mapToGlobal(pos));
}

// Names the place where the layout is kept and restores it at once if the columns are known;
// otherwise modelRowsArrived does so when they come. The store is not owned: whoever deletes it
// first calls releaseLayoutStore.
void GridView::setLayoutStore(FormSettingsStore* store, const QString& form, const QString& grid,
                              const QString& operatorName)
{
    store_ = store;
    layoutKey_ = GridLayoutKey(form, grid, operatorName);
    restoreTried_ = false;
    layoutRestored_ = false;
    if (proxy_->columnCount() > 0) {
        restoreTried_ = true;
        restoreLayout();
    }
}

// Identifies a set of columns by their titles in model order, so a layout saved for other columns
// is not applied to these. The separator keeps "ab", "c" apart from "a", "bc".
QString GridView::layoutFingerprint() const
{
    QStringList captions;
    for (int c = 0; c < proxy_->columnCount(); ++c)
        captions << proxy_->headerData(c, Qt::Horizontal).toString();
    const QByteArray hash = QCryptographicHash::hash(captions.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(hash.toHex().left(12));
}

// Marks the layout as changed and restarts the delay before it is written. The mark lets hideEvent
// and the destructor write earlier; without a store there is nothing to do.
void GridView::layoutTouched()
{
    if (!store_)
        return;
    layoutDirty_ = true;
    if (!saveTimer_) {
        saveTimer_ = new QTimer(this);
        saveTimer_->setSingleShot(true);
        saveTimer_->setInterval(SaveDelayMs);
        connect(saveTimer_, &QTimer::timeout, this, &GridView::saveLayout);
    }
    saveTimer_->start();
}

void GridView::saveLayout()
{
    if (saveTimer_)
        saveTimer_->stop();
    layoutDirty_ = false;
    if (!store_ || layoutKey_.isEmpty() || proxy_->columnCount() == 0)
        return;
    // Three fields parted by semicolons: version, fingerprint and header state. Neither
    // hexadecimal digits nor Base64 contain a semicolon, so restoreLayout can insist on exactly
    // three parts.
    store_->writeFormSetting(layoutKey_, LayoutVersion + QLatin1Char(';') + layoutFingerprint() + QLatin1Char(';')
                                             + QString::fromLatin1(header_->saveState().toBase64()));
}

void GridView::releaseLayoutStore(const FormSettingsStore* store)
{
    if (!store_ || store_ != store)
        return;
    // A pending change is written while the store still exists; after this the grid neither reads
    // nor writes it. Another store than the one in use is ignored.
    if (layoutDirty_)
        saveLayout();
    store_ = nullptr;
}

// Applies the saved widths, order, hidden columns and sort, and returns whether it did. An absent
// value, another version or other columns give false without a word, and the caller goes on to fit
// the columns.
bool GridView::restoreLayout()
{
    if (!store_ || layoutKey_.isEmpty() || proxy_->columnCount() == 0)
        return false;
    const QStringList parts = store_->readFormSetting(layoutKey_).split(QLatin1Char(';'));
    if (parts.size() != 3 || parts.at(0) != LayoutVersion || parts.at(1) != layoutFingerprint())
        return false;
    adjusting_ = true;
    const bool ok = header_->restoreState(QByteArray::fromBase64(parts.at(2).toLatin1()));
    adjusting_ = false;
    if (!ok) {
        qCWarning(lcUi) << "grid layout not restored:" << layoutKey_;
        return false;
    }
    // Widths from a saved layout count as the operator's, so arriving rows no longer change them.
    autoWidths_ = false;
    layoutRestored_ = true;
    // The saved sort is shown by the header; the rows are sorted here.
    if (header_->sortIndicatorSection() >= 0 && header_->sortIndicatorSection() < proxy_->columnCount())
        proxy_->sort(header_->sortIndicatorSection(), header_->sortIndicatorOrder());
    syncFrozen();
    return true;
}

} // namespace tarn::ui
