/*
 * Sets up a given list form for sales orders in one customs state: first the text filter, then the
 * visible columns, then the query that feeds them.
 */
#include "customs/CustomsLists.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/ListForm.h"

namespace tarn::customs {

void ListExportOrders(ui::ListForm& list, const QString& state)
{
    using ui::GridColumn;
    list.filterBar()->setTextFields({QStringLiteral("ORDER_CODE"), QStringLiteral("CUSTOMER_NAME")}, QStringLiteral("订单号/客户"));
    list.setColumns({GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单号")),
                     GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                     GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                     GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
                     GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
                     GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    // The state is bound to the placeholder, not built into the text. ID is selected though no
    // column shows it, because it is named as the key field; a new column needs its field in this
    // SELECT too.
    list.setListQuery(QStringLiteral("SELECT ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, SalesAgentName, PURCHASE_ORDER_CODE, "
                                     "COMMENT FROM OM_So_Headers WHERE cstState = ?"),
                      {state}, QStringLiteral("ID"));
}

} // namespace tarn::customs
