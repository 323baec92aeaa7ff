/*
 * Puts an order page and a return page into one window over a single TSoReturnDocs. The order page
 * supplies the current order, MakeReturn turns it into a return, and the return page then shows
 * the document whose key the data object holds. Finishing on the return page leads back to the
 * orders.
 */
#include "sales/returns/TfrmOrderR_New.h"
#include "platform/db/DbError.h"
#include "sales/returns/SoReturnNames.h"
#include "sales/returns/TSoReturnDocs.h"
#include "sales/returns/TfrmOrderR_NewDocs.h"
#include "sales/returns/TfrmOrderR_NewOrders.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>

namespace tarn::sales {

TfrmOrderR_New::TfrmOrderR_New(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), data_(std::make_unique<TSoReturnDocs>(dm, dm.Data_01()))
{
    setObjectName(QString::fromLatin1(SoReturnEntryClass));
    setWindowTitle(QStringLiteral("销售退货单录入"));
    orders_ = new TReturnOrdersPage(dm, *data_, context());
    returns_ = new TReturnDocPage(dm, *data_, context());
    addPage(orders_, QStringLiteral("销售订单"));
    addPage(returns_, QStringLiteral("销售退库维护"));
    ui::ListButtonRule make;
    make.needsEdit = true;
    make.needsRow = true;
    orders_->addButton(QStringLiteral("btn_Out"), QStringLiteral("生成退库单"), [this] { btn_OutClick(); }, make);
    orders_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    returns_->setOnFinished([this] { showPage(orders_); });
}

// Members are destroyed before the base class, so pages left to the base would outlive data_,
// which they hold by reference.
TfrmOrderR_New::~TfrmOrderR_New()
{
    // The pages work on the data object: they go first.
    delete returns_;
    delete orders_;
}

bool TfrmOrderR_New::btn_OutClick()
{
    // The return page edits the same data object that MakeReturn works on, so its document is left
    // first, and a refusal there means no return is made.
    if (!returns_->leaveDocument())
        return false;
    TSoReturnDocs::Made made = TSoReturnDocs::Made::Refused;
    if (!guarded([&] { made = data_->MakeReturn(orders_->currentOrder()); }))
        return false;
    if (made != TSoReturnDocs::Made::Done)
        return false;
    returns_->showDocument(data_->key());
    showPage(returns_);
    return true;
}

void TfrmOrderR_New::closeEvent(QCloseEvent* event)
{
    ui::PageHolder::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The window is already closing here, so a database error in the recount is shown and must not
    // escape the event handler.
    try {
        dm_.RecountWorkNum(QString::fromLatin1(SoReturnEntryCode));
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
    }
}

} // namespace tarn::sales
