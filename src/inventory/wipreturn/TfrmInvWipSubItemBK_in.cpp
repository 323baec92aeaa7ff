/*
 * Runs the workshop-return window as two pages over one WipReturnReceipt: the list of approved
 * requests with its two detail grids, and the page of the receipt being edited. The buttons hand
 * the current request's id to the receipt object, which does the database work and shows its own
 * messages. Afterwards the window looks at whether that object holds a document, and sets the
 * close rule and the page in front from that. Calls that may fail on the database run inside
 * guarded, so the return values are preset for the case that nothing came back.
 */
#include "inventory/wipreturn/TfrmInvWipSubItemBK_in.h"
#include "inventory/wipreturn/TWipReturnPage.h"
#include "inventory/wipreturn/WipReturnReceipt.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include "shared/WorkshopReturnColumns.h"
#include <QTimer>

namespace tarn::inventory {

using ui::GridColumn;

TfrmInvWipSubItemBK_in::TfrmInvWipSubItemBK_in(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), doc_(std::make_unique<WipReturnReceipt>(dm))
{
    setObjectName(QStringLiteral("TfrmInvWipSubItemBK_in"));
    setWindowTitle(QStringLiteral("车间退库入库"));
    requests_ = new ui::ListForm(context());
    requests_->setObjectName(QStringLiteral("TWipReturnRequestsPage"));
    requests_->filterBar()->hide();
    requests_->grid()->setObjectName(QStringLiteral("Grid1"));
    requests_->setColumns(ReturnHeaderColumns());
    requests_->setListQuery(WipReturnReceipt::Requests(), {}, QStringLiteral("id"));
    requests_->setDetail(ReturnItemColumns(), WipReturnReceipt::ItemRows(), QStringLiteral("ID"));
    requests_->detailGrid()->setObjectName(QStringLiteral("Grid2"));
    // The third grid hangs on the item row, not on the request: its query takes the ID of the row
    // current in the second grid.
    requests_->setSubDetail(ReturnDetailColumns(false), WipReturnReceipt::DetailRows(), QStringLiteral("ID"), {QStringLiteral("ID")});
    requests_->subDetailGrid()->setObjectName(QStringLiteral("Grid3"));
    requests_->addButton(QStringLiteral("btn_out"), QStringLiteral("生成退库单"), [this] { btn_outClick(); },
                         {.needsEdit = true, .needsRow = true});
    requests_->addButton(QStringLiteral("btnBack"), QStringLiteral("返回修改"), [this] { btnBackClick(); },
                         {.needsEdit = true, .needsRow = true});
    requests_->addButton(QStringLiteral("btn_over"), QStringLiteral("退出"), [this] { close(); });
    addPage(requests_, QStringLiteral("待处理车间退库单"));

    page_ = new TWipReturnPage(dm, *doc_, context());
    page_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    page_->setCloseRefusal(QStringLiteral("已经生成入库单，请提交或取消，强制关闭将导致此退库单被锁2小时！"));
    // The result is a Submitted value passed as int. A refused or failed submit keeps the receipt
    // page in front; after Done or Dropped the request list is read again, since the request's
    // state or lock has changed.
    page_->setOnFinished([this](int result, bool) {
        followCloseRule();
        using S = WipReturnReceipt::Submitted;
        if (S(result) != S::Done && S(result) != S::Dropped)
            return;
        requests_->readAgain();
        showPage(requests_);
    });
    addPage(page_, QStringLiteral("入库处理"));
    // Leaving the window recounts the open work shown for this window's code.
    setCloseWork([this] { dm_.RecountWorkNum(QString::fromLatin1(Code)); });

    // The window opens with the receipt still open, if there is one.
    guarded([&] { doc_->LoadOpen(); });
    requests_->runQuery();
    followCloseRule();
    if (doc_->HasDocument()) {
        page_->showReceipt();
        showPage(page_);
    } else {
        showPage(requests_);
    }
}

TfrmInvWipSubItemBK_in::~TfrmInvWipSubItemBK_in()
{
    // The pages go before the members: page_ works on *doc_, and left to the base class it would
    // be deleted after doc_ was already destroyed.
    delete page_;
    delete requests_;
}

// Must run after each step that may load, store or clear the document, otherwise the receipt page
// keeps the close rule of the previous state.
void TfrmInvWipSubItemBK_in::followCloseRule()
{
    if (doc_->HasDocument())
        page_->holdClose();
    else
        page_->allowClose();
}

// Gives 0 without a current row; Generate and SendBack answer that with their own message.
int TfrmInvWipSubItemBK_in::currentRequest() const
{
    const int row = requests_->currentRow();
    return row < 0 ? 0 : requests_->keyOfRow(row).toInt();
}

int TfrmInvWipSubItemBK_in::btn_outClick()
{
    const int request = currentRequest();
    // The receipt shown is left first (the open receipt is read again in its place): what was
    // typed into it is saved after asking, or it stays shown and nothing is generated.
    if (!leaveShown(*page_))
        return int(WipReturnReceipt::Generated::Refused);
    // Preset so that a call ended by an error inside guarded reports Refused.
    WipReturnReceipt::Generated result = WipReturnReceipt::Generated::Refused;
    const bool ran = guarded([&] { result = doc_->Generate(request); });
    followCloseRule();
    // The document decides here, not the result: Generate also returns Refused after loading a
    // receipt that was already open, and that one has to be shown.
    if (doc_->HasDocument()) {
        page_->showReceipt();
        showPage(page_);
    } else if (ran) {
        // Without a document the request was probably taken or had no lines to receive, so the
        // list is refreshed; after an error it stays as it is.
        requests_->readAgain();
    }
    return int(result);
}

int TfrmInvWipSubItemBK_in::btnBackClick()
{
    const int request = currentRequest();
    WipReturnReceipt::SentBack result = WipReturnReceipt::SentBack::Gone;
    if (!guarded([&] { result = doc_->SendBack(request); }))
        return int(result);
    if (result == WipReturnReceipt::SentBack::HasReceipt) {
        // The receipt shown keeps its edits; one of another window is loaded.
        if (!doc_->HasDocument()) {
            guarded([&] { doc_->LoadOpen(); });
            followCloseRule();
            if (doc_->HasDocument())
                page_->showReceipt();
        }
        if (doc_->HasDocument())
            showPage(page_);
        return int(result);
    }
    requests_->readAgain();
    return int(result);
}

void RegisterWipReturnForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmInvWipSubItemBK_in::Code),
                      FormOf(QStringLiteral("TfrmInvWipSubItemBK_in"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvWipSubItemBK_in(dm, parent); }));
}

} // namespace tarn::inventory
