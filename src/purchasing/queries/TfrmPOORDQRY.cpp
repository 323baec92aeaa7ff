/*
 * Finds orders of one kind by a single search text and shows them in three linked grids: orders,
 * the lines of an order, and the receipts of a line. The column to search is held in search_, and
 * a click on an order grid header changes it through Grid1TitleButtonClick, along with the label
 * beside the box. btnFindClick then combines kind, column and text into the statement.
 * FindOrderCode goes through the same steps for other windows, starting from an order code.
 */
#include "purchasing/queries/TfrmPOORDQRY.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::purchasing {

TfrmPOORDQRY::TfrmPOORDQRY(TdmUpdata& dm, QWidget* parent) : TfrmPOORDQRY(dm, OrderKind::Purchase, parent) {}

// The kind is fixed here: it goes into the line and receipt selects once, below, and into the
// order statement at each search.
TfrmPOORDQRY::TfrmPOORDQRY(TdmUpdata& dm, OrderKind kind, QWidget* parent)
    : sales::TQueryListForm(FormContextOf(dm), parent), dm_(dm), kind_(kind)
{
    const bool po = kind == OrderKind::Purchase;
    setObjectName(po ? QStringLiteral("frmPOORDQRY") : QStringLiteral("frmSCORDQRY"));
    setWindowTitle(po ? QStringLiteral("采购订单查询") : QStringLiteral("外协订单查询"));
    resize(1100, 700);
    // The label and the box share one widget because the caption has to change with the searched
    // column, so the form keeps its own lblName instead of a caption held by the filter bar.
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    lblName = new QLabel(QStringLiteral("采购单号："), box);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtCode = new QLineEdit(box);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(100); // the widest searched column, the vendor name
    edtCode->setMinimumWidth(180);
    row->addWidget(lblName);
    row->addWidget(edtCode);
    filterBar()->addInput(QString(), box);
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnFind"));
    filterBar()->queryButton()->setText(QStringLiteral("查询"));
    // Clears the signal's earlier connections to this form, leaving btnFindClick, with its check
    // for a text, to answer the button.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmPOORDQRY::btnFindClick);
    connect(edtCode, &QLineEdit::returnPressed, this, &TfrmPOORDQRY::btnFindClick);

    const QList<ui::GridColumn> orders = {ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                                          ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                                          ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                                          ui::GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态")),
                                          ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("创建日期")),
                                          ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))};
    // Kept in the order of the columns, so that a header section number can be turned into a field
    // name. Reordering the list above keeps the two in step, as both follow it.
    for (const ui::GridColumn& column : orders)
        fields_ << column.field;
    setColumns(orders);
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // sectionClicked gives the logical index, which stays the same when columns are moved. Section
    // 2 is VENDOR_NAME; an index beyond the list would give an empty name rather than fail.
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { Grid1TitleButtonClick(fields_.value(section)); });
    setDetail({ui::GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
               ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("ITEM_DESCRIPTION"), QStringLiteral("描述")),
               ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
               ui::GridColumn::dateTime(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
               ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
               ui::GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量")),
               ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给供应商的说明")),
               ui::GridColumn::text(QStringLiteral("PR_CODE"), QStringLiteral("计划号")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("供应商物料名称"))},
              OrderLinesSelect(kind), QStringLiteral("ID"));
    Grid4 = detailGrid();
    Grid4->setObjectName(QStringLiteral("Grid4"));
    setSubDetail({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                  ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                  ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("接收数量")),
                  ui::GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量")),
                  ui::GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位")),
                  ui::GridColumn::number(QStringLiteral("QTY_INV_AFFIRM"), QStringLiteral("结算数量")),
                  ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")),
                  ui::GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("入库人"), false, true),
                  ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                  ui::GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("换算率"))},
                 LineReceiptsSelect(kind), QStringLiteral("ID"), {QStringLiteral("ID")});
    Grid8 = subDetailGrid();
    Grid8->setObjectName(QStringLiteral("Grid8"));
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), [this] { close(); });
}

// Search column and label change together, so that the caption tells what the next search will
// match. No query runs here; the orders listed stay until btnFindClick.
void TfrmPOORDQRY::Grid1TitleButtonClick(const QString& field)
{
    const SearchLabel chosen = OrderSearchOf(field);
    search_ = chosen.column;
    lblName->setText(dm_.GetMsg(chosen.section, chosen.key));
}

bool TfrmPOORDQRY::btnFindClick()
{
    if (edtCode->text().trimmed().isEmpty()) {
        // This warning is filed under a section other than the window's own name, so a change to
        // it there shows here as well.
        dm_.ShowMsg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG08"));
        return false;
    }
    setStatement(OrdersFound(kind_, search_, edtCode->text()), QStringLiteral("ID"));
    runQuery();
    return true;
}

// The column is set first: if the operator had last clicked VENDOR_NAME, P0012 would otherwise be
// looked for among vendor names. The search stays on the order code afterwards. A blank code ends
// in btnFindClick's warning, with the old list kept.
void TfrmPOORDQRY::FindOrderCode(const QString& code)
{
    Grid1TitleButtonClick(QStringLiteral("PO_CODE"));
    edtCode->setText(code.trimmed());
    btnFindClick();
}

// Passes on the subcontract kind; callers can hold the window as a TfrmPOORDQRY and use
// FindOrderCode unchanged.
TfrmSCORDQRY::TfrmSCORDQRY(TdmUpdata& dm, QWidget* parent) : TfrmPOORDQRY(dm, OrderKind::Subcontract, parent) {}

} // namespace tarn::purchasing
