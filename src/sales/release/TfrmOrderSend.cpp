/*
 * Puts the three pages of the release window together and connects them. A search column chosen on
 * either state page is set on both, and a state page runs its query when its tab is shown and it
 * holds no result yet. Closing the window triggers the clean-up of overdue orders and the recount.
 */
#include "sales/release/TfrmOrderSend.h"
#include "sales/release/TOrderSendPage.h"
#include "sales/release/TOrderStatePage.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QTabWidget>
#include <QTimer>

namespace tarn::sales {

TfrmOrderSend::TfrmOrderSend(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(OrderSendClass));
    setWindowTitle(QStringLiteral("销售订单下达"));
    send_ = new TOrderSendPage(dm, context());
    warehouse_ = new TOrderStatePage(dm, context(), QStringLiteral("5"));
    finished_ = new TOrderStatePage(dm, context(), QStringLiteral("6"));
    addPage(send_, QStringLiteral("待发货订单"));
    addPage(warehouse_, QStringLiteral("仓库正在处理的订单"));
    addPage(finished_, QStringLiteral("已经完成的订单"));
    // The two other pages search the same column, and read their orders when first shown.
    for (TOrderStatePage* page : {warehouse_, finished_})
        connect(page, &TOrderStatePage::searchColumnChosen, this, [this](const QString& field, const QString& caption) {
            // The page that sent the signal is set here too, as it does not change its own column
            // on a click.
            warehouse_->setSearchColumn(field, caption);
            finished_->setSearchColumn(field, caption);
        });
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        // The cast gives null for the send page, which is therefore left alone.
        auto* page = qobject_cast<TOrderStatePage*>(tabs()->widget(index));
        if (page && page->listRows()->rowCount() == 0 && page->selection().select.isEmpty())
            page->runQuery();
    });
    // Releasing the last listed order closes the window (after the click has been handled).
    send_->setOnEmpty([this] { QTimer::singleShot(0, this, [this] { close(); }); });
}

void TfrmOrderSend::whenClosing()
{
    if (!closing_) {
        // Set before the work, so that a further call skips it. The overdue orders are finished
        // before the recount, which can then take their new state into account.
        closing_ = true;
        guarded([&] { data_.FinishOverdueOrders(); });
        guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(OrderSendCode)); });
    }
    ui::PageHolder::whenClosing();
}

} // namespace tarn::sales
