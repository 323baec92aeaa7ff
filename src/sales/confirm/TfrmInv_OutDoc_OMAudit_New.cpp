/*
 * Builds the confirmation window: a bar with the customer and salesman boxes above two pages that
 * work on the same TOutDocConfirm. The customer stored in that object decides what both pages
 * list, so it is changed only after both have agreed to leave their current work. At the start the
 * document page lists the waiting documents of all customers, while the bulk page is first loaded
 * by "查询". Signals between the pages make each read again after the other has written.
 */
#include "sales/confirm/TfrmInv_OutDoc_OMAudit_New.h"
#include "platform/os/Operator.h"
#include "sales/confirm/TOutDocBulkPage.h"
#include "sales/confirm/TOutDocConfirmPage.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace tarn::sales {

TfrmInv_OutDoc_OMAudit_New::TfrmInv_OutDoc_OMAudit_New(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(OutDocConfirmClass));
    setWindowTitle(QStringLiteral("销售出库确认"));

    // Above the pages: the customer, "查询", the salesman, "返回".
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("客户")));
    customer_ = new QComboBox;
    customer_->setObjectName(QStringLiteral("cbbCustomer"));
    customer_->setEditable(true);
    customer_->setMinimumWidth(240);
    row->addWidget(customer_);
    auto* query = new QToolButton;
    query->setObjectName(QStringLiteral("BitBtn1"));
    query->setText(QStringLiteral("查询"));
    row->addWidget(query);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("业务员")));
    seller_ = new QComboBox;
    seller_->setObjectName(QStringLiteral("cbbSeller"));
    seller_->setEditable(true);
    seller_->setMinimumWidth(120);
    row->addWidget(seller_);
    row->addStretch(1);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("BitBtn3"));
    back->setText(QStringLiteral("返回"));
    row->addWidget(back);
    if (auto* outer = qobject_cast<QBoxLayout*>(layout()))
        outer->insertWidget(0, bar);

    documents_ = new TOutDocConfirmPage(dm, data_, context());
    bulk_ = new TOutDocBulkPage(dm, data_, context());
    addPage(documents_, QStringLiteral("销售发货复核"));
    // Added second, which makes it index 1 for the visibility call below.
    addPage(bulk_, QStringLiteral("全部未复核项目"));
    // With freight numbers required the lines are confirmed one document at a time.
    tabs()->setTabVisible(1, !dm.GlobalParams().GetSys202005());

    connect(query, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    connect(bulk_, &TOutDocBulkPage::confirmed, documents_, &TOutDocConfirmPage::Reload);
    // With no customer chosen the bulk page has not been loaded through "查询", so a save leaves it
    // alone.
    connect(documents_, &ui::DocumentForm::documentSaved, bulk_, [this] {
        if (!data_.Customer().isEmpty())
            bulk_->Reload();
    });
    // Closing recounts the function's work list once, after both pages agreed.
    setCloseWork([this] { dm_.RecountWorkNum(QString::fromLatin1(OutDocConfirmCode)); });
    // Confirming the last document closes the window (after the click has been handled).
    documents_->setOnEmpty([this] { QTimer::singleShot(0, this, [this] { close(); }); });

    QStringList customers;
    QStringList sellers;
    // One guard covers both reads: if reading the customers throws, the salesmen are not read
    // either.
    guarded([&] {
        customers = data_.CustomerItems();
        dm.ListSalesAgents(sellers);
    });
    customer_->addItems(customers);
    // Qt makes the first item current when items are added to an empty box. Clearing the index and
    // the text afterwards keeps the first customer from looking chosen while the list shows
    // everybody's documents.
    customer_->setCurrentIndex(-1);
    customer_->setEditText(QString());
    seller_->addItems(sellers);
    seller_->setEditText(dm.GlobalParams().GetUserName());
    documents_->Reload(); // every waiting document at the start
}

TfrmInv_OutDoc_OMAudit_New::~TfrmInv_OutDoc_OMAudit_New() = default;

bool TfrmInv_OutDoc_OMAudit_New::BitBtn1Click()
{
    const QString code = TOutDocConfirm::CustomerOfItem(customer_->currentText());
    if (code.isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("FrmUserMgnTV_New"), QStringLiteral("MSG18")));
        return false;
    }
    // Both pages are asked before SetCustomer, because they share the customer; a refusal leaves
    // the customer and both lists as they were. If the first page refuses, the second is not
    // asked.
    if (!documents_->leaveDocument() || !bulk_->mayClose())
        return false;
    data_.SetCustomer(code);
    documents_->Reload();
    bulk_->Reload();
    return true;
}

} // namespace tarn::sales
