/*
 * Builds the SQL of the order queries as text with '?' marks plus the values to bind, and runs the
 * few that need work in the program. Two helpers hold the shared conditions, one for the customer
 * queries and one for the open-order queries, so that a list and its totals select by the same
 * rules. The conditions use fixed aliases: h for orders, l for lines, i for items; a statement
 * that takes them must join the tables under those names. Values must stay in the order of their
 * '?' marks.
 */
#include "sales/queries/TOrderQueries.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "shared/TdmUpdata.h"
#include <QMap>

namespace tarn::sales {

namespace {

// The day bounds of a period: the start of the first day, the last moment of the last.
// A period open at an end (the filter's "全部") reaches as far as dates go.
QDateTime PeriodStart(const QDate& from)
{
    // An invalid QDate is how an open end arrives here; the bounds are thus always real dates, and
    // the statements keep the same two '?' marks.
    return TdmUpdata::StartOfDay(QDateTime(from.isValid() ? from : QDate(1900, 1, 1), QTime(0, 0)));
}

QDateTime PeriodEnd(const QDate& to)
{
    return TdmUpdata::EndOfDay(QDateTime(to.isValid() ? to : QDate(9999, 12, 31), QTime(0, 0)));
}

// Starts with a space because it is appended straight to a select list. As an inner join, it gives
// an order without lines no row.
const QString OrdersOfLines = QStringLiteral(" FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID");
// NULL counts as zero: 100 ordered, 10 cancelled and 30 shipped leave 60 open. The outer brackets
// matter, since the text is also multiplied by the price.
const QString OpenQuantity = QStringLiteral(
    "(COALESCE(l.ORDER_QUANTITY, 0) - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0))");

// The orders of the order and item queries: the upper bound left out.
ui::BoundConditions ConsumerConditions(const db::Dialect& dialect, const ConsumerPeriod& period)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("h.CURRENT_STATE IN ('4', '5', '6', '8')"));
    // The helper puts the column before the first comparison only, so the second one names it
    // again. The two values match the two marks in order.
    c.add(db::StoredDayMeets(dialect, QStringLiteral("h.DATE_ORDERED"), QStringLiteral(">= ? AND h.DATE_ORDERED < ?")),
          {PeriodStart(period.from), PeriodEnd(period.to)});
    if (!period.customer.trimmed().isEmpty())
        c.equals(QStringLiteral("h.CUSTOMER_CODE"), period.customer.trimmed());
    return c;
}

ui::BoundConditions OpenOrderConditions(const db::Dialect& dialect, const OpenOrdersFilter& filter)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("h.ORDER_TYPE = 1 AND h.CURRENT_STATE IN ('4', '5')"));
    // The same sum as OpenQuantity, kept above zero: with 100 ordered, 40 cancelled and 60
    // shipped, 60 > 60 fails and the line drops out. Lines shipped beyond their quantity drop out
    // too, so they can't lower a customer's total.
    c.add(QStringLiteral("COALESCE(l.ORDER_QUANTITY, 0) - COALESCE(l.CANCELLED_QUANTITY, 0) > COALESCE(l.SHIPPED_QUANTITY, 0)"));
    c.add(db::StoredDayMeets(dialect, QStringLiteral("l.REQUESTED_DATE_CUR"), QStringLiteral(">= ? AND l.REQUESTED_DATE_CUR <= ?")),
          {PeriodStart(filter.from), PeriodEnd(filter.to)});
    // Trimmed on both sides, because OpenOrderSalesmen offers the names trimmed while the table
    // may hold them with spaces.
    if (!filter.salesman.trimmed().isEmpty())
        c.add(QStringLiteral("TRIM(h.SalesAgentName) = ?"), {filter.salesman.trimmed()});
    c.contains({QStringLiteral("i.CODE")}, filter.itemCode);
    c.contains({QStringLiteral("h.CUSTOMER_CODE")}, filter.customerCode);
    return c;
}

} // namespace

QueryStatement ConsumerOrders(const db::Dialect& dialect, const ConsumerPeriod& period)
{
    const ui::BoundConditions c = ConsumerConditions(dialect, period);
    // Reads the headers alone, so an order without lines is listed here though it adds no row to
    // the totals.
    return {QStringLiteral("SELECT h.ID, h.ORDER_CODE, h.DATE_ORDERED, h.CUSTOMER_CODE, h.CUSTOMER_NAME, "
                           "h.PURCHASE_ORDER_CODE, h.SalesAgentName, h.CURRENT_STATE, h.COMMENT FROM OM_So_Headers h")
                + c.where(),
            c.values()};
}

QueryStatement ConsumerOrderLines()
{
    // The values stay empty: the order's ID is supplied by whoever runs the statement for the
    // current order.
    return {QStringLiteral("SELECT ID, LINE_NUMBER, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, "
                           "ORDER_QUANTITY, UNIT_PRICE, SHIPPED_QUANTITY, REQUESTED_DATE_CUR, DESCRIPTION "
                           "FROM OM_So_Lines WHERE HEADER_ID = ?"),
            {}};
}

QueryStatement ConsumerTotals(const db::Dialect& dialect, const ConsumerPeriod& period)
{
    const ui::BoundConditions c = ConsumerConditions(dialect, period);
    // SUM passes over NULL: lines of 10 at price 2 and 5 without a price give Qty 15 and money 20.
    // A customer stored under two names gets two rows, as the name is part of the group.
    return {QStringLiteral("SELECT h.CUSTOMER_CODE, h.CUSTOMER_NAME, SUM(l.ORDER_QUANTITY) AS Qty, "
                           "SUM(l.UNIT_PRICE * l.ORDER_QUANTITY) AS money")
                + OrdersOfLines + c.where()
                + QStringLiteral(" GROUP BY h.CUSTOMER_CODE, h.CUSTOMER_NAME ORDER BY h.CUSTOMER_CODE, h.CUSTOMER_NAME"),
            c.values()};
}

QueryStatement ConsumerDailyTrend(const db::Dialect& dialect, const ConsumerPeriod& period)
{
    const ui::BoundConditions c = ConsumerConditions(dialect, period);
    // Grouped by the stored value, time included: orders at 09:00 and 15:00 of one day give two
    // rows. DailyPoints adds such rows up into one point per day.
    return {QStringLiteral("SELECT h.DATE_ORDERED, SUM(l.ORDER_QUANTITY) AS qty, SUM(l.UNIT_PRICE * l.ORDER_QUANTITY) AS money")
                + OrdersOfLines + c.where() + QStringLiteral(" GROUP BY h.DATE_ORDERED ORDER BY h.DATE_ORDERED"),
            c.values()};
}

QueryStatement ConsumerItemTotals(const db::Dialect& dialect, const ConsumerPeriod& period)
{
    const ui::BoundConditions c = ConsumerConditions(dialect, period);
    // Code and name come from the item table, not from the copies on the line. The inner join
    // leaves out a line whose INV_ITEM_ID has no item, so these sums can be lower than those of
    // ConsumerTotals.
    return {QStringLiteral("SELECT h.CUSTOMER_CODE, h.CUSTOMER_NAME, i.CODE AS ITEM_CODE, i.NAME AS ITEM_NAME, "
                           "SUM(l.ORDER_QUANTITY) AS Qty, SUM(l.UNIT_PRICE * l.ORDER_QUANTITY) AS money")
                + OrdersOfLines + QStringLiteral(" JOIN inv_items i ON i.ID = l.INV_ITEM_ID") + c.where()
                + QStringLiteral(" GROUP BY h.CUSTOMER_CODE, h.CUSTOMER_NAME, i.CODE, i.NAME "
                                 "ORDER BY h.CUSTOMER_CODE, i.CODE"),
            c.values()};
}

QStringList ConsumerUnreadDays(db::Connection& conn, const ConsumerPeriod& period)
{
    ui::BoundConditions c;
    // The state and customer conditions repeat those of ConsumerConditions and must change
    // together with them. The dates of the period are left out on purpose: a day that can't be
    // read can't be compared, so such orders are named whatever the period.
    c.add(QStringLiteral("h.CURRENT_STATE IN ('4', '5', '6', '8')"));
    c.add(conn.dialect().keptDayText(QStringLiteral("h.DATE_ORDERED")));
    if (!period.customer.trimmed().isEmpty())
        c.equals(QStringLiteral("h.CUSTOMER_CODE"), period.customer.trimmed());
    return db::UnreadDays(conn, QStringLiteral("SELECT h.ORDER_CODE, h.DATE_ORDERED FROM OM_So_Headers h") + c.where()
                                    + QStringLiteral(" ORDER BY h.ID"),
                          c.values());
}

QStringList ConsumerChoices(db::Connection& conn, const QDate& from, const QDate& to)
{
    QStringList choices;
    db::Query q = conn.query(QStringLiteral("SELECT DISTINCT CUSTOMER_CODE, CUSTOMER_NAME FROM OM_So_Headers "
                                            "WHERE %1 AND CUSTOMER_CODE IS NOT NULL ORDER BY CUSTOMER_CODE")
                                 .arg(db::StoredDayMeets(conn.dialect(), QStringLiteral("DATE_ORDERED"),
                                                         QStringLiteral(">= ? AND DATE_ORDERED < ?"))),
                             {PeriodStart(from), PeriodEnd(to)});
    // A customer without a name gives "C001__", which ConsumerCodeOf still reads as C001. A code
    // stored with two names gives two choices that select the same orders.
    while (q.next())
        choices << q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
    return choices;
}

QString ConsumerCodeOf(const QString& choice)
{
    // "C001__name" gives C001; text without the separator comes back whole, trimmed.
    return choice.section(QStringLiteral("__"), 0, 0).trimmed();
}

int WeekIndex(const QDate& date, const QDate& sessionDate)
{
    // Both dates are moved back to their Monday before they are compared. With a session date of
    // Wednesday the 15th, Sunday the 12th goes back to Monday the 6th and the session to Monday
    // the 13th: 7 days, index 1. The distance is a multiple of 7, so the division never rounds.
    // Comparing the dates directly would give 3 / 7 = 0, the wrong week.
    const QDate weekOf = date.addDays(1 - date.dayOfWeek());
    const QDate sessionWeek = sessionDate.addDays(1 - sessionDate.dayOfWeek());
    return int(weekOf.daysTo(sessionWeek) / 7);
}

db::DataSet ReadWeeklyTrend(db::Connection& conn, const ConsumerPeriod& period, const QString& itemCode,
                            const QDate& sessionDate)
{
    ui::BoundConditions c = ConsumerConditions(conn.dialect(), period);
    // Added after the period conditions, so its value is also the last one bound. It needs the
    // alias i, hence the item join below.
    c.equals(QStringLiteral("i.CODE"), itemCode.trimmed());
    db::Query q = conn.query(QStringLiteral("SELECT h.DATE_ORDERED, SUM(l.ORDER_QUANTITY) AS Qty, "
                                            "SUM(l.UNIT_PRICE * l.ORDER_QUANTITY) AS money")
                                 + OrdersOfLines + QStringLiteral(" JOIN inv_items i ON i.ID = l.INV_ITEM_ID") + c.where()
                                 + QStringLiteral(" GROUP BY h.DATE_ORDERED"),
                             c.values());
    struct Week {
        QDateTime end;
        double qty = 0;
        double money = 0;
    };
    QMap<int, Week> weeks;   // by week index
    while (q.next()) {
        const QDateTime ordered = db::ToDateTime(q.value(0));
        // The first row of a week creates its entry with zero sums and an invalid end.
        Week& week = weeks[WeekIndex(ordered.date(), sessionDate)];
        // The statement has no ORDER BY, so the latest date is found by comparison instead of
        // taken from the last row.
        if (!week.end.isValid() || ordered > week.end)
            week.end = ordered;
        week.qty += q.value(1).toDouble();
        week.money += q.value(2).toDouble();
    }
    db::DataSet rows;
    rows.setColumns({QStringLiteral("ITEM_CODE"), QStringLiteral("intervule"), QStringLiteral("WeekEnd"),
                     QStringLiteral("Qty"), QStringLiteral("money")});
    // The index grows into the past, so the map is walked backwards: keys -1, 0, 1, 2 come out as
    // 2, 1, 0, -1. The end iterator points at no entry, so the step back comes before the first
    // read. Weeks without orders get no row, and an empty map gives the columns alone.
    for (auto it = weeks.constEnd(); it != weeks.constBegin();) {   // oldest week first
        --it;
        const int row = rows.appendRow();
        rows.setValue(row, 0, itemCode.trimmed());
        rows.setValue(row, 1, it.key());
        rows.setValue(row, 2, it->end);
        rows.setValue(row, 3, it->qty);
        rows.setValue(row, 4, it->money);
    }
    rows.mergeChangeLog();
    return rows;
}

SearchLabel ApprovedLinesSearchOf(const QString& clickedColumn)
{
    static const QList<SearchLabel> Map = {
        {QStringLiteral("ORDER_CODE"), QStringLiteral("frmPlan_Wipqry"), QStringLiteral("MSG02")},
        {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("frmOrderR_New"), QStringLiteral("MSG15")},
        {QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG03")},
        {QStringLiteral("SalesAgentName"), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG07")},
        {QStringLiteral("INV_ITEM_CODE"), QString(), QStringLiteral("项目编码")},
    };
    // Case is ignored in the match, but the column returned is the spelling of the table above,
    // never the clicked text. ApprovedLines relies on this, as it puts the name into its SQL.
    for (const SearchLabel& label : Map)
        if (label.column.compare(clickedColumn, Qt::CaseInsensitive) == 0)
            return label;
    return {QStringLiteral("CUSTOMER_CODE"), QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG08")};
}

QueryStatement ApprovedLines(const db::Dialect& dialect, const ApprovedLinesFilter& filter)
{
    ui::BoundConditions c;
    if (!filter.allStates)
        c.add(QStringLiteral("h.CURRENT_STATE IN ('4', '5')"));
    c.add(db::StoredDayMeets(dialect, QStringLiteral("h.DATE_ORDERED"), QStringLiteral(">= ? AND h.DATE_ORDERED <= ?")),
          {PeriodStart(filter.from), PeriodEnd(filter.to)});
    // Only a column of the title map is searched; its table follows from it.
    const QString column = ApprovedLinesSearchOf(filter.searchColumn).column;
    // INV_ITEM_CODE is the one searchable column that belongs to the line; a further line column
    // in the map would need the l. prefix here as well.
    c.contains({(column == QLatin1String("INV_ITEM_CODE") ? QStringLiteral("l.") : QStringLiteral("h.")) + column},
               filter.searchText);
    // EXISTS keeps a line single even when several of its copies match, where a join would repeat
    // it. The period applies twice here: to the order's date above and to the time the copy was
    // taken.
    if (!filter.previousItemCode.trimmed().isEmpty())
        c.add(QStringLiteral("EXISTS (SELECT 1 FROM OM_So_Lines_BACK b WHERE b.line_ID = l.ID AND b.INV_ITEM_CODE = ? "
                             "AND b.BACK_DATE >= ? AND b.BACK_DATE <= ?)"),
              {filter.previousItemCode.trimmed(), PeriodStart(filter.from), PeriodEnd(filter.to)});
    // The numbers are given after the conditions have filtered, so RN runs from 1 without gaps.
    // The line ID settles the order among lines of the same order date.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY h.DATE_ORDERED, l.ID) AS RN, l.ID, l.HEADER_ID, "
                           "h.ORDER_CODE, h.DATE_ORDERED, h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.PURCHASE_ORDER_CODE, "
                           "h.SalesAgentName, h.hadEdited, h.CURRENT_STATE, l.LINE_NUMBER, l.INV_ITEM_CODE, "
                           "l.INV_ITEM_NAME, l.SPECIFICATION, l.UNIT_CODE, l.ORDER_QUANTITY, l.UNIT_PRICE, "
                           "l.SHIPPED_QUANTITY, l.REQUESTED_DATE_CUR, l.DESCRIPTION")
                + OrdersOfLines + c.where(),
            c.values()};
}

QueryStatement BackCopies(bool wholeOrder)
{
    // The %1 takes one of two fixed column names; the ID itself is left as a '?' for the caller.
    // An order whose hadEdited is NULL or blank gives no rows.
    return {QStringLiteral("SELECT b.id, b.INV_ITEM_CODE, b.INV_ITEM_NAME, b.UNIT_CODE, b.UNIT_PRICE, b.ORDER_QUANTITY, "
                           "b.REQUESTED_DATE_CUR, b.BACK_DATE AS BackTime FROM OM_So_Lines_BACK b "
                           "JOIN OM_So_Headers h ON h.ID = b.HEADER_ID "
                           "WHERE COALESCE(TRIM(h.hadEdited), '') <> '' AND b.%1 = ?")
                .arg(wholeOrder ? QStringLiteral("HEADER_ID") : QStringLiteral("line_ID")),
            {}};
}

QueryStatement OpenOrderCustomers(const db::Dialect& dialect, const OpenOrdersFilter& filter)
{
    const ui::BoundConditions c = OpenOrderConditions(dialect, filter);
    // Grouping happens in the inner select and numbering in the outer, one RN per customer row.
    // The arg() applies to the first literal only and fills both %1 marks, before the conditions
    // are appended, so a percent sign in them is not touched.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY g.CUSTOMER_CODE, g.CUSTOMER_ID) AS RN, g.* FROM "
                           "(SELECT h.CUSTOMER_ID, h.CUSTOMER_CODE, h.CUSTOMER_NAME, SUM(%1) AS qtyLine, "
                           "SUM(%1 * l.UNIT_PRICE) AS MoneyLine")
                    .arg(OpenQuantity)
                + OrdersOfLines + QStringLiteral(" LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID") + c.where()
                + QStringLiteral(" GROUP BY h.CUSTOMER_ID, h.CUSTOMER_CODE, h.CUSTOMER_NAME) g"),
            c.values()};
}

QueryStatement OpenOrderLines(const db::Dialect& dialect, const OpenOrdersFilter& filter)
{
    const ui::BoundConditions c = OpenOrderConditions(dialect, filter);
    // The line ID is among the columns, so DISTINCT never merges two different lines, even when
    // they look alike. 60 open at a price of 2.5 give a MoneyLine of 150; without a price it is
    // NULL.
    return {QStringLiteral("SELECT DISTINCT h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.ORDER_CODE, h.PURCHASE_ORDER_CODE, "
                           "h.SalesAgentName, l.ID, l.INV_ITEM_CODE, l.INV_ITEM_NAME, i.DESCRIPTION AS ItemDesc, "
                           "l.UNIT_CODE, l.ORDER_QUANTITY, l.CANCELLED_QUANTITY, l.SHIPPED_QUANTITY, %1 AS NoSendQty, "
                           "l.UNIT_PRICE, %1 * l.UNIT_PRICE AS MoneyLine, l.REQUESTED_DATE_CUR")
                    .arg(OpenQuantity)
                + OrdersOfLines + QStringLiteral(" LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID") + c.where()
                + QStringLiteral(" ORDER BY h.CUSTOMER_CODE, l.REQUESTED_DATE_CUR, l.ID"),
            c.values()};
}

QStringList OpenOrderSalesmen(db::Connection& conn)
{
    QStringList names;
    // Wider than the states 4 and 5 of the open-order conditions, so a name offered here may still
    // find no lines. An order with a NULL state is left out, since NOT IN is not true for it.
    db::Query q = conn.query(QStringLiteral("SELECT DISTINCT SalesAgentName FROM OM_So_Headers "
                                            "WHERE CURRENT_STATE NOT IN ('6', '7', '8') AND SalesAgentName IS NOT NULL "
                                            "ORDER BY SalesAgentName"));
    while (q.next())
        if (!q.value(0).toString().trimmed().isEmpty())
            names << q.value(0).toString().trimmed();
    return names;
}

} // namespace tarn::sales
