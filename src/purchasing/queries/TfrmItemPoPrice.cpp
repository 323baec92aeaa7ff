/*
 * Answers one item search with two lists: negotiated vendor prices in Grid2 and the prices of
 * actual orders in Grid1. BitBtn2Click is the path to both, whether it starts from the button, the
 * Return key or ShowItemPrices. It reads the item and month boxes plus OrderKind, sets a statement
 * for each list and then runs the query once. OrderKind has no control on the window, so it starts
 * as PO and follows ShowItemPrices.
 */
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "purchasing/queries/PurchaseQueries.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace tarn::purchasing {

TfrmItemPoPrice::TfrmItemPoPrice(TdmUpdata& dm, QWidget* parent) : sales::TQueryListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmItemPoPrice"));
    setWindowTitle(QStringLiteral("采购价格查询"));
    resize(1100, 640);
    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    edtInput->setMaxLength(30); // an item code
    filterBar()->addInput(QStringLiteral("项目编码"), edtInput);
    edtMonth = new QSpinBox(this);
    edtMonth->setObjectName(QStringLiteral("edtMonth"));
    // Bounds what can be typed, so the query gets 0 to 240 months, twenty years at the most.
    edtMonth->setRange(0, 240);
    edtMonth->setValue(6);
    edtMonth->setToolTip(QStringLiteral("几个月内的采购订单"));
    filterBar()->addInput(QStringLiteral("月数"), edtMonth);
    filterBar()->queryButton()->setObjectName(QStringLiteral("BitBtn2"));
    filterBar()->queryButton()->setText(QStringLiteral("查询采购单价"));
    // Removes earlier connections from this signal to the form, so that a press of the button has
    // to pass BitBtn2Click's check for an item.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmItemPoPrice::BitBtn2Click);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmItemPoPrice::BitBtn2Click);
    printButton()->hide();

    setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
                ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                ui::GridColumn::text(QStringLiteral("Vendor_code"), QStringLiteral("供应商编码")),
                ui::GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                ui::GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("供应商单位")),
                ui::GridColumn::number(QStringLiteral("Ven_Item_PRICE_Notax"), QStringLiteral("不含税单价")),
                ui::GridColumn::number(QStringLiteral("Ven_Item_PRICE"), QStringLiteral("含税单价")),
                ui::GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("单位换算率")),
                ui::GridColumn::number(QStringLiteral("ALLOT_proportion"), QStringLiteral("分配%")),
                ui::GridColumn::number(QStringLiteral("LOT_NUM1"), QStringLiteral("批量1")),
                ui::GridColumn::number(QStringLiteral("PRICE1"), QStringLiteral("价格1")),
                ui::GridColumn::number(QStringLiteral("PRICE1_tax"), QStringLiteral("含税价格1")),
                ui::GridColumn::number(QStringLiteral("SAFETY_TIME"), QStringLiteral("安全时间")),
                ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))});
    Grid2 = grid();
    Grid2->setObjectName(QStringLiteral("Grid2"));
    // The first title names the page already holding Grid2, the second the page added for Grid1.
    Grid1 = addResultPage(QStringLiteral("供应商谈判价格"), QStringLiteral("实际采购价格"),
                          {ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                           ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
                           ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                           ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("不含税单价")),
                           ui::GridColumn::number(QStringLiteral("UNIT_PRICE_TAX"), QStringLiteral("含税单价")),
                           ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
                           ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                           ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                           ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                           ui::GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("供应商单位")),
                           ui::GridColumn::number(QStringLiteral("Ven_Unit_Qty"), QStringLiteral("供应商单位数量")),
                           ui::GridColumn::number(QStringLiteral("Ven_Unit_PRICE_Notax"), QStringLiteral("供应商单位不含税价")),
                           ui::GridColumn::number(QStringLiteral("Ven_Unit_PRICE"), QStringLiteral("供应商单位含税价")),
                           ui::GridColumn::dateTime(QStringLiteral("FIRM_DATE"), QStringLiteral("确认日期"))});
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
}

// Text of blanks alone counts as empty. The check comes before either statement is touched, so a
// refused search leaves the earlier ones in place.
bool TfrmItemPoPrice::BitBtn2Click()
{
    const QString item = edtInput->text().trimmed();
    if (item.isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmItemPoPrice"), QStringLiteral("MSG01"));
        return false;
    }
    // Both statements are set before runQuery; otherwise one list could show the new item beside
    // the other's previous one.
    setStatement(NegotiatedPrices(item), QStringLiteral("RN"));
    // The kind and the months shape this list alone; the negotiated prices are looked up by item.
    const QueryStatement actual = ActualPrices(OrderKindOf(OrderKind), item, edtMonth->value(), dm_.Today().date());
    setResultQuery(actual.select, actual.values, QStringLiteral("RN"));
    runQuery();
    return true;
}

// OrderKind stays as set here, so later searches from the button keep to the same kind, and the
// month box is left as the operator had it. With "A100 " and SC, the box shows A100 and Grid1
// turns to subcontract orders. A blank code ends in BitBtn2Click's message.
void TfrmItemPoPrice::ShowItemPrices(const QString& itemCode, const QString& kind)
{
    // The member OrderKind hides the enum of the same name inside this class, hence the qualified
    // purchasing::OrderKind. The member is given PO or SC here, whatever spelling the caller used.
    OrderKind = OrderKindOf(kind) == purchasing::OrderKind::Purchase ? QStringLiteral("PO") : QStringLiteral("SC");
    edtInput->setText(itemCode.trimmed());
    BitBtn2Click();
}

} // namespace tarn::purchasing
