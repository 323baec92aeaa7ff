#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/receiving/PoReceipt.h"
#include "purchasing/receiving/TInPoDocsPage.h"
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QTimer>

namespace tarn::purchasing {

TfrmInv_In_Po::TfrmInv_In_Po(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), receipt_(std::make_unique<PoReceipt>(dm))
{
    setObjectName(QString::fromLatin1(InPoClass));
    setWindowTitle(QStringLiteral("采购定单查询及入库"));
    orders_ = new TInPoOrdersPage(dm, *receipt_, context());
    docs_ = new TInPoDocsPage(dm, *receipt_, context());
    addPage(orders_, QStringLiteral("订单查询"));
    addPage(docs_, QStringLiteral("订单入库处理"));

    orders_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("生成入库单"), [this] { BitBtn1Click(); },
                       {.needsEdit = true, .needsRow = true});
    orders_->addButton(QStringLiteral("btn_In_Over"), QStringLiteral("返回采购"), [this] { btn_In_OverClick(); },
                       {.needsEdit = true, .needsRow = true});
    orders_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { BitBtn2Click(); });

    docs_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    docs_->setCloseRefusal(dm.GetMsg(QString::fromLatin1(PoReceipt::Section), QStringLiteral("MSG09")));
    followCloseRule();
    docs_->setOnFinished([this](int result, bool cancelled) {
        followCloseRule();
        using S = PoReceipt::Submitted;
        if (S(result) != S::Done && S(result) != S::Dropped)
            return;
        orders_->reopen(orders_->currentOrder());
        showPage(orders_);
        // A receipt whose every line was dropped ends with the window.
        if (S(result) == S::Dropped || cancelled)
            QTimer::singleShot(0, this, [this] { close(); });
    });
    setCloseWork([this] {
        dm_.RecountWorkNum(QString::fromLatin1(InPoCode));
        dm_.RecountWorkNum(QStringLiteral("POINVINDOC"));
        if (rights().canAdd)
            PoReceipt::SweepUnfinished(dm_);
    });
    orders_->lkcpVencode()->lineEdit()->setFocus();
}

TfrmInv_In_Po::~TfrmInv_In_Po()
{
    delete docs_;
    delete orders_;
}

void TfrmInv_In_Po::followCloseRule()
{
    if (receipt_->HasDocument())
        docs_->holdClose();
    else
        docs_->allowClose();
}

bool TfrmInv_In_Po::BitBtn1Click()
{
    const QVariant order = orders_->currentOrder();
    if (order.isNull()) {
        dm_.ShowMsg(QString::fromLatin1(PoReceipt::Section), QStringLiteral("MSG01"));
        return false;
    }
    // The receipt shown is left first (the order's unfinished receipts may replace it): what
    // was typed into it is saved after asking, or it stays shown and nothing is generated.
    if (!leaveShown(*docs_))
        return false;
    // The order is found again after a fresh query: gone means someone else handled it.
    orders_->reopen(order);
    PoReceipt::Generated result = PoReceipt::Generated::Refused;
    const bool ran = guarded([&] { result = receipt_->Generate(order.toInt()); });
    followCloseRule();
    // The receipt generated, the order's unfinished one, or the one shown before (a refusal).
    if (receipt_->HasDocument()) {
        docs_->showReceipt();
        showPage(docs_);
    }
    return ran && result == PoReceipt::Generated::Done;
}

bool TfrmInv_In_Po::btn_In_OverClick()
{
    const QVariant order = orders_->currentOrder();
    bool back = false;
    if (!guarded([&] { back = receipt_->HandBack(order.toInt()); }))
        return false;
    if (back) {
        orders_->reopen({});
        return true;
    }
    // An unfinished receipt of the order (MSG18): the receipt page shows it.
    if (!order.isNull() && !receipt_->HasDocument()) {
        guarded([&] { receipt_->LoadStored(order.toInt()); });
        if (receipt_->HasDocument()) {
            followCloseRule();
            docs_->showReceipt();
            showPage(docs_);
        }
    }
    return false;
}

void TfrmInv_In_Po::BitBtn2Click()
{
    close();
}

} // namespace tarn::purchasing
