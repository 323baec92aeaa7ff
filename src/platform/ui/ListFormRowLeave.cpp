// A list whose detail and pages show a row that may hold it (a document typed into on a page
// that follows the list): every move of the cursor to another row, and every query, asks first;
// a refused move is taken back so that the list shows the row the pages show.
//
// The check may ask the operator, and a question runs an event loop: timers fire and the cursor
// may move meanwhile. So the check is never entered twice, a move made while it is open follows
// nothing, and its answer is applied to the row current when it returns: left, the pages follow
// that row; kept, the cursor goes back to the row shown. Putting the cursor back asks nothing,
// also when it reads the rows anew (a paged list re-anchored at the row shown).
//
// The state (ListForm::RowLeave): Following; Left after a query's check, until the next row is
// followed; Holding from a refused move until its put-back runs. Over these, for the length of a
// call: Rereading (a reset), Asking (the check) and PuttingBack (the cursor going back).
#include "platform/os/Operator.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

namespace tarn::ui {

namespace {

bool SameRowKey(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

} // namespace

void ListForm::setRowLeave(std::function<bool()> mayLeave)
{
    const bool first = !rowLeave_;
    rowLeave_ = std::move(mayLeave);
    if (!first)
        return;
    // A query on the worker that brings no rows (cancelled, failed) leaves the rows shown: the
    // row left before it is shown again.
    connect(&longRun(), &LongRun::finished, this, [this] {
        if (rowsStale_ && rowLeave_)
            followRow();
    });
    // Rows read anew by a sort, a find that re-anchors or a refresh: rowsReset (connected
    // before) makes the first row current; the row current once the grid has finished is
    // followed (asked once), not the first row on the way.
    connect(grid_->proxy(), &QAbstractItemModel::modelAboutToBeReset, this, &ListForm::resetBegins);
    connect(grid_->proxy(), &QAbstractItemModel::modelReset, this, &ListForm::resetDone);
}

void ListForm::resetBegins()
{
    // A query that left the row follows its first row at once; a put-back places the cursor
    // itself; a reset while the check is open waits for its answer.
    if (rowLeave_ && leave_.standing() != RowLeave::Left && !leave_.passing(RowLeave::Asking)
        && !leave_.passing(RowLeave::PuttingBack) && !followedKey_.isNull())
        leave_.pass(RowLeave::Rereading);
}

void ListForm::resetDone()
{
    if (!leave_.passing(RowLeave::Rereading))
        return;
    leave_.passed(RowLeave::Rereading);
    QTimer::singleShot(0, this, [this] { followRow(); });
}

std::optional<bool> ListForm::askLeave()
{
    QPointer<ListForm> alive(this);
    const std::function<bool()> mayLeave = rowLeave_;   // the form may change it while asking
    auto asking = leave_.scoped(RowLeave::Asking);
    bool left = false;
    try {
        left = mayLeave();
    } catch (...) {
        if (!alive)
            asking.release();
        throw;
    }
    if (!alive) {
        asking.release();   // the list went while it asked
        return std::nullopt;
    }
    return left;
}

bool ListForm::mayFollow(int& row)
{
    if (!rowLeave_)
        return true;
    // The check is open (its answer decides what follows), or the cursor is being put back on
    // the row shown.
    if (leave_.passing(RowLeave::Asking) || leave_.passing(RowLeave::PuttingBack))
        return false;
    if (leave_.standing() == RowLeave::Left) {
        leave_.moveTo(RowLeave::Following);
        return true;
    }
    if (SameRowKey(keyOfRow(row), followedKey_))
        return true;
    // A refused move is being taken back, or the rows are being read anew: the row shown stays
    // until the cursor is on it again (or the row current afterwards is asked for).
    if (leave_.standing() == RowLeave::Holding || leave_.passing(RowLeave::Rereading))
        return false;
    const std::optional<bool> left = askLeave();
    if (!left)
        return false;
    if (!*left) {
        keepFollowedRow();
        return false;
    }
    // Left: what the pages showed is gone; they show the row current now (the cursor may have
    // moved while the operator was asked), read anew even when it is the row left. Moved, it is
    // also the one selected once the grid has finished its own move (a click selects after).
    const int asked = row;
    row = currentRow();
    rowsStale_ = true;
    if (row != asked)
        placeLater(keyOfRow(row));
    return true;
}

void ListForm::placeFollowedRow(int row)
{
    {
        auto puttingBack = leave_.scoped(RowLeave::PuttingBack);
        if (row >= 0) {
            grid_->setCurrentSourceRow(row);   // current, and the only row selected
        } else {
            grid_->selectionModel()->clearCurrentIndex();
            grid_->selectionModel()->clearSelection();
        }
    }
    // Rows read anew on the way (re-anchored at the row shown): the detail and the inspector are
    // bound to its new place.
    if (row >= 0 && rowsStale_)
        followRow();
}

void ListForm::followedRowGone()
{
    // The operator kept the row shown, which has left the list (another client changed it): no
    // other row pretends to be it. The pages keep it until another row is chosen, which asks.
    placeFollowedRow(-1);
    op().showMessage(kitMessage(QStringLiteral("MSG_ShownRowGone"),
                                QStringLiteral("页面上显示的记录已不在列表中，它和已输入的内容仍保留在页面上。")));
}

void ListForm::keepFollowedRow()
{
    const QVariant key = followedKey_;
    // At once when the row is among those read, so that whoever moved the cursor finds it back
    // (the move is taken back while the grid is still making it) ...
    int kept = -1;
    if (!key.isNull())
        kept = paged_ && grid_->sourceModel() == paged_ ? paged_->rowOfKey(key) : rowOfKey(key);
    if (kept >= 0 || key.isNull())
        placeFollowedRow(kept);
    else
        leave_.moveTo(RowLeave::Holding);   // the cursor stays off the row shown until it is read
    placeLater(key);
}

void ListForm::placeLater(const QVariant& key)
{
    // Once the grid has finished its own move: a click selects the row clicked after moving the
    // cursor. A row not read yet is read up to (or the rows re-anchored at it).
    const quint64 turn = ++putBackTurn_;
    QTimer::singleShot(0, this, [this, key, turn] {
        if (turn != putBackTurn_)
            return;   // a later refusal puts the cursor back itself
        if (leave_.standing() == RowLeave::Holding)
            leave_.moveTo(RowLeave::Following);
        if (leave_.passing(RowLeave::Asking) || !SameRowKey(key, followedKey_))
            return;   // the check is open again (its answer decides), or another row is shown
        int row = currentRow();
        if (!SameRowKey(keyOfRow(row), key)) {
            row = -1;
            bool read = true;
            if (!key.isNull()) {
                auto puttingBack = leave_.scoped(RowLeave::PuttingBack);   // rows read anew on the way ask nothing
                if (paged_ && grid_->sourceModel() == paged_)
                    read = guarded([&] { row = paged_->locateKey(key); });
                else
                    row = rowOfKey(key);
            }
            if (row < 0 && !key.isNull()) {
                if (read)
                    followedRowGone();
                else
                    placeFollowedRow(-1);   // the error said
                return;
            }
        }
        placeFollowedRow(row);
    });
}

bool ListForm::leaveFollowedRow()
{
    if (!rowLeave_ || followedKey_.isNull())
        return true;
    if (leave_.passing(RowLeave::Asking))
        return false;   // asked already: its answer comes first
    const std::optional<bool> left = askLeave();
    if (!left || !*left)
        return false;
    // Left: the rows the query brings are followed at once; should it read none after all (it
    // fails, or does not run), the current row is shown anew.
    leave_.moveTo(RowLeave::Left);
    rowsStale_ = true;
    QTimer::singleShot(0, this, [this] {
        if (rowsStale_ && !isRunning())
            followRow();
    });
    return true;
}

} // namespace tarn::ui
