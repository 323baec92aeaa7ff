/*
 * Ties the order list and the issue document page to one shared WipIssue and turns the window's
 * buttons into calls on it. A handler reads the current order from the list, runs the rule under
 * guarded and follows the result: a built document brings the document page forward, an ended
 * order reloads the list. Whether the document page may close is asked of the issue again after a
 * build and after the page has finished its work. Closing the window hands the values typed in the
 * list to WipIssue::Close.
 */
#include "production/issue/TfrmInv_out_Wip.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "production/issue/TWipIssueDocPage.h"
#include "production/issue/TWipIssueOrdersPage.h"
#include "production/issue/WipIssue.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QToolButton>
#include <QTimer>

namespace tarn::production {

TfrmInv_out_Wip::TfrmInv_out_Wip(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), issue_(std::make_unique<WipIssue>(dm))
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("任务令出库"));
    // Orders firmed without components have nothing to draw.
    guarded([&] { WipIssue::FinishOrdersWithoutComponents(dm_); });
    orders_ = new TWipIssueOrdersPage(dm, *issue_, context());
    docs_ = new TWipIssueDocPage(dm, *issue_, context());
    addPage(orders_, QStringLiteral("任务令导航"));
    addPage(docs_, QStringLiteral("任务令出库操作及查询 "));

    const bool canAdd = dm_.GlobalParams().GetCanAdd();
    orders_->addButton(QStringLiteral("btn_Out"), QStringLiteral("当前任务生成出库单"), [this] { btn_OutClick(); },
                       {.needsEdit = true, .needsRow = true});
    QToolButton* over = orders_->addButton(QStringLiteral("btn_over"), QStringLiteral("出库完成"), [this] { btn_overClick(); },
                                           {.needsEdit = true, .needsRow = true});
    over->setToolTip(QStringLiteral("出库完成，当前任务令不需要再领料了"));
    over->setVisible(canAdd);
    QToolButton* closeWip = orders_->addButton(QStringLiteral("btnCloseWip"), QStringLiteral("关闭任务令"),
                                               [this] { btnCloseWipClick(); }, {.needsEdit = false, .needsRow = true});
    closeWip->setToolTip(QStringLiteral("当前任务令不再安排生产，直接关闭"));
    closeWip->setVisible(canAdd);
    orders_->addButton(QStringLiteral("btn_close"), QStringLiteral("退出"), [this] { btn_closeClick(); });

    docs_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    docs_->setCloseRefusal(QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));
    followCloseRule();
    // The result arrives as an int and is read as a WipIssue::Result. Refused or Failed with the
    // document still held leaves the page as it is, so the operator can correct it and try again;
    // otherwise the list is read again on the same order and comes forward.
    docs_->setOnFinished([this](int result, bool cancelled) {
        followCloseRule();
        using R = WipIssue::Result;
        if (R(result) != R::Done && R(result) != R::Dropped && issue_->HasDocument())
            return;
        orders_->reopen(orders_->currentOrder());
        // A close after a cancel is queued with a zero timer, so it runs once this callback has
        // returned to the page that called it.
        showPage(orders_);
        // "取消出库" ends the work of the window: the document is gone and the order free.
        if (cancelled && R(result) == R::Dropped)
            QTimer::singleShot(0, this, [this] { close(); });
    });
    setCloseWork([this] {
        QList<WipIssue::ListEdit> edits;
        for (const char* field : {"WantOutQty", "UPDATE_TO_NEXT"})
            for (const ui::HeldListValue& kept : orders_->listRows()->keptValues(QString::fromLatin1(field)))
                edits.append({kept.key.toInt(), QString::fromLatin1(field), kept.value});
        guarded([&] { issue_->Close(orders_->searchColumn(), orders_->searchText(), edits); });
    });
    orders_->lkcpcode()->lineEdit()->setFocus();
}

// The pages refer to the issue, so they go first: issue_ is a member and is destroyed after this
// body but before the base class, which would be too late for them.
TfrmInv_out_Wip::~TfrmInv_out_Wip()
{
    delete docs_;
    delete orders_;
}

void TfrmInv_out_Wip::followCloseRule()
{
    if (issue_->CanClose())
        docs_->allowClose();
    else
        docs_->holdClose();
}

void TfrmInv_out_Wip::showWaiting()
{
    docs_->sbtnOutDocAllClick();
    showPage(docs_);
}

// HasDocument decides what is shown and the result decides what is returned. An order that already
// has a waiting document is refused with MSG02 but that document is loaded, so it comes forward
// although the answer is false.
bool TfrmInv_out_Wip::btn_OutClick()
{
    const QVariant order = orders_->currentOrder();
    if (order.isNull()) {
        dm_.ShowMsg(QString::fromLatin1(WipIssue::Section), QStringLiteral("MSG05"));
        return false;
    }
    // The document on the other page is left first: what was typed into it is saved after
    // asking, or it stays shown and nothing is built.
    if (!leaveShown(*docs_))
        return false;
    const double sets = orders_->currentWantSets();
    const QString operation = orders_->currentOperation();
    WipIssue::Result result = WipIssue::Result::Refused;
    const bool ran = guarded([&] { result = issue_->BuildWholeOrder(order.toInt(), sets, operation); });
    followCloseRule();
    if (ran && issue_->HasDocument()) {
        docs_->showIssue();
        showPage(docs_);
    }
    return ran && result == WipIssue::Result::Done;
}

// No current order is passed on as 0, which matches no order, so FinishIssue says its own message.
// After success the list opens without an order to return to, because this one has left state '5'.
bool TfrmInv_out_Wip::btn_overClick()
{
    const QVariant order = orders_->currentOrder();
    WipIssue::Result result = WipIssue::Result::Refused;
    if (!guarded([&] { result = issue_->FinishIssue(order.isNull() ? 0 : order.toInt()); }))
        return false;
    if (result == WipIssue::Result::Done) {
        orders_->reopen({});
        return true;
    }
    if (!order.isNull() && issue_->AnyWaitingDocument())
        showWaiting();
    return false;
}

bool TfrmInv_out_Wip::btnCloseWipClick()
{
    const QVariant order = orders_->currentOrder();
    WipIssue::Result result = WipIssue::Result::Refused;
    if (!guarded([&] { result = issue_->CloseOrder(order.isNull() ? 0 : order.toInt()); }))
        return false;
    if (result == WipIssue::Result::Done) {
        orders_->reopen({});
        return true;
    }
    if (!order.isNull() && issue_->AnyWaitingDocument())
        showWaiting();
    return false;
}

void TfrmInv_out_Wip::btn_closeClick()
{
    close();
}

} // namespace tarn::production
