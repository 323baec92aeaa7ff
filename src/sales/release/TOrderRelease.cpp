/*
 * Holds the database work of releasing approved orders: quantities to ship, the credit check, the
 * release itself, closing by hand, the customer's order number and the finishing of overdue
 * orders. An order leaves state 4 for 5 on release, 9 on closing by hand and 6 when overdue, and
 * each of these updates tests state 4 itself, so a second attempt on the same order changes
 * nothing. CheckCredit judges by amounts stored in the order header, which RecomputeCredit writes,
 * so fresh figures need the recompute first.
 */
#include "sales/release/TOrderRelease.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

// Approved orders are changed only while they still are.
const QString ReleaseStillApproved = QStringLiteral(" WHERE ID = ? AND CURRENT_STATE = '4'");

// floor(expr): FLOOR on PostgreSQL; SQLite (without its math functions) truncates, one less
// for a negative value with a fraction.
QString FloorOf(const db::Dialect& dialect, const QString& expr)
{
    if (dialect.isPostgres())
        return QStringLiteral("FLOOR(%1)").arg(expr);
    // The comparison counts as 1 or 0 in SQLite. For -2.5 the cast gives -2 and -2.5 < -2 is 1, so
    // the result is -3; for 2.5 it is 2 - 0 = 2. The expression is pasted in three times, so it
    // must not contain a ? to bind.
    return QStringLiteral("(CAST(%1 AS INTEGER) - ((%1) < CAST(%1 AS INTEGER)))").arg(expr);
}

} // namespace

// Builds the SQL for what a line still has open, with NULL counted as 0. Ordered 100, shipped 60
// and cancelled 10 leave 30; with 5 returned and withReturns set it is 35. The prefix is an alias
// with its dot, or empty. The outer brackets let callers put the text into larger expressions.
QString SoLineOpenQty(const QString& prefix, bool withReturns)
{
    QString open = QStringLiteral("(COALESCE(%1ORDER_QUANTITY, 0) - COALESCE(%1SHIPPED_QUANTITY, 0) "
                                  "- COALESCE(%1CANCELLED_QUANTITY, 0)");
    if (withReturns)
        open += QStringLiteral(" + COALESCE(%1BACK_QUANTITY, 0)");
    // One arg call fills each %1 in the text, so it has to come after the returns are appended.
    return QString(open + QLatin1Char(')')).arg(prefix);
}

// Builds the query for the lines of one order with their open quantity and the quantity that can
// go out. The caller binds the order id to each ?: two of them, or four with lotsMadeForLine.
QString ReleaseLinesSelect(const db::Dialect& dialect, bool withReturns, bool lotsMadeForLine)
{
    // Stock and made-to-order lots are open quantity of the line without the returns.
    const QString open = SoLineOpenQty(QStringLiteral("l."), withReturns);
    const QString shippable = SoLineOpenQty(QStringLiteral("l."), false);
    const QString stock = QStringLiteral("COALESCE(s.STOCK_QTY, 0)");
    // The smaller of stock and open quantity: 50 in stock against 30 open gives 30, 20 in stock
    // gives 20.
    QString canOut = QStringLiteral("CASE WHEN %1 < %2 THEN %1 ELSE %2 END").arg(stock, shippable);
    QString madeJoin;
    if (lotsMadeForLine) {
        // For items with source type WIP or SC the general stock does not count, only the lots
        // made for this very line, and 0 when there are none.
        canOut = QStringLiteral("CASE WHEN TRIM(COALESCE(i.ITEM_SOURCE_TYPE, '')) IN ('WIP', 'SC') "
                                "THEN COALESCE(m.MADE_QTY, 0) ELSE %1 END")
                     .arg(canOut);
        // Found through the item (indexed), then kept to the lots of this order's lines.
        madeJoin = QStringLiteral(
            " LEFT JOIN (SELECT b.SoLineID, b.ITEM_ID, SUM(b.Qty_LotCanUse) AS MADE_QTY "
            "FROM inv_material_transactions_Detail b JOIN inv_material_transactions_main a ON a.ID = b.doc_ID "
            "WHERE %1 AND a.OPERATE_TYPE IN ('WIP', 'SC') "
            "AND b.ITEM_ID IN (SELECT INV_ITEM_ID FROM OM_So_Lines WHERE HEADER_ID = ?) "
            "AND b.SoLineID IN (SELECT ID FROM OM_So_Lines WHERE HEADER_ID = ?) "
            "GROUP BY b.SoLineID, b.ITEM_ID) m ON m.SoLineID = l.ID AND m.ITEM_ID = l.INV_ITEM_ID")
                       .arg(PostedStockIn(QStringLiteral("a")));
    }
    // Cuts CanOutQty to three decimals, never rounding up: 1.2345 becomes 1234.5, then 1234, then
    // 1.234. The small addend saves values such as 1.001, whose product may fall just under 1001.
    // Dividing by 1000.0 avoids an integer division. The joined subqueries are grouped by their
    // join keys, so they do not multiply a line.
    return QStringLiteral("SELECT l.*, i.ITEM_SOURCE_TYPE AS ITEM_SOURCE_TYPE, i.BOM_ID AS BOM_ID, %1 AS OpenQty, "
                          "%2 / 1000.0 AS CanOutQty FROM OM_So_Lines l LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                          "LEFT JOIN (SELECT ITEM_ID, SUM(current_Number) AS STOCK_QTY FROM inv_warehouse_LOCATION "
                          "WHERE current_Number > 0 AND ITEM_ID IN (SELECT INV_ITEM_ID FROM OM_So_Lines WHERE HEADER_ID = ?) "
                          "GROUP BY ITEM_ID) s ON s.ITEM_ID = l.INV_ITEM_ID%3 WHERE l.HEADER_ID = ?")
        .arg(open, FloorOf(dialect, QStringLiteral("(%1) * 1000 + 0.0000001").arg(canOut)), madeJoin);
}

TOrderRelease::TOrderRelease(TdmUpdata& dm) : dm_(dm) {}

QString TOrderRelease::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Takes the connection from the caller so that the code is read inside the caller's transaction.
QString TOrderRelease::OrderCode(db::Connection& conn, const QVariant& orderId) const
{
    return conn.scalar(QStringLiteral("SELECT ORDER_CODE FROM OM_So_Headers WHERE ID = ?"), {orderId}).toString().trimmed();
}

QString TOrderRelease::LinesSelect() const
{
    const TGlobalParams& p = dm_.GlobalParams();
    return ReleaseLinesSelect(dm_.Data_01().dialect(), p.GetSys201055(), p.GetSys201040());
}

// Fills TellSendQty with the open quantity where it is 0 or NULL, and lowers it where it is more
// than is open. With 30 open, 0 and 45 become 30 while 12 stays.
int TOrderRelease::PrepareLines(const QVariant& orderId)
{
    // Uses the same returns switch as LinesSelect, so the quantity set here agrees with the
    // OpenQty shown.
    const QString open = SoLineOpenQty(QString(), dm_.GlobalParams().GetSys201055());
    return dm_.Data_01().exec(QStringLiteral("UPDATE OM_So_Lines SET TellSendQty = %1 WHERE HEADER_ID = ? "
                                             "AND (COALESCE(TellSendQty, 0) = 0 OR TellSendQty > %1)")
                                  .arg(open),
                              {orderId});
}

namespace {

// Keeps the order of the query and drops blanks and repeats. Texts are trimmed before they are
// compared, so "A " and "A" give one entry, at the place of the first; a NULL counts as blank.
QStringList FirstColumnTexts(db::Connection& conn, const QString& sql, const QVariant& key)
{
    QStringList texts;
    db::DataSet rows;
    rows.load(conn, sql, {key});
    for (int r = 0; r < rows.rowCount(); ++r)
        if (const QString text = rows.value(r, 0).toString().trimmed(); !text.isEmpty() && !texts.contains(text))
            texts << text;
    return texts;
}

} // namespace

QStringList TOrderRelease::CustomerContacts(const QVariant& customerId) const
{
    return FirstColumnTexts(dm_.Data_01(),
                            QStringLiteral("SELECT CONTACTOR FROM CONSUMER_CONTACTOR WHERE Consum_ID = ? ORDER BY CONTACTOR"),
                            customerId);
}

QStringList TOrderRelease::CustomerShipModes(const QVariant& customerId) const
{
    return FirstColumnTexts(dm_.Data_01(),
                            QStringLiteral("SELECT SHIPMODE FROM CONSUMER_SENDPAY WHERE MAIN_ID = ? ORDER BY ID"), customerId);
}

// Sets the order's amount against the credit less what is receivable and what is released but
// unsent. A credit of 1000 with 300 and 200 taken leaves 500: an order of 500 passes, one of
// 500.01 does not.
TOrderRelease::Credit TOrderRelease::CheckCredit(const QVariant& orderId) const
{
    db::DataSet order;
    order.load(dm_.Data_01(),
               QStringLiteral("SELECT COALESCE(OrderMoney, 0) AS ORDER_MONEY, COALESCE(CreditMoney, 0) - COALESCE(NoPayMoney, 0) "
                              "- COALESCE(NoSendMoney, 0) AS ALLOT_MONEY FROM OM_So_Headers WHERE ID = ?"),
               {orderId});
    // An order that is gone passes here, and Release then finds no row to change and returns
    // false.
    if (order.rowCount() == 0)
        return Credit::Passes;
    const double amount = order.value(0, 0).toDouble();
    const double available = order.value(0, 1).toDouble();
    // Exactly at the credit passes (sums of the same figures may differ in the last bits).
    if (amount <= available + 1e-6)
        return Credit::Passes;
    // Ask leaves the decision to the caller, who can then call Release with overCredit set.
    return dm_.GlobalParams().GetSys202001() ? Credit::Refused : Credit::Ask;
}

bool TOrderRelease::Release(const QVariant& orderId, bool overCredit)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Test and change are one statement, so a count other than 1 means that the order is gone or
    // no longer in state 4. The method then leaves before any log entry is written.
    if (conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '5', opState = 'N'") + ReleaseStillApproved,
                  {orderId})
        != 1)
        return false;
    const QString code = OrderCode(conn, orderId);
    // A release over the credit leaves two log entries, this one and the usual one.
    if (overCredit)
        dm_.LogOperation(conn, 20040, Msg("LogMes", "MSG12") + code);
    dm_.LogOperation(conn, 20040, Msg(OrderSendSection, "MSG03") + code);
    // The delivery's work list has one more order.
    dm_.IncMenuWorkNum(QStringLiteral("InvOutSLOR"));
    tx.commit();
    return true;
}

void TOrderRelease::RecomputeCredit(const QVariantList& orderIds)
{
    // An empty list would leave nothing between the brackets of IN, which PostgreSQL does not
    // accept.
    if (orderIds.isEmpty())
        return;
    db::Connection& conn = dm_.Data_01();
    db::DataSet orders;
    orders.load(conn,
                QStringLiteral("SELECT ID, CUSTOMER_ID, CUSTOMER_CODE FROM OM_So_Headers WHERE ID IN (%1)")
                    .arg(db::Placeholders(orderIds.size())),
                orderIds);
    // One transaction spans the whole list, so a failure at the third order also leaves the first
    // two as they were. Ids without an order brought no row above and are passed over.
    db::Transaction tx(conn);
    for (int r = 0; r < orders.rowCount(); ++r) {
        double thisOrder = 0;
        double released = 0;
        double receivable = 0;
        // The limit is returned and the other three amounts come back by reference. The update
        // below binds them in another order: limit, receivable, released, this order. All are
        // doubles, so the compiler would not notice a swap.
        const double limit = dm_.GetCustomerExposure(orders.value(r, 1).toInt(), orders.value(r, 0).toInt(),
                                                     orders.value(r, 2).toString().trimmed(), thisOrder, released, receivable);
        conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CreditMoney = ?, NoPayMoney = ?, NoSendMoney = ?, OrderMoney = ? "
                                 "WHERE ID = ?"),
                  {limit, receivable, released, thisOrder, orders.value(r, 0)});
    }
    tx.commit();
}

// Follows the pattern of Release: nothing is logged unless the order was still approved, and the
// new state and its log entries are committed together.
bool TOrderRelease::CloseByHand(const QVariant& orderId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '9', opState = 'N'") + ReleaseStillApproved,
                  {orderId})
        != 1)
        return false;
    const QString code = OrderCode(conn, orderId);
    const QString customer =
        conn.scalar(QStringLiteral("SELECT CUSTOMER_CODE FROM OM_So_Headers WHERE ID = ?"), {orderId}).toString().trimmed();
    dm_.LogOperation(conn, 20060, Msg(OrderSendSection, "MSG06") + code);
    dm_.LogOperation(conn, 20060, QStringLiteral("把客户：") + customer + QStringLiteral("的订单：") + code
                                      + QStringLiteral("进行手工关闭"));
    tx.commit();
    return true;
}

// A number of blanks alone counts as none and may be replaced. The caller should not pass a blank
// number: it would be reported as Stored while the order still counts as having none.
TOrderRelease::OrderNumber TOrderRelease::SetCustomerOrderNumber(const QVariant& orderId, const QString& number)
{
    db::Connection& conn = dm_.Data_01();
    // One statement: a number given meanwhile by another clerk is never overwritten.
    if (conn.exec(QStringLiteral("UPDATE OM_So_Headers SET PURCHASE_ORDER_CODE = ? WHERE ID = ? "
                                 "AND TRIM(COALESCE(PURCHASE_ORDER_CODE, '')) = ''"),
                  {number, orderId})
        == 1)
        return OrderNumber::Stored;
    // No row changed can mean two things, and the count tells an order that already has a number
    // from one that is gone.
    const QVariant found = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = ?"), {orderId});
    return found.toInt() > 0 ? OrderNumber::AlreadyHasOne : OrderNumber::Gone;
}

int TOrderRelease::FinishOverdueOrders()
{
    const TGlobalParams& p = dm_.GlobalParams();
    // Returns 0 when the switch is off, the same as when no order is overdue.
    if (!p.GetSys201100On())
        return 0;
    db::Connection& conn = dm_.Data_01();
    const db::Dialect& d = conn.dialect();
    return conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '6', opState = 'N' WHERE CURRENT_STATE = '4' "
                                    "AND ID IN (SELECT b.HEADER_ID FROM OM_So_Lines b JOIN OM_So_Headers a ON a.ID = b.HEADER_ID "
                                    "WHERE a.CURRENT_STATE = '4' AND COALESCE(b.ORDER_QUANTITY, 0) > COALESCE(b.SHIPPED_QUANTITY, 0) "
                                    "GROUP BY b.HEADER_ID HAVING %1 > ?)")
                         // A requested day an older version kept as a text (SQLite) counts as none, as NULL does.
                         .arg(d.diffDays(QStringLiteral("MAX(CASE WHEN NOT %1 THEN b.REQUESTED_DATE_CUR END)")
                                             .arg(d.keptDayText(QStringLiteral("b.REQUESTED_DATE_CUR"))),
                                         d.now())),
                     {p.GetSys201100Value()});
}

} // namespace tarn::sales
