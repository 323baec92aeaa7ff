/*
 * Joins the order list and the receipt page into one window around a single WipReceipt that both
 * pages share. Preparing a receipt disables the list and turns to the receipt page; the finished
 * callback of that page enables the list again, reads it anew and turns back. After both steps
 * followCloseRule brings the right to close and the buttons into line with HasDocument(). The
 * database work is left to the receipt, called inside guarded() from the button handlers.
 */
#include "production/receipt/TfrmInv_in_Wip.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "production/receipt/TInWipDocPage.h"
#include "production/receipt/TInWipOrdersPage.h"
#include "production/receipt/WipReceipt.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QToolButton>

namespace tarn::production {

TfrmInv_in_Wip::TfrmInv_in_Wip(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), receipt_(std::make_unique<WipReceipt>(dm))
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("生产完工入库"));
    orders_ = new TInWipOrdersPage(dm, *receipt_, context());
    doc_ = new TInWipDocPage(dm, *receipt_, context());
    addPage(orders_, QStringLiteral("任务令导航"));
    addPage(doc_, QStringLiteral("任务令入库"));

    // Preparing and ending wait while a receipt is prepared.
    const auto idle = [this] { return !receipt_->HasDocument(); };
    // The condition is handed over as a function, so it is asked again whenever the buttons are
    // refreshed and needs no separate flag.
    orders_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("生成入库数据"), [this] { BitBtn1Click(); },
                       {.needsEdit = true, .needsRow = true, .formAllows = idle});
    orders_->addButton(QStringLiteral("BitBtn3"), QStringLiteral("新建WIP剩余制品入库信息"), [this] { BitBtn3Click(); })
        ->setVisible(false);
    QToolButton* end = orders_->addButton(QStringLiteral("btn_In_Over"), QStringLiteral("结束任务"), [this] { btn_In_OverClick(); },
                                          {.needsEdit = true, .needsAdd = true, .needsRow = true, .formAllows = idle});
    end->setVisible(dm_.GlobalParams().GetCanAdd());
    closeZero_ = orders_->addButton(QStringLiteral("spbtn_CloseZero"), QStringLiteral("关闭零可入库任务令"),
                                    [this] { spbtn_CloseZeroClick(); }, {.needsEdit = true, .formAllows = idle});
    closeZero_->setToolTip(QStringLiteral("关闭可入库数量为0的任务令，并根据712066的设置，决定是否关闭未齐套出库的WIP !"));
    closeZero_->setVisible(dm_.GlobalParams().GetSys712065());
    orders_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("退出"), [this] { BitBtn4Click(); });

    doc_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    doc_->setCloseRefusal(QStringLiteral("生成的入库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));
    followCloseRule();
    doc_->setOnFinished([this](int result, bool cancelled) {
        using P = WipReceipt::Posted;
        // 取消入库 ends the receipt whatever the answer to the posting question and closes the
        // window; on 否 the order keeps its lock until the lock expires.
        const bool ends = cancelled && P(result) != P::Failed;
        // A cancel that did not fail ends the receipt and closes the window. Done or Dropped
        // without a cancel returns to the list and leaves the window open. After Failed the
        // receipt page stays as it is, so the user can try again.
        if (ends) {
            // Must come before followCloseRule: that asks HasDocument(), and with the document
            // still there the close() at the end would be refused.
            receipt_->Clear();
            doc_->showReceipt();
        }
        followCloseRule();
        if (ends || P(result) == P::Done || P(result) == P::Dropped) {
            orders_->grid()->setEnabled(true);
            // The current order is read before reopen replaces the rows, so the same order is
            // selected again if it is still listed.
            orders_->reopen(orders_->currentOrder());
            showPage(orders_);
        }
        if (ends)
            close();
    });
    setCloseWork([this] {
        // Fully received orders close; receipt documents nobody works on go.
        WipReceipt::SweepFullyReceived(dm_);
        WipReceipt::DropAbandoned(dm_);
        // Comes last, so that the count is taken after the orders are closed and the documents
        // dropped.
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    });
    orders_->lkcpcode()->lineEdit()->setFocus();
}

TfrmInv_in_Wip::~TfrmInv_in_Wip()
{
    // The pages refer to *receipt_, a member that is destroyed before the base class deletes its
    // child widgets. Deleting them here lets them go while the receipt still exists.
    delete doc_;
    delete orders_;
}

void TfrmInv_in_Wip::followCloseRule()
{
    if (receipt_->HasDocument())
        doc_->holdClose();
    else
        doc_->allowClose();
    // Makes the buttons ask their conditions again, now that a receipt may have come or gone.
    orders_->refreshButtons();
}

bool TfrmInv_in_Wip::BitBtn1Click()
{
    if (receipt_->HasDocument())
        return BitBtn3Click();
    const int order = orders_->currentOrder();
    // Starts as Refused, so a failure inside guarded() cannot pass for a prepared receipt.
    WipReceipt::Prepared result = WipReceipt::Prepared::Refused;
    const bool ran = guarded([&] { result = receipt_->Prepare(order); });
    // Stands before the test for failure, so the close rule fits whatever state Prepare left
    // behind.
    followCloseRule();
    if (!ran || result != WipReceipt::Prepared::Done)
        return false;
    // The list waits while the receipt is worked on.
    orders_->grid()->setEnabled(false);
    doc_->showReceipt();
    showPage(doc_);
    // The receipt's first line is current: its barcodes are scanned at once.
    doc_->linesGrid()->setCurrentSourceRow(0);
    return true;
}

bool TfrmInv_in_Wip::BitBtn3Click()
{
    bool added = false;
    // The result of guarded() is not needed: added stays false if the call fails.
    guarded([&] { added = receipt_->AddRestLine(); });
    if (!added)
        return false;
    doc_->showReceipt();
    showPage(doc_);
    return true;
}

bool TfrmInv_in_Wip::btn_In_OverClick()
{
    const int order = orders_->currentOrder();
    if (order <= 0)
        return false;
    bool ended = false;
    if (!guarded([&] { ended = receipt_->ForceComplete(order); }))
        return false;
    // The order may have left the list by now, so whether reopen finds it does not matter.
    if (ended)
        orders_->reopen(order);
    return ended;
}

int TfrmInv_in_Wip::spbtn_CloseZeroClick()
{
    int closed = 0;
    if (!guarded([&] { closed = receipt_->CloseZero(orders_->listedOrders()); }))
        return 0;
    // With nothing closed the list is still right and is not read again.
    if (closed > 0)
        orders_->reopen(orders_->currentOrder());
    return closed;
}

void TfrmInv_in_Wip::BitBtn4Click()
{
    // Goes through the normal close, so the refusal during a prepared receipt and the closing work
    // apply here too.
    close();
}

} // namespace tarn::production
