/*
 * Searches sales orders by one column at a time and follows the selection down two levels, to the
 * lines of the current order and then to the stock lines of the current order line. A title click
 * sets the column, and the query button builds the statement from that column and the text. Two
 * signals from the detail side, a changed row and a model reset, lead to showStockLines, which
 * refills stockRows and then refreshes the model over it. The column is shared state between the
 * clicks and the search, so it has to be set before the statement is built.
 */
#include "sales/shipments/TfrmOMORDSNDQry.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/shipments/TShipmentQueries.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn::sales {

namespace {

using ui::GridColumn;

// One list serves both the grid and its title clicks, so a new column here also becomes clickable;
// ShippedOrderSearchOf then decides which column such a click searches.
QList<GridColumn> ShippedOrderColumns()
{
    return {GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("名称助记")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期"))};
}

QList<GridColumn> ShippedLineColumns()
{
    return {GridColumn::number(QStringLiteral("LINE_NUMBER"), QStringLiteral("排列"), false, true),
            GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("不含税单价")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价")),
            GridColumn::number(QStringLiteral("ItemUnitCost"), QStringLiteral("制造成本")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量")),
            GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注")),
            GridColumn::number(QStringLiteral("SellerAddQty"), QStringLiteral("追加数量")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            GridColumn::number(QStringLiteral("refValue11"), QStringLiteral("参考值11")),
            GridColumn::number(QStringLiteral("refValue12"), QStringLiteral("参考值12")),
            GridColumn::number(QStringLiteral("refValue21"), QStringLiteral("参考值21")),
            GridColumn::number(QStringLiteral("refValue22"), QStringLiteral("参考值22")),
            GridColumn::number(QStringLiteral("refValue31"), QStringLiteral("参考值31")),
            GridColumn::number(QStringLiteral("refValue32"), QStringLiteral("参考值32")),
            GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目编码")),
            GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户项目名称")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划结束"))};
}

// These columns show stockRows, so the field names are those of the StockLinesOfOrderLine result.
QList<GridColumn> OrderStockLineColumns()
{
    return {GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("送货数量")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

} // namespace

TfrmOMORDSNDQry::TfrmOMORDSNDQry(TdmUpdata& dm, QWidget* parent) : TShipmentListForm(dm, parent)
{
    setObjectName(QStringLiteral("frmOMORDSNDQry"));
    setWindowTitle(QStringLiteral("订单发货查询"));
    // Created before anything else because gridOrderTitleClick, called at the end of the
    // constructor, passes edtcode on to showSearch.
    edtcode = searchBox(column_, QStringLiteral("edtcode"), QStringLiteral("btnFind"), [this] { btnFindClick(); });

    setColumns(ShippedOrderColumns());
    grid()->setObjectName(QStringLiteral("gridOrder"));
    onTitleClick(grid(), ShippedOrderColumns(), [this](const QString& field) { gridOrderTitleClick(field); });
    // Only the statement text is handed over. Its '?' stands for the order and is filled when an
    // order becomes current, so there are no values to pass here.
    const QueryStatement lines = ShippedOrderLines();
    setDetail(ShippedLineColumns(), lines.select, QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("gridLine"));

    auto* page = new QWidget(this);
    // The call stores the grid's model in stockModel_. showStockLines dereferences that pointer,
    // so the page must exist before the two connections below can fire.
    gridStock = pageGrid(page, QStringLiteral("gridStock"), stockRows, OrderStockLineColumns(), &stockModel_);
    addPage(page, QStringLiteral("出入库明细"), [](int) {});
    // A view gets a new selection model when another model is set on it, so this connection
    // belongs after setDetail and holds as long as the detail grid keeps its model.
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showStockLines(detailGrid()->currentSourceRow()); });
    // A selection model that is reset clears its current row without emitting currentRowChanged.
    // Without this second connection the stock lines of the previous order could stay on screen
    // after the lines are reloaded.
    connect(detailModel(), &QAbstractItemModel::modelReset, this, [this] { showStockLines(detailGrid()->currentSourceRow()); });
    // Goes through the click handler so that the label and the search box match the starting
    // column, NamePy, before the operator clicks a title.
    gridOrderTitleClick(column_);
    resize(1100, 680);
}

// Keeps the column ShippedOrderSearchOf answers with, which can differ from the clicked one.
// NamePy belongs to the customer, so the search box is tied to CONSUMER_Detail for it and to
// OM_So_Headers for the other columns.
void TfrmOMORDSNDQry::gridOrderTitleClick(const QString& column)
{
    const SearchLabel label = ShippedOrderSearchOf(column);
    column_ = label.column;
    showSearch(label, edtcode, column_ == QLatin1String("NamePy") ? QStringLiteral("CONSUMER_Detail") : QStringLiteral("OM_So_Headers"));
}

void TfrmOMORDSNDQry::btnFindClick()
{
    // Returning here leaves the earlier result in the grid, since neither the statement nor the
    // query is touched.
    if (edtcode->text().isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG08")));
        return;
    }
    setStatement(ShippedOrders(column_, edtcode->text()), QStringLiteral("ID"));
    runQuery();
}

void TfrmOMORDSNDQry::showStockLines(int detailRow)
{
    // The row can be -1 or past the end, for instance when an order has no lines. The range test
    // keeps the model from being asked for such a row, and the result is then an invalid QVariant.
    const QVariant line = detailRow >= 0 && detailRow < detailModel()->rowCount()
                              ? detailModel()->value(detailRow, QStringLiteral("id"))
                              : QVariant();
    // An invalid id is replaced by -1, so the query still runs, matches no line and empties
    // stockRows. Skipping the load instead would leave the rows of the line shown before.
    guarded([&] {
        stockRows.load(dm_.Data_01(), StockLinesOfOrderLine().select, {line.isValid() ? line : QVariant(-1)});
    });
    // Loading stockRows does not tell the grid's model, so the reload has to follow it. It stands
    // outside the guarded call and therefore also runs after a failed read.
    stockModel_->reload();
}

} // namespace tarn::sales
