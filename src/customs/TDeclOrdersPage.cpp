/*
 * Lists the orders of one direction that wait for declarations, with the lines of the current
 * order beneath. The direction is settled in the constructor, which sets up either the sales order
 * or the purchase order tables; after that the list form does the reading. The page does not run
 * its query itself: its owner adds the buttons, calls runQuery and asks currentOrder for the key
 * to work on.
 */
#include "customs/TDeclOrdersPage.h"
#include "customs/CustomsLists.h"
#include "customs/DeclarationFromOrder.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"

namespace tarn::customs {

TDeclOrdersPage::TDeclOrdersPage(TdmUpdata&, const OrderSource& source, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent)
{
    using ui::GridColumn;
    setObjectName(QStringLiteral("TDeclOrdersPage"));
    setWindowTitle(QStringLiteral("订单导航"));
    // The same test as on the declaration page: "O" is export, anything else is import, so both
    // pages of a window agree on the direction.
    const bool exportForm = source.customType == QLatin1String("O");
    if (exportForm) {
        // The state is passed in because the registration window uses the same list for orders in
        // another state.
        ListExportOrders(*this, QString::fromLatin1(DeclarationFromOrder::OrderState));
        // The placeholder in the detail query stands for the key of the current order, so the key
        // column of the list must hold what OM_So_Lines.HEADER_ID refers to.
        setDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                   GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                   GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                   GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
                   GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
                   GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
                   GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("交货日期")),
                   GridColumn::number(QStringLiteral("CostomQty"), QStringLiteral("已报关数量"))},
                  QStringLiteral("SELECT ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, UNIT_PRICE, ORDER_QUANTITY, "
                                 "SHIPPED_QUANTITY, REQUESTED_DATE_CUR, CostomQty FROM OM_So_Lines WHERE HEADER_ID = ?"),
                  QStringLiteral("ID"));
    } else {
        // The filter's text fields are columns of the import list query; renaming one there means
        // renaming it here.
        filterBar()->setTextFields({QStringLiteral("PO_CODE"), QStringLiteral("VENDOR_NAME")}, QStringLiteral("订单号/供应商"));
        setColumns({GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单号")),
                    GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                    GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                    GridColumn::text(QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("供应商订单号")),
                    GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))});
        // The column is selected as ID because that is the key name given to the list; keyOfRow,
        // and with it currentOrder, depends on the two matching. The state is written into the
        // text, so the query takes no parameters.
        setListQuery(QStringLiteral("SELECT id AS ID, PO_CODE, VENDOR_CODE, VENDOR_NAME, VENDOR_ORDER_NUM, COMMENTS "
                                    "FROM PO_HEADERS_ALL WHERE cstState = '1'"),
                     {}, QStringLiteral("ID"));
        // The lines are keyed the same way, by id under the name ID, and show QUANTITY_COMMITTED
        // beside CostomQty, so ordered and declared quantities can be compared line by line.
        setDetail({GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
                   GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                   GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                   GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
                   GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
                   GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("下单数量")),
                   GridColumn::number(QStringLiteral("CostomQty"), QStringLiteral("已生成报关数量"))},
                  QStringLiteral("SELECT id AS ID, LINE_NUM, ITEM_CODE, ITEM_NAME, UNIT_PRICE, POR_RECEIVE_DATE, "
                                 "QUANTITY_COMMITTED, CostomQty FROM PO_LINE_ALL WHERE HEADER_ID = ?"),
                  QStringLiteral("ID"));
    }
}

TDeclOrdersPage::~TDeclOrdersPage() = default;

// Gives a null variant when no row is current. Callers have to allow for that: closing an order,
// for example, tests isNull before it asks the operator.
QVariant TDeclOrdersPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : keyOfRow(row);
}

} // namespace tarn::customs
