#include "sales/delivery/TfrmOM_OrderOutPut_New.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/delivery/TDeliveryChoice.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewOrders.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace tarn::sales {

TfrmOM_OrderOutPut_New::TfrmOM_OrderOutPut_New(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), dialogs_(std::make_unique<SoOrderDialogs>(dm)),
      data_(std::make_unique<TSoDeliveryDocs>(dm, dm.Data_01(), *dialogs_)),
      choice_(std::make_unique<TDeliveryChoice>(dm, *data_, *dialogs_))
{
    setObjectName(QString::fromLatin1(SoDeliveryClass));
    setWindowTitle(QStringLiteral("销售发货"));
    orders_ = new TOrderOutOrdersPage(dm, *data_, context());
    docs_ = new TOrderOutDocsPage(dm, *data_, *choice_, context());
    addPage(orders_, QStringLiteral("销售订单"));
    addPage(docs_, QStringLiteral("销售出库处理"));

    // Stock-out waits while a sales plan waits for MRP (712085), until the window is reopened.
    QString blocked;
    guarded([&] { blocked = data_->GenerationBlockText(); });
    mrpBlocked_ = !blocked.isEmpty();
    ui::ListButtonRule generate{.needsEdit = true, .needsRow = true};
    generate.formAllows = [this] { return !mrpBlocked_; };
    orders_->addButton(QStringLiteral("btn_Out"), QStringLiteral("生成出库单"), [this] { btn_OutClick(); }, generate);
    orders_->addButton(QStringLiteral("btn_In_Over"), QStringLiteral("返回销售"), [this] { btn_In_OverClick(); },
                       {.needsEdit = true, .needsRow = true});
    orders_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { BitBtn2Click(); });
    if (mrpBlocked_)
        op().showMessage(blocked);

    // A generated document is submitted or cancelled before the window closes; closing
    // discards the documents left unsubmitted.
    docs_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    docs_->setCloseRefusal(TSoDeliveryDocs::CloseRefusalText());
    followCloseRule();
    docs_->setOnFinished([this](TSoDeliveryDocs::Submitted result, bool cancelled) {
        afterSubmission(int(result), cancelled);
    });
    setCloseWork([this] { data_->CleanUpOnClose(); });
    orders_->lkcpcode()->lineEdit()->setFocus();
}

TfrmOM_OrderOutPut_New::~TfrmOM_OrderOutPut_New()
{
    // The pages work on the data object and the choice: they go first.
    delete docs_;
    delete orders_;
}

void TfrmOM_OrderOutPut_New::followCloseRule()
{
    if (data_->MayClose())
        docs_->allowClose();
    else
        docs_->holdClose();
}

bool TfrmOM_OrderOutPut_New::btn_OutClick()
{
    // The arranged quantities typed in the lines go to the order first.
    if (!orders_->saveEdits())
        return false;
    const QVariant order = orders_->currentOrder();
    TSoDeliveryDocs::Generated result = TSoDeliveryDocs::Generated::NoOrder;
    const bool ran = guarded([&] { result = data_->Generate(order); });
    followCloseRule();
    if (!ran)
        return false;
    using G = TSoDeliveryDocs::Generated;
    switch (result) {
    case G::Done:
        choice_->reset();
        orders_->reopen(order);
        docs_->showOrderDocuments(order, data_->key());
        showPage(docs_);
        return true;
    case G::HasNewDoc:
        docs_->showOrderDocuments(order);
        showPage(docs_);
        return false;
    case G::OrderTaken:
    case G::NoLines:
        orders_->reopen(order);
        docs_->showOrderDocuments(order);
        return false;
    case G::NoOrder:
    case G::Declined:
    case G::NothingOpen:
    case G::Locked:
    case G::NoCodeRule:
        return false;
    }
    return false;
}

bool TfrmOM_OrderOutPut_New::btn_In_OverClick()
{
    const QVariant order = orders_->currentOrder();
    bool returned = false;
    if (!guarded([&] { returned = data_->ReturnToSales(order); }))
        return false;
    if (returned) {
        orders_->reopen({});
        return true;
    }
    // An order with a document being prepared (MSG23): the document page shows it.
    if (!order.isNull()) {
        QVariantList keys;
        data_->ShowOrderDocs(order);
        guarded([&] { keys = data_->documentKeys(); });
        if (!keys.isEmpty()) {
            docs_->showOrderDocuments(order);
            showPage(docs_);
        } else if (docs_->hasDocument()) {
            data_->ShowOrderDocs(data_->header().value(0, QStringLiteral("SOURCE_HEADER_ID")));
        }
    }
    return false;
}

void TfrmOM_OrderOutPut_New::afterSubmission(int result, bool cancelled)
{
    using S = TSoDeliveryDocs::Submitted;
    followCloseRule();
    const auto outcome = S(result);
    if (outcome != S::Done && outcome != S::Emptied && outcome != S::AlreadyDone)
        return;
    // The order's lines as they are now (shipped quantities, an order finished or sent back).
    orders_->reopen(orders_->currentOrder());
    showPage(orders_);
    // "取消入库" ends with the window, whose clean-up removes what is left.
    if (cancelled)
        QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmOM_OrderOutPut_New::BitBtn2Click()
{
    close();
}

} // namespace tarn::sales
