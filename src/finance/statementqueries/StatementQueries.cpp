/*
 * Builds the SELECTs behind finance's lookup lists as SQL text with bound values; the functions
 * that take a Connection run their statement at once. What the operator types reaches the database
 * as bound values through BoundConditions, while the text itself is put together from fixed table
 * names, checked column names and dialect expressions. Paid and owed amounts are compared in whole
 * cents and divided by 100.0 only for display, so a settled line comes out at exactly zero. The
 * money plan stacks eight SELECTs with UNION ALL and sums them by month. The functions share no
 * state.
 */
#include "finance/statementqueries/StatementQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shared/MoneyCents.h"
#include "platform/ui/BoundConditions.h"
#include <cmath>

namespace tarn::finance {

namespace {

// The shared search by number. `table` and `column` go into the SQL as they stand, so callers pass
// literals only; `text` is bound. Blank text adds no condition, which lists the whole table.
LedgerQuery Numbered(const QString& table, const QString& column, const QString& text)
{
    ui::BoundConditions c;
    c.contains({column}, text.trimmed());
    return {QStringLiteral("SELECT * FROM ") + table + c.where(), c.values()};
}

// The month of a stored date as yy, mm (both databases).
QString PlanMonth(const QString& date)
{
    return LedgerBooks::YearOf(date) + QStringLiteral(" AS yy, ") + LedgerBooks::MonthOf(date) + QStringLiteral(" AS mm");
}

// One set of the money plan: its amount in the column of `slot` (0..7), zero in the others.
QString PlanSet(int slot, const QString& date, const QString& amount, const QString& from)
{
    // Each set needs the same ten columns in the same order, yy, mm and s0 to s7, or UNION ALL
    // would not line up. For slot 2 the amount becomes s2 and the other seven are 0, so the outer
    // SUM of a column adds up one set only. A null amount counts as 0.
    QStringList sums;
    for (int i = 0; i < 8; ++i)
        sums << (i == slot ? QStringLiteral("COALESCE(%1, 0)").arg(amount) : QStringLiteral("0")) + QStringLiteral(" AS s%1").arg(i);
    // `from` must already hold a WHERE with at least one condition, because the date test is added
    // with AND. Rows without a date have no month to fall into and are dropped here.
    return QStringLiteral("SELECT %1, %2 FROM %3 AND %4 IS NOT NULL").arg(PlanMonth(date), sums.join(QStringLiteral(", ")), from, date);
}

} // namespace

LedgerQuery StatementQueries::ApStatements(const QString& text)
{
    return Numbered(QStringLiteral("FnApInvoice"), QStringLiteral("InvCode"), text);
}

LedgerQuery StatementQueries::ArStatements(const QString& text)
{
    return Numbered(QStringLiteral("FnArInvoice"), QStringLiteral("InvCode"), text);
}

// The '?' is left open and the value list empty: whoever shows the lines supplies the statement's
// id.
LedgerQuery StatementQueries::ApStatementLines()
{
    return {QStringLiteral("SELECT * FROM FnApInvoiceDetail WHERE MainID = ?"), {}};
}

LedgerQuery StatementQueries::ArStatementLines()
{
    return {QStringLiteral("SELECT * FROM FnArInvoiceDetail WHERE MainID = ?"), {}};
}

LedgerQuery StatementQueries::ApPayments(const QString& text)
{
    return Numbered(QStringLiteral("FnApPay1"), QStringLiteral("PayCode"), text);
}

const QStringList& StatementQueries::ReceiptColumns()
{
    // Doubles as the list of permitted names for Receipts, which splices the column into its SQL.
    // The receipt window also asks it whether a clicked title can be searched.
    static const QStringList columns = {
        QStringLiteral("RecCode"), QStringLiteral("CustomerCode"), QStringLiteral("CustomerName"), QStringLiteral("Money"),
        QStringLiteral("Currency"), QStringLiteral("Description"), QStringLiteral("Audit1_Name")};
    return columns;
}

// Both sides of the LIKE are lowered, so the search ignores case, and the CAST lets an amount be
// found by part of its digits.
LedgerQuery StatementQueries::Receipts(const QDate& from, const QString& column, const QString& text)
{
    ui::BoundConditions c;
    // The empty end date leaves the range open upwards, so receipts up to the newest are found.
    c.dateRange(QStringLiteral("CREATION_DATE"), from, QDate());
    // A column name cannot be bound as a value, so it has to be one of the known ones before it is
    // spliced in below. Any other throws and no query is built; the receipt window makes this call
    // inside guarded.
    if (!ReceiptColumns().contains(column))
        throw db::DbError(QStringLiteral("not a searched receipt column: ") + column);
    // Numbers are searched as the text they show.
    if (!text.trimmed().isEmpty())
        c.add(QStringLiteral("LOWER(CAST(%1 AS VARCHAR(40))) LIKE ? ESCAPE '!'").arg(column),
              {ui::LikeContains(text.trimmed().toLower())});
    return {QStringLiteral("SELECT * FROM FnReceipt") + c.where(), c.values()};
}

// The customer's code and name share one label. For other columns the caller gets back the text it
// passed in.
QString StatementQueries::ReceiptFieldLabel(const QString& column, const QString& current)
{
    if (column == QLatin1String("RecCode"))
        return QStringLiteral("收款单号:");
    if (column == QLatin1String("CustomerName") || column == QLatin1String("CustomerCode"))
        return QStringLiteral("客户编码:");
    return current;
}

// A receipt line is listed through its FnApInvoiceDetail row (inner join), so lines not yet on a
// statement do not appear. Lines paid in full stay in, and `showAll` is not read here.
LedgerQuery StatementQueries::UnpaidReceiptLines(const db::Dialect& d, const LineFilter& f)
{
    ui::BoundConditions c;
    if (!f.party.trimmed().isEmpty())
        c.equals(QStringLiteral("a.VENDOR_CODE"), f.party.trimmed());
    c.startsWith(QStringLiteral("b.ITEM_CODE"), f.itemPrefix.trimmed());
    c.dateRange(QStringLiteral("a.DOC_CREATED_DATE"), f.from, f.to);
    // In the cents of the statement line's write-off: a line paid what it owes shows 0.00.
    const QString owed = OwedCentsSql(d, QStringLiteral("b.QTY_FIN_AFFIRM"), QStringLiteral("b.Price_Of_Unit_FIN"));
    // Dividing by 100.0 rather than 100 keeps the cents: 12345 gives 123.45, where whole-number
    // division would give 123. The three placeholders are filled before the conditions are
    // appended, so nothing in the conditions can be taken for a placeholder.
    return {QStringLiteral("SELECT a.VENDOR_CODE, a.vendor_name, a.PlanPrtCode_cst, c.DESCRIPTION, b.*, "
                           "%1 / 100.0 AS MoneyAll_Notax, %2 / 100.0 AS MoneyAll, a.OPERATE_DOC_CODE, d.Pay AS pay, "
                           "(%2 - %3) / 100.0 AS ndPay "
                           "FROM inv_material_transactions_main a JOIN inv_material_transactions_Detail b ON a.id = b.doc_id "
                           "JOIN inv_items c ON b.ITEM_ID = c.id JOIN FnApInvoiceDetail d ON b.id = d.sourceLineID "
                           "WHERE a.OPERATE_TYPE IN ('PO', 'SC')")
                    .arg(OwedCentsSql(d, QStringLiteral("b.QTY_FIN_AFFIRM"), QStringLiteral("b.Price_Of_Unit_FIN_Notax")), owed,
                         MoneyCentsSql(d, QStringLiteral("COALESCE(d.Pay, 0)")))
                + c.andSql(),
            c.values()};
}

// Whether a line is closed is judged by SendQty and Price of the statement line f, while the
// amounts shown come from the confirmed quantity and price of the stock line b. OpenDeliveryTotals
// wraps this SELECT, so the names MoneyAll, MoneyAll_Notax and RecMoney must stay as they are.
LedgerQuery StatementQueries::OpenDeliveryLines(const db::Dialect& d, const LineFilter& f)
{
    ui::BoundConditions c;
    // With 3 pieces at 1.50 the line owes 450 cents: 4.49 collected keeps it listed (450 > 449),
    // 4.50 drops it (450 > 450 is false). A null RecMoney counts as nothing collected.
    if (!f.showAll)
        // Compared in the cents of the write-off: a line collected what it owes is closed.
        c.add(OwedCentsSql(d, QStringLiteral("f.SendQty"), QStringLiteral("f.Price")) + QStringLiteral(" > ")
              + MoneyCentsSql(d, QStringLiteral("COALESCE(f.RecMoney, 0)")));
    if (!f.party.trimmed().isEmpty())
        c.equals(QStringLiteral("a.VENDOR_CODE"), f.party.trimmed());
    c.startsWith(QStringLiteral("b.ITEM_CODE"), f.itemPrefix.trimmed());
    c.dateRange(QStringLiteral("a.DOC_CREATED_DATE"), f.from, f.to);
    // The brackets round the OR matter: without them the party, item and date conditions added by
    // andSql would apply to its second half alone, and each 'SO' document of transaction type 'O'
    // would be listed whatever the filter says.
    return {QStringLiteral(
                "SELECT a.VENDOR_CODE, a.vendor_name, a.INV_DOC_CODE, a.PlanPrtCode_cst, a.SHIP_METHOD_CODE, a.SHIP_DOC_CODE, b.*, "
                "%1 / 100.0 AS MoneyAll_Notax, %2 / 100.0 AS MoneyAll, "
                "c.cstItemName, c.DESCRIPTION AS soDescription, c.UNIT_PRICE_NoTax, d.PURCHASE_ORDER_CODE, "
                "d.DATE_ORDERED, a.CREATION_DATE AS sendDate, e.DESCRIPTION AS ItemDesc, d.id AS orderID, f.RecMoney, "
                "f.currencyMoney, f.RevCurrencyMoney, f.RateChgedMoney "
                "FROM inv_material_transactions_main a JOIN inv_material_transactions_Detail b ON a.id = b.doc_id "
                "JOIN OM_So_Lines c ON c.id = b.SOURCE_LINE_ID JOIN OM_So_Headers d ON d.id = c.HEADER_ID "
                "JOIN inv_items e ON c.INV_ITEM_ID = e.id JOIN FnArInvoiceDetail f ON b.id = f.sourceLineID "
                "WHERE a.OPERATE_TYPE = 'SO' AND (a.Transaction_type = 'O' OR a.optype = 'SORPASSINV')")
                .arg(OwedCentsSql(d, QStringLiteral("b.QTY_FIN_AFFIRM"), QStringLiteral("b.Price_Of_Unit_FIN_Notax")),
                     OwedCentsSql(d, QStringLiteral("b.QTY_FIN_AFFIRM"), QStringLiteral("b.Price_Of_Unit_FIN")))
                + c.andSql(),
            c.values()};
}

// Sums over the very SELECT that fills the list, so with the same filter the totals cover the
// listed lines, provided the data did not change between the two calls.
StatementQueries::DeliveryTotals StatementQueries::OpenDeliveryTotals(db::Connection& conn, const LineFilter& f)
{
    const db::Dialect& d = conn.dialect();
    const LedgerQuery q = OpenDeliveryLines(d, f);
    // Summed as whole cents, so that lines collected in full leave exactly 0.00 owed.
    db::Query sums = conn.query(QStringLiteral("SELECT COALESCE(SUM(%1), 0), COALESCE(SUM(%2), 0), COALESCE(SUM(%3), 0) FROM (")
                                        .arg(MoneyCentsSql(d, QStringLiteral("t.MoneyAll")),
                                             MoneyCentsSql(d, QStringLiteral("t.MoneyAll_Notax")),
                                             MoneyCentsSql(d, QStringLiteral("COALESCE(t.RecMoney, 0)")))
                                    + q.sql + QStringLiteral(") t"),
                                q.values);
    // The inner SELECT returns amounts already divided by 100.0; they are turned back into cents
    // row by row before SUM, and llround takes off any fraction a floating-point result carries.
    // An empty list gives 0 for all three through COALESCE.
    DeliveryTotals t;
    if (sums.next()) {
        t.all = std::llround(sums.value(0).toDouble());
        t.noTax = std::llround(sums.value(1).toDouble());
        t.collected = std::llround(sums.value(2).toDouble());
    }
    return t;
}

// True only when exactly one row changed. A blank number, an unknown order id and an order that
// already has a number all give false with nothing written.
bool StatementQueries::FillCustomerOrderNumber(db::Connection& conn, int orderId, const QString& number)
{
    const QString code = number.trimmed();
    if (code.isEmpty())
        return false;
    // Only an order still without a number: a second window cannot overwrite the first's.
    return conn.exec(QStringLiteral("UPDATE OM_So_Headers SET PURCHASE_ORDER_CODE = ? WHERE id = ? "
                                    "AND TRIM(COALESCE(PURCHASE_ORDER_CODE, '')) = ''"),
                     {code, orderId})
           == 1;
}

// INV_ITEN_CODE is the column's spelling in WIP_Main and also the field name the work order grid
// reads, so the two must stay alike.
LedgerQuery StatementQueries::OpenWorkOrders(const QString& itemPrefix)
{
    ui::BoundConditions c;
    c.startsWith(QStringLiteral("INV_ITEN_CODE"), itemPrefix.trimmed());
    return {QStringLiteral("SELECT * FROM WIP_Main WHERE CUR_State IN ('7', '5', '6')") + c.andSql(),
            c.values()};
}

// Purchase and subcontract orders are read through the same column names, so only the two table
// names are swapped. A null received quantity counts as 0: 10 committed and nothing received
// leaves 10 in transit, 4 received leaves 6. Lines received in full or beyond are left out, so
// ndSendQty is above 0 in each row.
LedgerQuery StatementQueries::InTransit(bool subcontract, const QString& supplier, const QString& itemPrefix)
{
    ui::BoundConditions c;
    if (!supplier.trimmed().isEmpty())
        c.equals(QStringLiteral("a.VENDOR_CODE"), supplier.trimmed());
    c.startsWith(QStringLiteral("b.ITEM_CODE"), itemPrefix.trimmed());
    return {QStringLiteral("SELECT a.VENDOR_ID, a.VENDOR_CODE, a.VENDOR_NAME, b.*, "
                           "COALESCE(b.QUANTITY_COMMITTED, 0) - COALESCE(b.QTY_RECEIVED, 0) AS ndSendQty FROM %1 a JOIN %2 b "
                           "ON b.HEADER_ID = a.id WHERE a.STATUS_CODE IN ('5', '6', '7') "
                           "AND COALESCE(b.QTY_RECEIVED, 0) < COALESCE(b.QUANTITY_COMMITTED, 0)")
                    .arg(subcontract ? QStringLiteral("SC_HEADERS_ALL") : QStringLiteral("PO_HEADERS_ALL"),
                         subcontract ? QStringLiteral("SC_LINE_ALL") : QStringLiteral("PO_LINE_ALL"))
                + c.andSql(),
            c.values()};
}

// Changes only items where both prices are null. An item with just one price keeps its null, which
// MoneyPlan reads as 0.
void StatementQueries::ZeroEmptyItemPrices(db::Connection& conn)
{
    conn.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_PERSON = 0, INV_PRICE_UNIT_OTHER = 0 "
                             "WHERE INV_PRICE_UNIT_OTHER IS NULL AND INV_PRICE_UNIT_PERSON IS NULL"));
}

// The two conditions joined by OR repeat the filters of the plan's sales sets 0 and 1 and must
// change together with them. A partly shipped line that belongs to both sets is named once. The
// outer brackets make the test for a kept text apply to either condition.
QStringList StatementQueries::MoneyPlanUndated(db::Connection& conn)
{
    // The sales lines the plan counts (both sets) whose requested day is a kept text.
    return db::UnreadDays(conn, QStringLiteral("SELECT COALESCE(h.ORDER_CODE, '') || ' ' || COALESCE(l.INV_ITEM_CODE, ''), l.REQUESTED_DATE_CUR "
                                               "FROM OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.id "
                                               "WHERE (l.SHIPPED_QUANTITY > 0 OR (l.ORDER_QUANTITY > COALESCE(l.SHIPPED_QUANTITY, 0) "
                                               "AND COALESCE(h.CURRENT_STATE, '') NOT IN ('6', '7', '8'))) AND %1 ORDER BY l.id")
                                    .arg(conn.dialect().keptDayText(QStringLiteral("l.REQUESTED_DATE_CUR"))));
}

// Slots come in pairs, done and still open: 0 and 1 sales, 2 and 3 purchasing, 4 and 5
// subcontracting, 6 and 7 work orders. A sales line of 10 at price 5 with 4 shipped, its order in
// none of the excluded states, puts 20 into s0 and 30 into s1 of its requested month.
LedgerQuery StatementQueries::MoneyPlan(const db::Dialect& dialect)
{
    // A requested day an older version kept as a text (SQLite) names no month: such a line is
    // left out of every period and named by MoneyPlanUndated.
    const QString requested = QStringLiteral("l.REQUESTED_DATE_CUR");
    // Goes behind the sales sets' own conditions, hence the leading AND. The other six sets use
    // other date columns and do without it.
    const QString dated = QStringLiteral(" AND NOT ") + dialect.keptDayText(requested);
    const QString so = QStringLiteral("OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.id WHERE ");
    const QString po = QStringLiteral("PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.id WHERE ");
    const QString sc = QStringLiteral("SC_HEADERS_ALL h JOIN SC_LINE_ALL l ON l.HEADER_ID = h.id WHERE ");
    const QString wip = QStringLiteral("WIP_Main w JOIN inv_items i ON i.id = w.INV_ITEM_ID WHERE ");
    // Each price is defaulted on its own, so an item with only one of them still counts with that
    // one; a plain sum would be null.
    const QString labour = QStringLiteral("(COALESCE(i.INV_PRICE_UNIT_PERSON, 0) + COALESCE(i.INV_PRICE_UNIT_OTHER, 0))");
    // UNION ALL: two equal lines of one month are two rows, both summed.
    const QStringList sets = {
        PlanSet(0, requested, QStringLiteral("l.UNIT_PRICE * l.SHIPPED_QUANTITY"),
                so + QStringLiteral("l.SHIPPED_QUANTITY > 0") + dated),
        PlanSet(1, requested, QStringLiteral("l.UNIT_PRICE * (l.ORDER_QUANTITY - COALESCE(l.SHIPPED_QUANTITY, 0))"),
                so + QStringLiteral("l.ORDER_QUANTITY > COALESCE(l.SHIPPED_QUANTITY, 0) AND COALESCE(h.CURRENT_STATE, '') NOT IN ('6', '7', '8')")
                    + dated),
        PlanSet(2, QStringLiteral("l.POR_RECEIVE_DATE"), QStringLiteral("l.UNIT_PRICE * l.QTY_RECEIVED"),
                po + QStringLiteral("l.QTY_RECEIVED > 0")),
        PlanSet(3, QStringLiteral("l.POR_RECEIVE_DATE"), QStringLiteral("l.UNIT_PRICE * (l.QUANTITY_COMMITTED - COALESCE(l.QTY_RECEIVED, 0))"),
                po + QStringLiteral("COALESCE(h.STATUS_CODE, '') <> '8' AND COALESCE(l.QTY_RECEIVED, 0) < l.QUANTITY_COMMITTED")),
        PlanSet(4, QStringLiteral("l.POR_RECEIVE_DATE"), QStringLiteral("l.UNIT_PRICE * l.QTY_RECEIVED"),
                sc + QStringLiteral("l.QTY_RECEIVED > 0")),
        PlanSet(5, QStringLiteral("l.POR_RECEIVE_DATE"), QStringLiteral("l.UNIT_PRICE * (l.QUANTITY - COALESCE(l.QTY_RECEIVED, 0))"),
                sc + QStringLiteral("l.QUANTITY > COALESCE(l.QTY_RECEIVED, 0) AND COALESCE(h.STATUS_CODE, '') <> '8'")),
        PlanSet(6, QStringLiteral("w.Periods_Date"), QStringLiteral("w.QTY_RECEIVED * ") + labour,
                wip + QStringLiteral("w.QTY_RECEIVED > 0")),
        PlanSet(7, QStringLiteral("w.Periods_Date"), QStringLiteral("(w.POR - COALESCE(w.QTY_RECEIVED, 0)) * ") + labour,
                wip + QStringLiteral("w.POR > COALESCE(w.QTY_RECEIVED, 0) AND COALESCE(w.CUR_State, '') NOT IN ('8', '9', '10')")),
    };
    // The differences are sales less purchasing, subcontracting and work orders: 1000 less 400,
    // 100 and 50 gives a downDif of 450. AllDif spells the terms out again because standard SQL
    // does not let a SELECT use its own aliases. Grouped rows have no id, so the row number in
    // month order serves as key.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY yy, mm) AS RN, yy, mm, soSendMny, soNoSenMny, PoSendMny, PoNoSendMny, scSendMny, scNoSendMny, wipSendMny, "
                           "wipNosendMny, soSendMny - PoSendMny - scSendMny - wipSendMny AS downDif, "
                           "soNoSenMny - PoNoSendMny - scNoSendMny - wipNosendMny AS NotDownDif, "
                           "soSendMny - PoSendMny - scSendMny - wipSendMny + soNoSenMny - PoNoSendMny - scNoSendMny - wipNosendMny AS AllDif "
                           "FROM (SELECT yy, mm, SUM(s0) AS soSendMny, SUM(s1) AS soNoSenMny, SUM(s2) AS PoSendMny, "
                           "SUM(s3) AS PoNoSendMny, SUM(s4) AS scSendMny, SUM(s5) AS scNoSendMny, SUM(s6) AS wipSendMny, "
                           "SUM(s7) AS wipNosendMny FROM (")
                + sets.join(QStringLiteral(" UNION ALL "))
                + QStringLiteral(") s GROUP BY yy, mm) p"),
            {}};
}

// Cuts at the first double underscore: C001__North gives C001. A choice that starts with the
// underscores gives an empty code, which the queries above take as no party condition.
QString StatementQueries::PartyCodeOf(const QString& choice)
{
    const qsizetype at = choice.indexOf(QStringLiteral("__"));
    return (at >= 0 ? choice.left(at) : choice).trimmed();
}

} // namespace tarn::finance
