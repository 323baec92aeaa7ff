/*
 * Leads an order through the order list, the generated declaration and back. Both pages and the
 * window share one DeclarationFromOrder, which holds at most one declaration at a time: generating
 * is barred until it is submitted or dropped. Saving the document returns to the refreshed list,
 * while cancelling closes the window.
 */
#include "customs/TfrmDeclIn_PoToDecl.h"
#include "customs/DeclarationFromOrder.h"
#include "customs/TDeclDocPage.h"
#include "customs/TDeclOrdersPage.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QTimer>

namespace tarn::customs {

TfrmDeclIn_PoToDecl::TfrmDeclIn_PoToDecl(TdmUpdata& dm, QWidget* parent)
    : TfrmDeclIn_PoToDecl(dm, ImportSource(), QString::fromLatin1(PoToDeclClass), QStringLiteral("采购定单转报关"),
                          parent)
{
}

// The shared constructor: the OrderSource alone decides the direction, so a derived window needs
// no code beyond its arguments.
TfrmDeclIn_PoToDecl::TfrmDeclIn_PoToDecl(TdmUpdata& dm, const OrderSource& source, const QString& className,
                                         const QString& title, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), data_(std::make_unique<DeclarationFromOrder>(dm, source))
{
    setObjectName(className);
    setWindowTitle(title);
    orders_ = new TDeclOrdersPage(dm, source, context());
    doc_ = new TDeclDocPage(dm, *data_, context());
    addPage(orders_, QStringLiteral("订单导航"));
    addPage(doc_, doc_->windowTitle());

    orders_->addButton(QStringLiteral("btnGenerate"), QStringLiteral("生成报关信息"), [this] { btnGenerateClick(); },
                       {.needsEdit = true, .formAllows = [this] { return !data_->HasDeclaration(); }});
    orders_->addButton(QStringLiteral("btnCloseOrder"), QStringLiteral("结束报关处理"), [this] { btnCloseOrderClick(); },
                       {.needsEdit = true, .needsRow = true});
    orders_->addButton(QStringLiteral("btnExit"), QStringLiteral("退出子模块"), [this] { btnExitClick(); });
    orders_->runQuery();

    connect(doc_, &ui::DocumentForm::documentSaved, this, [this] { submitted(); });
    // The callback comes from within the page's own button click, so the close waits for the next
    // turn of the event loop. With this as context the timer does nothing if the window has gone
    // by then.
    doc_->setOnCancel([this] { QTimer::singleShot(0, this, [this] { close(); }); });
}

// The pages refer to *data_. Left to the base class they would be destroyed after the member
// data_, so they are deleted here while it still exists.
TfrmDeclIn_PoToDecl::~TfrmDeclIn_PoToDecl()
{
    delete doc_;
    delete orders_;
}

QString TfrmDeclIn_PoToDecl::msg(const char* key) const
{
    return dm_.GetMsg(data_->source().section, QString::fromLatin1(key));
}

bool TfrmDeclIn_PoToDecl::btnGenerateClick()
{
    if (data_->HasDeclaration())
        return false;
    if (!data_->Prepare(orders_->currentOrder())) {
        op().showMessage(msg("MSG01"));
        return false;
    }
    const bool shown = doc_->showGenerated();
    // Asked again even when nothing is shown, since the button's rule depends on HasDeclaration.
    orders_->refreshButtons();
    if (shown)
        showPage(doc_);
    return shown;
}

void TfrmDeclIn_PoToDecl::submitted()
{
    orders_->readAgain();
    orders_->refreshButtons();
    showPage(orders_);
}

bool TfrmDeclIn_PoToDecl::btnCloseOrderClick()
{
    const QVariant order = orders_->currentOrder();
    if (order.isNull() || !op().confirm(msg("MSG02")))
        return false;
    // A failed close leaves the list unread and returns false.
    if (!guarded([&] { data_->CloseOrder(order); }))
        return false;
    orders_->readAgain();
    return true;
}

void TfrmDeclIn_PoToDecl::btnExitClick()
{
    close();
}

} // namespace tarn::customs
