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
    requests_->setColumns({GridColumn::text(QStringLiteral("DOC_CODE"), QStringLiteral("退库单号")),
                           GridColumn::text(QStringLiteral("ASKED_byName"), QStringLiteral("申请人")),
                           GridColumn::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核")),
                           GridColumn::text(QStringLiteral("APPROVE2NAME"), QStringLiteral("物控")),
                           GridColumn::text(QStringLiteral("APPROVE3NAME"), QStringLiteral("批准")),
                           GridColumn::text(QStringLiteral("OPERATORNAME"), QStringLiteral("仓管员")),
                           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("申请时间")),
                           GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("建立人")),
                           GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("退库说明"))});
    requests_->setListQuery(WipReturnReceipt::Requests(), {}, QStringLiteral("id"));
    requests_->setDetail({GridColumn::text(QStringLiteral("WIP_code"), QStringLiteral("任务令号")),
                          GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")),
                          GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")),
                          GridColumn::number(QStringLiteral("QTY_BACK_ASK"), QStringLiteral("计划")),
                          GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                          GridColumn::number(QStringLiteral("QTY_SCRAP_ACT"), QStringLiteral("接收")),
                          GridColumn::number(QStringLiteral("QTY_BACK_ACT"), QStringLiteral("实际接受"))},
                         WipReturnReceipt::ItemRows(), QStringLiteral("ID"));
    requests_->detailGrid()->setObjectName(QStringLiteral("Grid2"));
    requests_->setSubDetail({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                             GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                             GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                             GridColumn::number(QStringLiteral("QTY_NEED"), QStringLiteral("额定余料")),
                             GridColumn::number(QStringLiteral("QTY_BACK"), QStringLiteral("退库数量")),
                             GridColumn::number(QStringLiteral("QTY_USED_IN_WIP"), QStringLiteral("超额使用")),
                             GridColumn::number(QStringLiteral("QTY_SCRAP"), QStringLiteral("工废")),
                             GridColumn::number(QStringLiteral("QTY_SOURCE"), QStringLiteral("料废")),
                             GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))},
                            WipReturnReceipt::DetailRows(), QStringLiteral("ID"), {QStringLiteral("ID")});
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
    page_->setOnFinished([this](int result, bool) {
        followCloseRule();
        using S = WipReturnReceipt::Submitted;
        if (S(result) != S::Done && S(result) != S::Dropped)
            return;
        requests_->readAgain();
        showPage(requests_);
    });
    addPage(page_, QStringLiteral("入库处理"));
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
    delete page_;
    delete requests_;
}

void TfrmInvWipSubItemBK_in::followCloseRule()
{
    if (doc_->HasDocument())
        page_->holdClose();
    else
        page_->allowClose();
}

int TfrmInvWipSubItemBK_in::currentRequest() const
{
    const int row = requests_->currentRow();
    return row < 0 ? 0 : requests_->keyOfRow(row).toInt();
}

int TfrmInvWipSubItemBK_in::btn_outClick()
{
    const int request = currentRequest();
    WipReturnReceipt::Generated result = WipReturnReceipt::Generated::Refused;
    const bool ran = guarded([&] { result = doc_->Generate(request); });
    followCloseRule();
    if (ran && doc_->HasDocument()) {
        page_->showReceipt();
        showPage(page_);
    } else if (ran) {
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
