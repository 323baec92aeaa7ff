/*
 * Runs the warehouse side of a stopped subcontract order on two pages that share one
 * ScMaterialReturn. The order page reads orders, lines and material rows, and closes finished
 * orders and lines as they are shown. Generating a return for the current line switches to the
 * return page, whose finish callback leads back to the order list. Whether the data object holds a
 * document decides which page opens first and whether the return page may be closed, so
 * followCloseRule() has to run after each step that can change it.
 */
#include "purchasing/subcontract/stop/TfrmINVSCIN.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/subcontract/stop/ScMaterialReturn.h"
#include "purchasing/subcontract/stop/TScReturnPage.h"
#include "purchasing/subcontract/stop/TfrmPOSTOPSC.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QTimer>

namespace tarn::purchasing {

using ui::GridColumn;

// doc_ is created in the initialiser list because the return page and the callbacks below all
// refer to it.
TfrmINVSCIN::TfrmINVSCIN(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), doc_(std::make_unique<ScMaterialReturn>(dm))
{
    setObjectName(QStringLiteral("TfrmINVSCIN"));
    setWindowTitle(QStringLiteral("外协退料入库"));
    orders_ = new ui::ListForm(context());
    orders_->setObjectName(QStringLiteral("TScStoppedOrdersPage"));
    orders_->filterBar()->hide();
    orders_->grid()->setObjectName(QStringLiteral("Grid5"));
    orders_->setColumns({GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("外协订单")),
                         GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协商编码")),
                         GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("外协商名称")),
                         GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("下单时间"))});
    orders_->setListQuery(ScMaterialReturn::Orders(), {}, QStringLiteral("id"));
    orders_->setDetail({GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
                        GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")),
                        GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")),
                        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                        GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("计划数量")),
                        GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量")),
                        GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态"))},
                       ScMaterialReturn::OpenLines(), QStringLiteral("id"));
    orders_->detailGrid()->setObjectName(QStringLiteral("Grid2"));
    // An order shown without an open line is done with.
    orders_->setBeforeDetailRead([this](const QVariant& order) { doc_->CloseIfNoOpenLine(order.toInt()); });
    orders_->setSubDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                           GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                           GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                           GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                           GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量")),
                           GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已领")),
                           GridColumn::number(QStringLiteral("QTY_NdBack"), QStringLiteral("需要退库")),
                           GridColumn::number(QStringLiteral("QTY_UsedInworkAdd"), QStringLiteral("正常损耗"))},
                          ScMaterialReturn::MaterialRows(), QStringLiteral("id"), {QStringLiteral("id")});
    orders_->subDetailGrid()->setObjectName(QStringLiteral("Grid3"));
    // Both signals are needed: a model reset clears the selection model without emitting
    // currentRowChanged, so a newly read set of lines would otherwise go unchecked. lineShown()
    // reads the current row itself and needs no arguments.
    connect(orders_->detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineShown(); });
    connect(orders_->detailModel(), &QAbstractItemModel::modelReset, this, [this] { lineShown(); });
    orders_->addButton(QStringLiteral("btn_outSc"), QStringLiteral("生成退库单"), [this] { btn_outScClick(); },
                       {.needsEdit = true, .needsRow = true});
    orders_->addButton(QStringLiteral("btn_over"), QStringLiteral("退出"), [this] { close(); }, {.needsEdit = true});
    addPage(orders_, QStringLiteral("外协订单"));

    page_ = new TScReturnPage(dm, *doc_, context());
    // The return page refuses to close while holdClose() is in force, and the text set next is the
    // reason given to the user.
    page_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    page_->setCloseRefusal(QStringLiteral("已经生成入库单，请提交或取消，强制关闭将导致此退库单被锁2小时！"));
    page_->setOnFinished([this](int result) {
        // The close rule is renewed for every result, including a refused one, before the early
        // return below.
        followCloseRule();
        using S = ScMaterialReturn::Submitted;
        // A return that was neither posted nor dropped is still open, so the user stays on its
        // page.
        if (S(result) != S::Done && S(result) != S::Dropped)
            return;
        // The orders are read again before rowCount() is asked, otherwise the count would still
        // include an order this return has finished.
        orders_->readAgain();
        showPage(orders_);
        // When the last order has been posted the window closes itself; after Dropped it stays
        // open. This code runs inside the button's click handler on the return page, so the close
        // is put off to the event loop until that handler has returned.
        if (S(result) == S::Done && orders_->rowCount() == 0)
            QTimer::singleShot(0, this, [this] { close(); });
    });
    addPage(page_, QStringLiteral("退料入库"));
    // The order matters: returned orders are closed first, so that the recount of INVSCIN no
    // longer finds them waiting.
    setCloseWork([this] {
        doc_->CloseReturnedOrders();
        dm_.RecountWorkNum(QStringLiteral("INVSCIN"));
    });

    // The window opens with the return still open, if there is one.
    guarded([&] { doc_->LoadOpen(); });
    // LoadOpen() has to come before this point, as the close rule and the choice of the first page
    // both depend on HasDocument(). If it fails, the constructor still goes on and decides by what
    // the data object then holds.
    orders_->runQuery();
    followCloseRule();
    if (doc_->HasDocument()) {
        page_->showReturn();
        showPage(page_);
    } else {
        showPage(orders_);
    }
}

// The pages are deleted by hand because members are destroyed before the QWidget base deletes its
// children. Left to the base, the pages would outlive doc_, which the return page references and
// the order page's callbacks use.
TfrmINVSCIN::~TfrmINVSCIN()
{
    delete page_;
    delete orders_;
}

void TfrmINVSCIN::followCloseRule()
{
    if (doc_->HasDocument())
        page_->holdClose();
    else
        page_->allowClose();
}

// Runs for each line that becomes current. A negative row means no line is selected, for example
// after a reset to an empty list.
void TfrmINVSCIN::lineShown()
{
    const int row = orders_->detailGrid()->currentSourceRow();
    if (row < 0)
        return;
    // A line with nothing to come back is returned as it is.
    guarded([&] { doc_->CloseIfNothingToReturn(orders_->detailModel()->value(row, QStringLiteral("id")).toInt()); });
}

int TfrmINVSCIN::btn_outScClick()
{
    const int row = orders_->currentRow();
    const int order = row < 0 ? 0 : orders_->keyOfRow(row).toInt();
    const int lineRow = orders_->detailGrid()->currentSourceRow();
    const int line = lineRow < 0 ? 0 : orders_->detailModel()->value(lineRow, QStringLiteral("id")).toInt();
    // The return shown is left first: what was typed into it is saved after asking, or it stays
    // shown and nothing is generated.
    if (line > 0 && !leaveShown(*page_))
        return int(ScMaterialReturn::Generated::Refused);
    ScMaterialReturn::Generated result = ScMaterialReturn::Generated::Refused;
    // ran tells a failure from a refusal: false means guarded() stopped an error, while a refusal
    // still counts as run and is found in result.
    const bool ran = guarded([&] { result = doc_->Generate(order, line); });
    followCloseRule();
    // What counts is whether a return is open now, not the result code. Without one the orders are
    // read again, to show the state the run left; after a failure the current page stays as it is.
    if (ran && doc_->HasDocument()) {
        page_->showReturn();
        showPage(page_);
    } else if (ran) {
        orders_->readAgain();
    }
    return int(result);
}

// Registers how to build the two windows; neither is created until its factory is called. The keys
// are the same strings the windows pass to RecountWorkNum() when they close.
void RegisterStopForms(FormRegistry& registry)
{
    registry.Register(QStringLiteral("POSTOPSC"),
                      FormOf(QStringLiteral("TfrmPOSTOPSC"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPOSTOPSC(dm, parent); }));
    registry.Register(QStringLiteral("INVSCIN"),
                      FormOf(QStringLiteral("TfrmINVSCIN"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmINVSCIN(dm, parent); }));
}

} // namespace tarn::purchasing
