#include "purchasing/subcontract/stop/TfrmPOSTOPSC.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/subcontract/stop/ScStop.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QDoubleValidator>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace tarn::purchasing {

using ui::GridColumn;

TfrmPOSTOPSC::TfrmPOSTOPSC(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), stop_(std::make_unique<ScStop>(dm))
{
    setObjectName(QStringLiteral("TfrmPOSTOPSC"));
    setWindowTitle(QStringLiteral("外协终止与退料"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid5"));
    setColumns({GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("外协订单")),
                GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协商编码")),
                GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("外协商名称")),
                GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("下单时间")),
                GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))});
    setListQuery(ScStop::Orders(), {}, QStringLiteral("id"));
    setDetail({GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
               GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")),
               GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")),
               GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("计划数量")),
               GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量")),
               GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("技术要求")),
               GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态"))},
              ScStop::Lines(), QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid2"));
    // The order shown: its material rows without a return quantity get one first.
    setBeforeDetailRead([this](const QVariant& order) { stop_->FillNdBackOfOrder(order.toInt()); });
    setSubDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                  GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                  GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                  GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                  GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已领")),
                  GridColumn::number(QStringLiteral("QTY_used"), QStringLiteral("已消耗")),
                  GridColumn::number(QStringLiteral("QTY_NdBack"), QStringLiteral("需要退回")),
                  GridColumn::number(QStringLiteral("QTY_UsedInworkAdd"), QStringLiteral("正常损耗")),
                  GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料数量")),
                  GridColumn::text(QStringLiteral("LastOpName"), QStringLiteral("最后操作人"))},
                 ScStop::MaterialRows(), QStringLiteral("id"), {QStringLiteral("id")});
    subDetailGrid()->setObjectName(QStringLiteral("Grid3"));

    loss_ = new QLineEdit;
    loss_->setObjectName(QStringLiteral("wwDBEdit1"));
    loss_->setValidator(new QDoubleValidator(0, 1e12, 6, loss_));
    loss_->setMaxLength(20);
    loss_->setReadOnly(!rights().canEdit);
    addInput(QStringLiteral("正常损耗："), loss_);
    connect(loss_, &QLineEdit::editingFinished, this, [this] { wwDBEdit1Exit(); });
    connect(subDetailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { materialRowChanged(); });
    connect(subDetailModel(), &QAbstractItemModel::modelReset, this, [this] { materialRowChanged(); });

    addButton(QStringLiteral("btn_Ok"), QStringLiteral("转相关处理"), [this] { btn_OkClick(); },
              {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("btn_over"), QStringLiteral("返回"), [this] { close(); });
    runQuery();
}

TfrmPOSTOPSC::~TfrmPOSTOPSC() = default;

void TfrmPOSTOPSC::materialRowChanged()
{
    const int row = subDetailGrid()->currentSourceRow();
    loss_->setText(row < 0 ? QString()
                           : QString::number(subDetailModel()->value(row, QStringLiteral("QTY_UsedInworkAdd")).toDouble(), 'g', 12));
    loss_->setEnabled(row >= 0);
}

bool TfrmPOSTOPSC::wwDBEdit1Exit()
{
    const int row = subDetailGrid()->currentSourceRow();
    if (row < 0 || !rights().canEdit)
        return false;
    const QVariant id = subDetailModel()->value(row, QStringLiteral("id"));
    bool ok = false;
    const double loss = loss_->text().trimmed().toDouble(&ok);
    if (!ok || loss == subDetailModel()->value(row, QStringLiteral("QTY_UsedInworkAdd")).toDouble())
        return false;
    bool taken = false;
    guarded([&] { taken = stop_->SetLoss(id.toInt(), loss); });
    subDetailModel()->refresh();
    const int again = subDetailModel()->rowOfKey(id);
    if (again >= 0)
        subDetailGrid()->setCurrentSourceRow(again);
    materialRowChanged();
    return taken;
}

bool TfrmPOSTOPSC::btn_OkClick()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    bool done = false;
    if (!guarded([&] { done = stop_->HandOver(keyOfRow(row).toInt()); }))
        return false;
    if (done)
        readAgain();
    return done;
}

void TfrmPOSTOPSC::closeEvent(QCloseEvent* event)
{
    ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QStringLiteral("POSTOPSC")); });
}

} // namespace tarn::purchasing
