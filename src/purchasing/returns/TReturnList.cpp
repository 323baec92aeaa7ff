/*
 * Shared list of purchase returns in one state, with the lines of the current return and the
 * picture of the current line's item below it. The constructor sets up columns, queries and common
 * buttons but loads nothing; the derived form adds its own buttons and then calls runQuery. Ticks
 * live in the window and are read through ticked(), and after a successful move the derived form
 * calls afterMove. Closing the form recounts the work number it was opened with.
 */
#include "purchasing/returns/TReturnList.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PictureBox.h"
#include "purchasing/returns/ReturnLinePicture.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QTimer>

namespace tarn::purchasing {

TReturnList::TReturnList(TdmUpdata& dm, const QString& state, const QString& recount, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), recount_(recount)
{
    filterBar()->hide();
    using ui::GridColumn;
    setColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("选择"), true),
                GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单")),
                GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                GridColumn::date(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("退货日期")),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    // opState is no stored column: the query yields it empty for every row, so each reload starts
    // with nothing ticked. The state is bound as the parameter, and ID is the key that ticked()
    // returns.
    setListQuery(QStringLiteral("SELECT ID, OPERATE_DOC_CODE, VENDOR_CODE, vendor_name, DOC_CREATED_DATE, COMMENT, "
                                "CAST('' AS VARCHAR(1)) AS opState FROM inv_material_transactions_main "
                                "WHERE Transaction_type = 'O' AND OPERATE_TYPE = 'PO' AND CUR_STATE = ?"),
                 {state}, QStringLiteral("ID"));
    setEditable(QStringLiteral("opState"), ui::ListWrite::InWindow);
    // ITEM_ID and id are selected without a column of their own: the picture page reads the first,
    // and the second is the row key.
    setDetail({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("已接收")),
               GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("退货量")),
               GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
               GridColumn::number(QStringLiteral("intransLineID"), QStringLiteral("批次"), false, true),
               GridColumn::number(QStringLiteral("QTY_DEPT_AFFIRM"), QStringLiteral("退货数量")),
               GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT"), QStringLiteral("退货单价")),
               GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))},
              QStringLiteral("SELECT id, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, UNIT_OF_ISSUE, QTY_NEEDED, Trans_QUANTITY, "
                             "WAREHOUSE_AREA_LOCATION_CODE, intransLineID, QTY_DEPT_AFFIRM, Price_Of_Unit_DEPT, COMMENT "
                             "FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
              QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid5"));
    // The picture of the current line's item.
    auto* image = new ui::PictureBox(this);
    image->setObjectName(QStringLiteral("ImageItem"));
    image->setStretch(true);
    // A negative line means there is no current one; it becomes item 0, which clears the picture.
    addPage(image, QStringLiteral("物料图片"), [this, image](int line) {
        ShowItemPicture(dm_, *image, line < 0 ? 0 : detailRows()->value(line, QStringLiteral("ITEM_ID")).toInt());
    });
    setPagesFollowDetail(true);
    addButton(QStringLiteral("SpeedButton1"), QStringLiteral("全选"), [this] { tickAll(true); });
    addButton(QStringLiteral("SpeedButton2"), QStringLiteral("全不选"), [this] { tickAll(false); });
    addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { btnOutClick(); });
}

QVariantList TReturnList::ticked() const
{
    return keysTickedInWindow(QStringLiteral("opState"));
}

void TReturnList::tickAll(bool on)
{
    tickAllInWindow(QStringLiteral("opState"), on);
}

// Exports the lines of the return currently selected, not the list of returns and not the ticked
// ones.
void TReturnList::btnOutClick()
{
    dm_.Shell().ShowExportDialog(*detailRows(), QStringLiteral("入库位置及批号"));
}

// The base class decides first whether the form may close, since it can still ignore the event.
// Only an accepted close triggers the recount, so a form that stays open does not cause one.
void TReturnList::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(recount_); });
}

// Moved returns no longer match the state in the query, so the reload drops them. With three
// listed and two moved, one remains and the form stays open; once none remain it closes, which
// also runs the recount in closeEvent. The close waits for the event loop so that the button
// handler calling this can finish first, and with `this` as context the timer does nothing if the
// form is destroyed before then.
void TReturnList::afterMove()
{
    runQuery();
    if (rowCount() == 0)
        QTimer::singleShot(0, this, [this] { close(); });
}

} // namespace tarn::purchasing
