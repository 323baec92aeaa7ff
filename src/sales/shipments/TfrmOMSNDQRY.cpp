/*
 * Finds sales stock lines by one searched column and connects two windows: others can jump in on a
 * stock document code, and the current line can jump out to its sales order. Both jumps follow the
 * same path: open the window by its menu code, fetch its instance, choose the column, set the
 * text, run the search. The column comes before the search because btnFindClick builds its
 * statement from column_ and the text box.
 */
#include "sales/shipments/TfrmOMSNDQRY.h"
#include "platform/ui/FilterBar.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "sales/shipments/TShipmentQueries.h"
#include "sales/shipments/TfrmOMORDSNDQry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace tarn::sales {

namespace {

using ui::GridColumn;

QList<GridColumn> FoundStockLineColumns()
{
    return {GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("销售订单号")),
            GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
            GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("发货数量")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"))};
}

} // namespace

TfrmOMSNDQRY::TfrmOMSNDQRY(TdmUpdata& dm, QWidget* parent) : TShipmentListForm(dm, parent)
{
    setObjectName(QStringLiteral("frmOMSNDQRY"));
    setWindowTitle(QStringLiteral("销售出库明细查询"));
    edtcode = searchBox(column_, QStringLiteral("edtcode"), QStringLiteral("btnFind"), [this] { btnFindClick(); });

    setColumns(FoundStockLineColumns());
    grid()->setObjectName(QStringLiteral("Grid1"));
    onTitleClick(grid(), FoundStockLineColumns(), [this](const QString& field) { gridTitleClick(field); });
    // The action is offered in the grid's context menu and the button below repeats it. Only the
    // button states that it needs a row, so N1Click tests for one itself.
    N1 = new QAction(QStringLiteral("查询销售订单"), this);
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid()->addAction(N1);
    addButton(QStringLiteral("btnOrder"), QStringLiteral("查询销售订单"), [this] { N1Click(); }, {.needsRow = true});
    gridTitleClick(column_);
    // Names the stock document code, the column that column_ starts with. It follows
    // gridTitleClick, so this caption is the one standing when the window opens.
    filterBar()->setTextCaption(QStringLiteral("出库单号："));
    resize(1100, 600);
}

bool TfrmOMSNDQRY::ShowStockDocument(TdmUpdata& dm, const QString& docCode)
{
    if (!dm.Shell().OpenFunction(QString::fromLatin1(MenuCode)))
        return false;
    // qobject_cast gives null both for a missing instance and for a form of another class, so the
    // one test below covers both.
    auto* form = qobject_cast<TfrmOMSNDQRY*>(dm.Shell().FormInstance(QString::fromLatin1(ClassName)));
    if (!form)
        return false;
    form->findStockDocument(docCode);
    return true;
}

void TfrmOMSNDQRY::findStockDocument(const QString& docCode)
{
    // Selects the column first, so that a search the operator left on another column, such as the
    // customer, does not apply to the document code.
    gridTitleClick(QStringLiteral("INV_DOC_CODE"));
    edtcode->setText(docCode.trimmed());
    btnFindClick();
}

void TfrmOMSNDQRY::gridTitleClick(const QString& column)
{
    const SearchLabel label = StockLineSearchOf(column);
    // The mapped column is kept, not the clicked one, because StockLinesFound builds its condition
    // on it.
    column_ = label.column;
    showSearch(label, edtcode, QStringLiteral("inv_material_transactions_main"));
}

void TfrmOMSNDQRY::btnFindClick()
{
    if (edtcode->text().isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG09")));
        return;
    }
    // The key is the id of the stock line, not of its document, so several lines of one document
    // stay separate rows.
    setStatement(StockLinesFound(column_, edtcode->text()), QStringLiteral("id"));
    runQuery();
}

bool TfrmOMSNDQRY::N1Click()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    // Read before the other window opens. The trimming matters because the search looks for
    // contained text, and padding around the code would have to match too. For the same reason a
    // code such as SO12 also lists SO123.
    const QString orderCode = valueOfRow(row, QStringLiteral("OPERATE_DOC_CODE")).toString().trimmed();
    const QString className = QString::fromLatin1(TfrmOMORDSNDQry::ClassName);
    if (!dm_.Shell().OpenFunction(QString::fromLatin1(TfrmOMORDSNDQry::MenuCode)))
        return false;
    auto* orders = qobject_cast<TfrmOMORDSNDQry*>(dm_.Shell().FormInstance(className));
    if (!orders)
        return false;
    // The jump searches by order code, whatever column the orders' window had.
    orders->gridOrderTitleClick(QStringLiteral("ORDER_CODE"));
    orders->edtcode->setText(orderCode);
    orders->btnFindClick();
    // True means that the orders' window was reached and searched, not that it found an order.
    // With a blank code that window shows its own message and the result is still true.
    return true;
}

} // namespace tarn::sales
