/*
 * Lets purchasing settle the material of stopped subcontract orders before the warehouse takes
 * over. Showing an order first fills in its missing return quantities through ScStop, then its
 * lines and material rows are read. The normal loss is the one value edited, and it reaches the
 * database through the same ScStop object, registered as the editor of the material rows. Handing
 * over removes the order from the list, and an accepted close recounts the work counter.
 */
#include "purchasing/subcontract/stop/TfrmPOSTOPSC.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "purchasing/subcontract/stop/ScStop.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>

namespace tarn::purchasing {

using ui::GridColumn;

// stop_ is created before the body runs, since the callbacks and the row editor set up below use
// it.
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
                  GridColumn::number(QStringLiteral("QTY_UsedInworkAdd"), QStringLiteral("正常损耗"), true),
                  GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料数量")),
                  GridColumn::text(QStringLiteral("LastOpName"), QStringLiteral("最后操作人"))},
                 ScStop::MaterialRows(), QStringLiteral("id"), {QStringLiteral("id")});
    subDetailGrid()->setObjectName(QStringLiteral("Grid3"));

    // The form keeps ownership; the list gets a bare pointer. An edited loss goes to
    // ScStop::writeValue() and by its rule sets the return quantity: with 100 sent, 10 extra and
    // 80 used, a loss of 5 leaves 25 to return and 30 leaves 0, while 31 would leave -1 and is not
    // taken.
    setSubDetailEdits(stop_.get());
    // This must stay the only editable column, as ScStop writes no other.
    setSubDetailEditable(QStringLiteral("QTY_UsedInworkAdd"));

    addButton(QStringLiteral("btn_Ok"), QStringLiteral("转相关处理"), [this] { btn_OkClick(); },
              {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("btn_over"), QStringLiteral("返回"), [this] { close(); });
    // The first read comes last, so that an order shown by it already finds the fill callback, the
    // columns and the editor in place.
    runQuery();
}

// Defined here because the header only declares ScStop, and unique_ptr needs the complete type to
// delete it.
TfrmPOSTOPSC::~TfrmPOSTOPSC() = default;

// Sets the loss through the model's setData(), so a call from code takes the same path as typing
// in the cell. A row outside the list returns false with nothing written.
bool TfrmPOSTOPSC::wwDBEdit1Exit(int subRow, double loss)
{
    ui::ListRowsModel* rows = subDetailRows();
    if (subRow < 0 || subRow >= rows->rowCount())
        return false;
    return rows->setData(rows->index(subRow, rows->columnOf(QStringLiteral("QTY_UsedInworkAdd"))), loss, Qt::EditRole);
}

// Returns false alike for no selection, a failure and a declined or refused hand-over; only a
// completed one returns true.
bool TfrmPOSTOPSC::btn_OkClick()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    bool done = false;
    if (!guarded([&] { done = stop_->HandOver(keyOfRow(row).toInt()); }))
        return false;
    // The list is read again only after success, when the order has left state '11' and so no
    // longer belongs here.
    if (done)
        readAgain();
    return done;
}

// The base class decides first whether the window may close; a refused close skips the recount.
// guarded() keeps a database error from leaving the event handler.
void TfrmPOSTOPSC::closeEvent(QCloseEvent* event)
{
    ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QStringLiteral("POSTOPSC")); });
}

} // namespace tarn::purchasing
