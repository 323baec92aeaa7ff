/*
 * Wires the list page and the receipt page around one ScReceipt, which both button handlers call
 * and whose state decides what is shown. Each handler first notes the current line id, then asks
 * leaveShown to part with the receipt on screen, and only then runs the receipt's work inside
 * guarded. The receipt page reports its end through the finished callback, which opens the list
 * again and returns to it. Closing is held or allowed by whether the receipt has a document.
 */
#include "purchasing/subcontract/receipt/TfrmInv_In_SC_New.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "purchasing/subcontract/receipt/TInScDocPage.h"
#include "purchasing/subcontract/receipt/TInScLinesPage.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QTimer>

namespace tarn::purchasing {

TfrmInv_In_SC_New::TfrmInv_In_SC_New(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), receipt_(std::make_unique<ScReceipt>(dm))
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("外协订单入库"));
    lines_ = new TInScLinesPage(dm, context());
    doc_ = new TInScDocPage(dm, *receipt_, context());
    addPage(lines_, QStringLiteral("外协订单"));
    addPage(doc_, QStringLiteral("外协入库处理"));

    lines_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("生成入库单"), [this] { BitBtn1Click(); },
                      {.needsEdit = true, .needsRow = true});
    QToolButton* end = lines_->addButton(QStringLiteral("btn_In_Over"), QStringLiteral("结束入库"), [this] { btn_In_OverClick(); },
                                         {.needsEdit = true, .needsRow = true});
    end->setToolTip(QStringLiteral("结束入库"));
    lines_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("退出"), [this] { BitBtn4Click(); });

    doc_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    doc_->setCloseRefusal(QStringLiteral("生成的入库单或者提交，或者取消，强制关闭将导致此外协单被锁2小时！"));
    followCloseRule();
    // Results other than Done and Dropped keep the user on the receipt page with the list still
    // disabled. Otherwise the list is read again at its current line, so its quantities reflect
    // the finished receipt. The closing is queued so that this callback returns first.
    doc_->setOnFinished([this](int result, bool cancelled) {
        followCloseRule();
        using S = ScReceipt::Submitted;
        if (S(result) != S::Done && S(result) != S::Dropped)
            return;
        lines_->grid()->setEnabled(true);
        lines_->reopen(lines_->currentLine());
        showPage(lines_);
        // A cancelled receipt ends with the window.
        if (cancelled)
            QTimer::singleShot(0, this, [this] { close(); });
    });
    setCloseWork([this] {
        // Unfinished receipts nobody works on go.
        ScReceipt::PurgeOnClose(dm_);
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    });
    lines_->lkcpcode()->lineEdit()->setFocus();
}

TfrmInv_In_SC_New::~TfrmInv_In_SC_New()
{
    // The receipt page was given a reference to the ScReceipt owned by receipt_. The destructor
    // body runs before the members go, so deleting the pages here keeps that reference valid for
    // their whole life.
    delete doc_;
    delete lines_;
}

void TfrmInv_In_SC_New::followCloseRule()
{
    if (receipt_->HasDocument())
        doc_->holdClose();
    else
        doc_->allowClose();
}

void TfrmInv_In_SC_New::showStored()
{
    followCloseRule();
    if (receipt_->HasDocument()) {
        doc_->showReceipt();
        showPage(doc_);
    }
}

bool TfrmInv_In_SC_New::BitBtn1Click()
{
    const int line = lines_->currentLine();
    // The receipt shown is left first (the line's unfinished receipt may replace it).
    if (!leaveShown(*doc_))
        return false;
    // Refused stands unless Generate returns something else, so a run that guarded breaks off
    // cannot count as a generated receipt.
    ScReceipt::Generated result = ScReceipt::Generated::Refused;
    const bool ran = guarded([&] { result = receipt_->Generate(line, lines_->showClosed()); });
    // The list waits while the receipt is worked on.
    if (ran && result == ScReceipt::Generated::Done)
        lines_->grid()->setEnabled(false);
    // The receipt generated, the line's unfinished one, or the one shown before (a refusal).
    showStored();
    return ran && result == ScReceipt::Generated::Done;
}

bool TfrmInv_In_SC_New::btn_In_OverClick()
{
    const int line = lines_->currentLine();
    if (!leaveShown(*doc_))
        return false;
    bool ended = false;
    if (!guarded([&] { ended = receipt_->EndLine(line); }))
        return false;
    if (ended) {
        // The next line of the list is the one shown afterwards.
        const int row = lines_->currentRow();
        // The id is taken before reopen replaces the rows. With five rows and row 2 current, the
        // id of row 3 is used; from the last row it is 0, which names no line.
        const int next = row + 1 < lines_->rowCount() ? lines_->valueOfRow(row + 1, QStringLiteral("id")).toInt() : 0;
        lines_->reopen(next);
        // A receipt of another line, left above, is edited again.
        if (receipt_->HasDocument())
            doc_->showReceipt();
        return true;
    }
    showStored();
    return false;
}

void TfrmInv_In_SC_New::BitBtn4Click()
{
    close();
}

} // namespace tarn::purchasing
