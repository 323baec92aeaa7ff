// The statements of the shipment, punctuality and closed-order queries, and the two state
// changes of closed orders. Every text and date the operator gives is bound; a searched column
// comes only from the title map of its window. Plain functions, so that the tests and the
// benchmark run them without a window.
#pragma once
#include "sales/queries/TOrderQueries.h"
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <optional>

namespace tarn::db {
class Connection;
class Dialect;
}

namespace tarn::sales {

// --- Orders and their stock lines (OMORDSNDQRY) ------------------------------------------------
// The column a title click of the order grid searches, and its label (NamePy when blank).
SearchLabel ShippedOrderSearchOf(const QString& clickedColumn);
// Every sales order (no state or date condition) whose chosen column contains the text, with
// its customer's NamePy; key ID. A blank text finds nothing (the window says MSG08 first).
QueryStatement ShippedOrders(const QString& column, const QString& text);
// The lines of an order ('?': the order).
QueryStatement ShippedOrderLines();
// The sales stock lines of an order line, deliveries and return documents ('?': the line).
QueryStatement StockLinesOfOrderLine();

// --- Sales stock lines (OMSNDQRY) ---------------------------------------------------------------
SearchLabel StockLineSearchOf(const QString& clickedColumn);
// The sales stock lines whose chosen column contains the text; key id (of the line).
QueryStatement StockLinesFound(const QString& column, const QString& text);

// --- Settlement (SOSENDQRY) ---------------------------------------------------------------------
// The period runs from after the start of `from`'s day to the end of `to`'s day.
struct SettlementPeriod {
    QDate from;
    QDate to;
};
// Per customer with delivery documents not in '8': the unsettled quantity and money of the
// period (qty, money; null without deliveries in it) and over all such documents (qtyall,
// moneyall), with the customer's credit; key RN (by customer code).
QueryStatement SettlementTotals(const SettlementPeriod& period);
// Per order line delivered in the period (of one customer unless blank): delivered, confirmed
// and its money, with the line's price, open (notSdQty) and returned quantity taken once per
// line; ordered by customer, customer order, item code and 规格.
QueryStatement SettlementDetails(const SettlementPeriod& period, const QString& customerCode);

// --- Delivery completeness (SOSNDQRY) -----------------------------------------------------------
// Order lines due strictly between the two moments, of customers of one class (all when blank).
struct CompletenessWindow {
    QDateTime from;
    QDateTime to;
    QString customerClass;   // ImportantLevel: A, B, C
};
// Per item (key RN, by item code; INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME): Qty_T, Qty_All,
// Num_V, Mny_T, Mny_A, Mny_V over the order lines due in the window that have a delivery
// line, counted once per order line; rates in percent rounded to 2 decimals (null without a
// denominator). A line whose requested day is a text an older version kept lies in no window.
QueryStatement CompletenessByItem(const db::Dialect& dialect, const CompletenessWindow& window);
// The delivery lines of one item's order lines due in the window, every customer class.
QueryStatement CompletenessDetails(const db::Dialect& dialect, const CompletenessWindow& window, qint64 itemId);
// The footer: the rate of two sums, in percent to 2 decimals, only with a denominator above 0.
std::optional<double> CompletenessRate(double delivered, double ordered);

// --- Closed orders (ORDCLSQRY) ------------------------------------------------------------------
// The column a title click of either order grid searches, and its label (section frmFi_Option).
SearchLabel ClosedOrderSearchOf(const QString& clickedColumn);
// The item column a title click of the first line grid searches (frmOM_OrderOutPut_New).
SearchLabel ClosedItemSearchOf(const QString& clickedColumn);
struct ClosedOrderFilter {
    QDate from;   // DATE_ORDERED from the start of this day
    QDate to;     // to the end of this one
    QString column = QStringLiteral("PURCHASE_ORDER_CODE");
    QString text;
};
// Standard orders in 6, 7, 8 or 9 ordered in the period with a line not shipped whole; key ID.
// An order day an older version kept as a text lies in no period, here and below.
QueryStatement ClosedUndeliveredOrders(const db::Dialect& dialect, const ClosedOrderFilter& filter);
// Their lines ('?': the order) not shipped beyond the order.
QueryStatement ClosedUndeliveredLines();
// Standard orders in 6, 7 or 8 ordered in the period; key ID.
QueryStatement ClosedOrders(const db::Dialect& dialect, const ClosedOrderFilter& filter);
// Every line of an order ('?').
QueryStatement ClosedOrderLines();
// The orders among `orders` with a line (not shipped beyond the order) whose item column, in
// upper case, contains the text in upper case.
QSet<qint64> ClosedOrdersWithItem(db::Connection& conn, const QVariantList& orders, const QString& itemColumn,
                                  const QString& text);

class TClosedOrders {
public:
    explicit TClosedOrders(db::Connection& conn) : conn_(conn) {}
    // "恢复执行！": the order back to entry ('REEDIT'), only while it is still in `shownState`;
    // false when it moved meanwhile.
    bool Resume(qint64 order, const QString& shownState);
    // One of the order's lines has goods back and, with them, something left to deliver.
    bool HasGoodsToDeliverAgain(qint64 order);
    // "（退货后）重新送货": the order released to the warehouse ('5') again, only while it is
    // still in `shownState` and has goods to deliver again; false otherwise.
    bool DeliverAgain(qint64 order, const QString& shownState);

private:
    db::Connection& conn_;
};

} // namespace tarn::sales
