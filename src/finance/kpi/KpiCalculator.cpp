/*
 * The code computes monthly KPI values from the order, stock, quality and production tables and
 * stores them in KPI_Detail. Compute opens the transaction and calls ComputeOne, which brings the
 * KPIs it depends on up to date first, picks the months to do, has Evaluate work them out and
 * inserts the results. Derived KPIs read the stored values of others, so that order matters.
 * Months travel as one running number, made by MonthIndex in C++ and by MonthOf in SQL, and ranges
 * include their first month but not their end.
 */
#include "finance/kpi/KpiCalculator.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace tarn::finance {

namespace {

// Orders in force: confirmed and every state after it.
const char* const OrdersInForce = "('4', '5', '6', '8')";
// Stored dates before this day (day 10000 of the day numbers) are no business dates.
const QDate EarliestBusinessDay(1927, 5, 18);
// Rows of one multi-row insert of values.
constexpr int ValuesPerInsert = 100;

// A percentage, 3 of 4 giving 75. A zero or negative base gives 0 instead of a division by zero or
// a reversed sign.
double Ratio(double x, double y)
{
    return y <= 0 ? 0 : x / y * 100;
}

// The KPIs whose values come from the stored values of others, with those others.
QList<int> BasesOf(int id)
{
    // This list must match the StoredOf reads in Evaluate; a base left out here could be read
    // before its new months are stored. None of the bases has a base itself, so ComputeOne
    // recurses only one level.
    switch (id) {
    case 2020: return {2018, 2015};
    case 2025: return {2015};
    case 4015: return {4013};
    case 5030: return {5015};
    case 7020: return {7010, 2010};
    default: return {};
    }
}

// KPIs comparing a month with the one before: a recalculation stores from the second month.
bool IsPair(int id)
{
    // The first business month has nothing before it to compare with, and its change would come
    // out as a meaningless 0.
    return id == 2025 || id == 4015;
}

QString Sql(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString KpiMonth::label() const
{
    // March 2024 reads 202403; the padded month keeps labels in date order when sorted as text.
    return QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

KpiCalculator::KpiCalculator(db::Connection& conn, const QDateTime& today) : conn_(conn), today_(today)
{
}

const QList<int>& KpiCalculator::Ids()
{
    // A KPI has to be listed here to be computed: Compute and Evaluate both ask IsDefined first
    // and give an empty result for other ids.
    static const QList<int> ids{2010, 2015, 2018, 2020, 2025, 2030, 2035, 2040, 2045, 4010, 4013, 4015, 4020, 5010,
                                5015, 5020, 5030, 5035, 6010, 6015, 6020, 6025, 6030, 6035, 7010, 7015, 7020, 7035};
    return ids;
}

bool KpiCalculator::IsDefined(int id)
{
    return Ids().contains(id);
}

double KpiCalculator::RoundValue(double value)
{
    // A value that is not finite is stored as 0.
    if (!std::isfinite(value))
        return 0;
    // Clear the binary noise below a millionth first, so that 1.005 rounds up as written.
    const double hundredths = std::abs(value) < 1e9 ? std::round(value * 1e6) / 1e4 : value * 100;
    return std::round(hundredths) / 100;
}

int KpiCalculator::MonthIndex(const QDate& day)
{
    // Numbers months without gaps across years: December 2023 is 24287, January 2024 is 24288 and
    // March 2024 is 24290. Neighbouring months therefore differ by one, and loops need no year
    // logic.
    return day.year() * 12 + day.month() - 1;
}

QDate KpiCalculator::MonthStart(int index)
{
    // The inverse of MonthIndex: 24290 / 12 is 2024 with remainder 2, hence 1 March 2024.
    return QDate(index / 12, index % 12 + 1, 1);
}

QString KpiCalculator::MonthOf(const QString& e) const
{
    // Must yield the same number as MonthIndex, since Evaluate looks the grouped rows up by it.
    // The %Y and %m of strftime survive arg(), which replaces only a percent sign followed by a
    // digit.
    if (conn_.dialect().isSQLite())
        return QStringLiteral("(CAST(strftime('%Y', %1) AS INTEGER) * 12 + CAST(strftime('%m', %1) AS INTEGER) - 1)").arg(e);
    return QStringLiteral("(CAST(EXTRACT(YEAR FROM %1) AS INTEGER) * 12 + CAST(EXTRACT(MONTH FROM %1) AS INTEGER) - 1)").arg(e);
}

QString KpiCalculator::DaysBetween(const QString& fromExpr, const QString& toExpr) const
{
    return conn_.dialect().diffDays(fromExpr, toExpr);
}

QString KpiCalculator::Stored(const QString& column, const QString& comparison) const
{
    // The comparison is the SQL that follows the column. It may name the column again and hold
    // parameter marks, whose values the caller passes in the order of the text.
    return db::StoredDayMeets(conn_.dialect(), column, comparison);
}

QString KpiCalculator::InMonths(const QString& column) const
{
    // Leaves two marks open, the first day of the range and the first day after it, which is how
    // `range` in Evaluate is laid out.
    return Stored(column, QStringLiteral(">= ? AND %1 < ?").arg(column));
}

QStringList KpiCalculator::UnreadDays(int id)
{
    // Covers the KPIs that depend on the two date columns read through Stored. 7020 is among them
    // because it divides by the order value of 2010, and its result is affected by the same
    // orders.
    const db::Dialect& d = conn_.dialect();
    switch (id) {
    case 2010: case 2030: case 2035: case 2045: case 7020:
        return db::UnreadDays(conn_, Sql("SELECT ORDER_CODE, DATE_ORDERED FROM OM_So_Headers WHERE CURRENT_STATE IN %1 "
                                         "AND %2 ORDER BY ID")
                                         .arg(QLatin1String(OrdersInForce), d.keptDayText(QStringLiteral("DATE_ORDERED"))));
    case 5030: case 5035:
        return db::UnreadDays(conn_, Sql("SELECT ID, CREATION_DATE FROM WIP_TECH_OPOR_Detail WHERE %1 ORDER BY ID")
                                         .arg(d.keptDayText(QStringLiteral("CREATION_DATE"))));
    default: return {};
    }
}

std::map<int, KpiCalculator::Sums> KpiCalculator::Grouped(const QString& sql, const QVariantList& values)
{
    // Columns are read by position: month number, a, b, so each statement passed in must select
    // them in this order. Rows with the same month are added up, and a null sum counts as 0.
    std::map<int, Sums> out;
    db::Query q = conn_.query(sql, values);
    while (q.next()) {
        Sums& s = out[q.value(0).toInt()];
        s.a += q.value(1).toDouble();
        s.b += q.value(2).toDouble();
    }
    return out;
}

std::map<int, double> KpiCalculator::StoredOf(int id, int first, int end)
{
    // Months without a stored value are absent from the map, and the callers decide what that
    // means; the derived KPIs take it as 0.
    std::map<int, double> out;
    db::Query q = conn_.query(QStringLiteral("SELECT Year, Month, KpiValue FROM KPI_Detail WHERE MainID = ? "
                                             "AND Year * 12 + Month - 1 >= ? AND Year * 12 + Month - 1 < ?"),
                              {id, first, end});
    while (q.next())
        out[q.value(0).toInt() * 12 + q.value(1).toInt() - 1] = q.value(2).toDouble();
    return out;
}

double KpiCalculator::StoredValue(int id, int year, int month)
{
    const QVariant v = conn_.scalar(QStringLiteral("SELECT KpiValue FROM KPI_Detail WHERE MainID = ? AND Year = ? AND Month = ?"),
                                    {id, year, month});
    // No row for the month gives 0, the same result as a stored zero.
    return v.isValid() ? v.toDouble() : 0;
}

QList<KpiMonth> KpiCalculator::Values(int id, const QDate& from, const QDate& to)
{
    QList<KpiMonth> out;
    // Both dates count with their whole month, hence the + 1 on the exclusive end: 15 January to 2
    // March returns January, February and March. The map delivers them in ascending order.
    const std::map<int, double> stored = StoredOf(id, MonthIndex(from), MonthIndex(to) + 1);
    for (const auto& [index, value] : stored)
        out.append({index / 12, index % 12 + 1, value});
    return out;
}

QDateTime KpiCalculator::FirstBusinessDate(int id)
{
    // This is the date ComputeOne stored at the KPI's last full recalculation; an invalid date
    // comes back when the KPI has no row.
    db::Query q = conn_.query(QStringLiteral("SELECT First_Business_DATE AS d FROM KPI_Main WHERE ID = ?"), {id});
    return q.next() ? q.dateTime(QStringLiteral("d")) : QDateTime();
}

QDateTime KpiCalculator::StartDate(int id)
{
    // Finds the earliest source record a KPI can be computed from, with the same kind of filter
    // that Evaluate applies. It is asked only for a recalculation; an incremental run goes on from
    // its last date.
    QString sql;
    switch (id) {
    case 2010: case 2030: case 2035: case 2045:
        sql = Sql("SELECT MIN(DATE_ORDERED) AS d FROM OM_So_Headers WHERE CURRENT_STATE IN %1 AND %2")
                  .arg(QLatin1String(OrdersInForce), Stored(QStringLiteral("DATE_ORDERED"), QStringLiteral("IS NOT NULL")));
        break;
    case 2015:
        sql = Sql("SELECT MIN(m.DOC_CREATED_DATE) AS d FROM inv_material_transactions_main m WHERE m.Transaction_type = 'O' "
                  "AND m.OPERATE_TYPE = 'SO' AND EXISTS (SELECT 1 FROM inv_material_transactions_Detail b WHERE b.doc_ID = m.ID)");
        break;
    case 2018:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM FnReceipt");
        break;
    // Derived KPIs start where their base starts. The base has to be computed beforehand, as its
    // own run writes this date, and ComputeOne keeps that order.
    case 2020: return FirstBusinessDate(2018);
    case 2025: return FirstBusinessDate(2015);
    case 4015: return FirstBusinessDate(4013);
    case 7020: return FirstBusinessDate(2010);
    case 2040:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM BOM_BILL_OF_MATERIALS_PDT");
        break;
    case 4010:
        sql = Sql("SELECT MIN(c.CREATION_DATE) AS d FROM inv_material_transactions_Detail c "
                  "JOIN inv_material_transactions_main m ON m.ID = c.doc_ID JOIN PO_LINE_ALL a ON a.ID = c.SOURCE_LINE_ID "
                  "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'PO'");
        break;
    case 4013:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM PO_HEADERS_ALL");
        break;
    case 4020: case 6010:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM Qlt_Check_inWH WHERE CHECK_TYPE = 'PO'");
        break;
    case 6015:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM Qlt_Check_inWH WHERE CHECK_TYPE = 'SC'");
        break;
    case 6035:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM Qlt_Check_inWH WHERE CHECK_TYPE = 'WIP'");
        break;
    // The four production KPIs share the first production receipt as their start, including 5030,
    // which is built on 5015.
    case 5010: case 5015: case 5020: case 5030:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                  "AND OPERATE_TYPE = 'WIP'");
        break;
    case 5035:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM WIP_TECH_OPOR_Detail WHERE %1")
                  .arg(Stored(QStringLiteral("CREATION_DATE"), QStringLiteral("IS NOT NULL")));
        break;
    case 6020:
        sql = Sql("SELECT MIN(TIME_SendTOCheck) AS d FROM Qlt_Check_First WHERE CHECK_TYPE = 'TECH'");
        break;
    case 6030:
        sql = Sql("SELECT MIN(TIME_SendTOCheck) AS d FROM Qlt_Check_First WHERE CHECK_TYPE = 'CRSE'");
        break;
    case 6025:
        sql = Sql("SELECT MIN(a.CREATION_DATE) AS d FROM WIP_TECH_OPOR_Detail b JOIN WIP_TECH_OPOR a ON a.ID = b.TECH_OPOR_ID "
                  "WHERE b.NdTechCheck = 'Y'");
        break;
    case 7010: case 7015:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM inv_material_transactions_main WHERE Transaction_type = 'I'");
        break;
    case 7035:
        sql = Sql("SELECT MIN(CREATION_DATE) AS d FROM inv_material_transactions_main WHERE Transaction_type = 'O'");
        break;
    default: return {};
    }
    db::Query q = conn_.query(sql);
    // MIN without grouping returns one row even for an empty table, with a null date in it.
    // ComputeOne therefore tests the date for validity as well.
    return q.next() ? q.dateTime(QStringLiteral("d")) : QDateTime();
}

std::map<int, double> KpiCalculator::Evaluate(int id, int first, int end, bool* stopped)
{
    // Returns one rounded value per month from first up to but not including end, and writes
    // nothing to the database. The flag is cleared at the start, so a caller never sees an old
    // value; it may be null.
    if (stopped)
        *stopped = false;
    std::map<int, double> out;
    if (first >= end || !IsDefined(id))
        return out;
    const QVariantList range{MonthStart(first).startOfDay(), MonthStart(end).startOfDay()};
    // Running totals bind only the end, because what happened before the range is part of their
    // first value.
    const QVariantList until{MonthStart(end).startOfDay()};
    // Every month of the range from per-month figures (a month without rows has zeros).
    const auto monthly = [&](const std::map<int, Sums>& sums, const std::function<double(const Sums&)>& value) {
        // The loop goes over the months and not over the rows, so a quiet month gets a value of
        // its own. A row with a month number outside the range is ignored.
        for (int m = first; m < end; ++m) {
            const auto it = sums.find(m);
            out[m] = RoundValue(value(it == sums.end() ? Sums{} : it->second));
        }
    };
    // Every month of the range from monthly changes of running totals, those before the range included.
    const auto running = [&](const std::map<int, Sums>& deltas, const std::function<double(const Sums&)>& value) {
        // Both the map and the loop ascend, so the iterator moves through the changes once. With
        // changes of 2 in January and 3 in March, the range February to April gives 2, 5 and 5.
        Sums total;
        auto it = deltas.begin();
        for (int m = first; m < end; ++m) {
            for (; it != deltas.end() && it->first <= m; ++it) {
                total.a += it->second.a;
                total.b += it->second.b;
            }
            out[m] = RoundValue(value(total));
        }
    };
    const auto ratio = [](const Sums& s) { return Ratio(s.a, s.b); };
    const QString inForce = QLatin1String(OrdersInForce);
    const auto inspections = [&](const char* kind) {
        // The good quantity over the checked quantity: 100 checked with 2 degraded, 1 blanked out
        // and 2 reworked gives 95. COALESCE keeps one empty column from making the whole
        // difference null.
        return Grouped(Sql("SELECT %1 AS mk, SUM(COALESCE(NUM_CHECK, 0) - COALESCE(NUM_degrade, 0) - COALESCE(NUM_blank_out, 0) "
                           "- COALESCE(NUM_ReWork, 0)) AS a, SUM(NUM_CHECK) AS b FROM Qlt_Check_inWH WHERE CHECK_TYPE = '%2' "
                           "AND CREATION_DATE >= ? AND CREATION_DATE < ? GROUP BY %1")
                           .arg(MonthOf(QStringLiteral("CREATION_DATE")), QLatin1String(kind)),
                       range);
    };
    const auto firstArticles = [&](const char* kind) {
        // Counts checks and not quantities: a is the number with result OK, b the number of
        // checks.
        return Grouped(Sql("SELECT %1 AS mk, SUM(CASE WHEN CHECK_RESULT = 'OK' THEN 1 ELSE 0 END) AS a, COUNT(*) AS b "
                           "FROM Qlt_Check_First WHERE CHECK_TYPE = '%2' AND TIME_SendTOCheck >= ? AND TIME_SendTOCheck < ? "
                           "GROUP BY %1")
                           .arg(MonthOf(QStringLiteral("TIME_SendTOCheck")), QLatin1String(kind)),
                       range);
    };
    // Production stock documents of the range: a = value received, b = value issued.
    const auto production = [&] {
        return Grouped(Sql("SELECT %1 AS mk, SUM(CASE WHEN m.Transaction_type = 'I' THEN b.Trans_QUANTITY * i.INV_PRICE_UNIT "
                           "ELSE 0 END) AS a, SUM(CASE WHEN m.Transaction_type = 'O' THEN b.Trans_QUANTITY * i.INV_PRICE_UNIT "
                           "ELSE 0 END) AS b FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail b "
                           "ON b.doc_ID = m.ID JOIN inv_items i ON i.ID = b.ITEM_ID WHERE m.OPERATE_TYPE = 'WIP' "
                           "AND m.Transaction_type IN ('I', 'O') AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ? GROUP BY %1")
                           .arg(MonthOf(QStringLiteral("m.CREATION_DATE"))),
                       range);
    };
    // Stock documents of every month before the end: a = in, b = out (`measure` of a line).
    const auto stock = [&](const char* measure, bool priced) {
        // A measure that names a column of i needs `priced`, which adds the join to inv_items.
        // There is no lower date bound, so an incremental run also starts from the full opening
        // stock.
        return Grouped(Sql("SELECT %1 AS mk, SUM(CASE WHEN m.Transaction_type = 'I' THEN %2 ELSE 0 END) AS a, "
                           "SUM(CASE WHEN m.Transaction_type = 'O' THEN %2 ELSE 0 END) AS b "
                           "FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail b ON b.doc_ID = m.ID %3"
                           "WHERE m.Transaction_type IN ('I', 'O') AND m.CREATION_DATE < ? GROUP BY %1")
                           .arg(MonthOf(QStringLiteral("m.CREATION_DATE")), QLatin1String(measure),
                                priced ? QStringLiteral("JOIN inv_items i ON i.ID = b.ITEM_ID ") : QString()),
                       until);
    };
    // Issues above receipts show as 0 and not as a negative figure.
    const auto atLeastZero = [](const Sums& s) { return std::max(s.a - s.b, 0.0); };

    switch (id) {
    case 2010:
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(l.UNIT_PRICE * l.ORDER_QUANTITY) AS a, 0 AS b FROM OM_So_Headers h "
                            "JOIN OM_So_Lines l ON l.HEADER_ID = h.ID WHERE h.CURRENT_STATE IN %2 AND %3 GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("h.DATE_ORDERED")), inForce,
                                 Stored(QStringLiteral("h.DATE_ORDERED"), QStringLiteral(">= ? AND h.DATE_ORDERED < ?"))),
                        range),
                [](const Sums& s) { return s.a; });
        break;
    case 2015:
        // Shipments are dated by DOC_CREATED_DATE, as in StartDate, where most other stock figures
        // here use CREATION_DATE.
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(b.Price_of_Unit * b.Trans_QUANTITY) AS a, 0 AS b "
                            "FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail b ON b.doc_ID = m.ID "
                            "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' AND m.DOC_CREATED_DATE >= ? "
                            "AND m.DOC_CREATED_DATE < ? GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("m.DOC_CREATED_DATE"))),
                        range),
                [](const Sums& s) { return s.a; });
        break;
    case 2018:
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(Money) AS a, 0 AS b FROM FnReceipt WHERE CREATION_DATE >= ? "
                            "AND CREATION_DATE < ? GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("CREATION_DATE"))),
                        range),
                [](const Sums& s) { return s.a; });
        break;
    case 2030: case 2035:
        // Customers counted from the month of their first order in force; customers with no
        // creation date count from the start.
        running(Grouped(Sql("SELECT mk, SUM(a), SUM(b) FROM (SELECT %1 AS mk, 1 AS a, 0 AS b FROM (SELECT CUSTOMER_CODE, "
                            "MIN(DATE_ORDERED) AS d FROM OM_So_Headers WHERE CURRENT_STATE IN %2 AND CUSTOMER_CODE IS NOT NULL "
                            "AND %4 GROUP BY CUSTOMER_CODE) f %3) u GROUP BY mk")
                            .arg(MonthOf(QStringLiteral("f.d")), inForce,
                                 id == 2030 ? QString()
                                            : QStringLiteral("UNION ALL SELECT COALESCE(%1, 0), 0, 1 FROM CONSUMER_Detail "
                                                             "WHERE CREATION_DATE IS NULL OR CREATION_DATE < ?")
                                                  .arg(MonthOf(QStringLiteral("CREATION_DATE"))),
                                 Stored(QStringLiteral("DATE_ORDERED"), QStringLiteral("< ?"))),
                        id == 2030 ? until : until + until),
                id == 2030 ? std::function<double(const Sums&)>([](const Sums& s) { return s.a; })
                           : std::function<double(const Sums&)>(ratio));
        break;
    case 2040:
        // Each item counts once, from the month of its earliest qualifying row. The stop test
        // compares the row's own two dates and does not look at the month being evaluated.
        running(Grouped(Sql("SELECT %1 AS mk, COUNT(*) AS a, 0 AS b FROM (SELECT INV_ITEM_ID, MIN(CREATION_DATE) AS d "
                            "FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 0 AND (STOP_USE_DATE IS NULL "
                            "OR START_USE_DATE > STOP_USE_DATE) AND INV_ITEM_ID IS NOT NULL AND CREATION_DATE < ? "
                            "GROUP BY INV_ITEM_ID) f GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("f.d"))),
                        until),
                [](const Sums& s) { return s.a; });
        break;
    case 2045:
        // The share of items in BOM_BILL_OF_MATERIALS_PDT that have been ordered: a grows with an
        // item's first order, b with its first row in that table. Orders of items without such a
        // row are filtered out, so they do not enter a. Each half has its own end date mark.
        running(Grouped(Sql("SELECT mk, SUM(a), SUM(b) FROM (SELECT %1 AS mk, 1 AS a, 0 AS b FROM (SELECT l.INV_ITEM_ID, "
                            "MIN(h.DATE_ORDERED) AS d FROM OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.ID "
                            "WHERE h.CURRENT_STATE IN %3 AND %4 AND l.INV_ITEM_ID IN "
                            "(SELECT INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 0) GROUP BY l.INV_ITEM_ID) f "
                            "UNION ALL SELECT %2, 0, 1 FROM (SELECT INV_ITEM_ID, MIN(CREATION_DATE) AS d "
                            "FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 0 AND INV_ITEM_ID IS NOT NULL AND CREATION_DATE < ? "
                            "GROUP BY INV_ITEM_ID) p) u GROUP BY mk")
                            .arg(MonthOf(QStringLiteral("f.d")), MonthOf(QStringLiteral("p.d")), inForce,
                                 Stored(QStringLiteral("h.DATE_ORDERED"), QStringLiteral("< ?"))),
                        until + until),
                ratio);
        break;
    case 4010: {
        const QString days = DaysBetween(QStringLiteral("c.CREATION_DATE"), QStringLiteral("a.POR_RECEIVE_DATE"));
        // A line counts as on time when the difference is above -2 and below 4 days: -1, 0 and 3
        // pass, while -2 and 4 do not. Each line weighs the same, whatever its quantity.
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(CASE WHEN %2 < 4 AND %2 > -2 THEN 1 ELSE 0 END) AS a, COUNT(*) AS b "
                            "FROM inv_material_transactions_Detail c JOIN inv_material_transactions_main m ON m.ID = c.doc_ID "
                            "JOIN PO_LINE_ALL a ON a.ID = c.SOURCE_LINE_ID WHERE m.Transaction_type = 'I' "
                            "AND m.OPERATE_TYPE = 'PO' AND c.CREATION_DATE >= ? AND c.CREATION_DATE < ? GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("c.CREATION_DATE")), days),
                        range),
                ratio);
        break;
    }
    case 4013:
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(l.UNIT_PRICE * l.QUANTITY) AS a, 0 AS b FROM PO_HEADERS_ALL h "
                            "JOIN PO_LINE_ALL l ON l.HEADER_ID = h.ID WHERE h.CREATION_DATE >= ? AND h.CREATION_DATE < ? "
                            "GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("h.CREATION_DATE"))),
                        range),
                [](const Sums& s) { return s.a; });
        break;
    case 4020:
        // The share of checks with result PASS. 6010 looks at the same kind of check but weighs by
        // quantity, so the two can differ for one month.
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(CASE WHEN CHECK_RESULT = 'PASS' THEN 1 ELSE 0 END) AS a, COUNT(*) AS b "
                            "FROM Qlt_Check_inWH WHERE CHECK_TYPE = 'PO' AND CREATION_DATE >= ? AND CREATION_DATE < ? "
                            "GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("CREATION_DATE"))),
                        range),
                ratio);
        break;
    case 5010:
        monthly(production(), [](const Sums& s) { return s.a; });
        break;
    case 5015:
        // The same figures as 5010 less the value issued, limited to 0 within each month; a
        // shortfall is not carried into the next one.
        monthly(production(), atLeastZero);
        break;
    case 5020: {
        // Each receipt line against its own work order.
        const QString days = DaysBetween(QStringLiteral("m.CREATION_DATE"), QStringLiteral("w.POR_RECEIVE_DATE"));
        // Weighted by quantity: 80 of 100 pieces received with a difference of zero or more days
        // give 80. The inner join leaves out receipt lines without a work order.
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(CASE WHEN %2 >= 0 THEN b.Trans_QUANTITY ELSE 0 END) AS a, "
                            "SUM(b.Trans_QUANTITY) AS b FROM inv_material_transactions_main m "
                            "JOIN inv_material_transactions_Detail b ON b.doc_ID = m.ID JOIN WIP_Main w ON w.ID = b.SOURCE_LINE_ID "
                            "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'WIP' AND m.CREATION_DATE >= ? "
                            "AND m.CREATION_DATE < ? GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("m.CREATION_DATE")), days),
                        range),
                ratio);
        break;
    }
    case 5035:
        // The range values fill the two marks that InMonths puts into the condition.
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(QTY_CHECK_PASSED) AS a, SUM(ActFinishQty) AS b FROM WIP_TECH_OPOR_Detail "
                            "WHERE %2 GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("CREATION_DATE")), InMonths(QStringLiteral("CREATION_DATE"))),
                        range),
                ratio);
        break;
    case 6010: monthly(inspections("PO"), ratio); break;
    case 6015: monthly(inspections("SC"), ratio); break;
    case 6035: monthly(inspections("WIP"), ratio); break;
    case 6020: monthly(firstArticles("TECH"), ratio); break;
    case 6030: monthly(firstArticles("CRSE"), ratio); break;
    case 6025:
        // Dated by the CREATION_DATE of the joined WIP_TECH_OPOR row and not by the detail's own
        // date, in line with StartDate. 5035 uses the detail's date instead.
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(b.QTY_CHECK_PASSED) AS a, SUM(b.ActFinishQty) AS b "
                            "FROM WIP_TECH_OPOR_Detail b JOIN WIP_TECH_OPOR a ON a.ID = b.TECH_OPOR_ID "
                            "WHERE b.NdTechCheck = 'Y' AND a.CREATION_DATE >= ? AND a.CREATION_DATE < ? GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("a.CREATION_DATE"))),
                        range),
                ratio);
        break;
    case 7010:
        // The limit of 0 applies to the value shown and not to the total carried on: 100 in and
        // 130 out shows 0, and 50 more in the next month shows 20.
        running(stock("b.Trans_QUANTITY * i.INV_PRICE_UNIT", true), atLeastZero);
        break;
    case 7015:
        running(stock("b.Trans_QUANTITY", false), atLeastZero);
        break;
    case 7035: {
        const QString days = DaysBetween(QStringLiteral("c.CREATION_DATE"), QStringLiteral("b.CREATION_DATE"));
        // Joins each issue line to the receipt line it was taken from and averages the days
        // between the two. Issue lines without such a receipt line take no part in the sum or the
        // count. A total of 17 days over 5 lines gives 3.
        monthly(Grouped(Sql("SELECT %1 AS mk, SUM(%2) AS a, COUNT(*) AS b FROM inv_material_transactions_Detail b "
                            "JOIN inv_material_transactions_main m ON m.ID = b.doc_ID "
                            "JOIN inv_material_transactions_Detail c ON c.ID = b.intransLineID "
                            "WHERE m.Transaction_type = 'O' AND b.CREATION_DATE >= ? AND b.CREATION_DATE < ? GROUP BY %1")
                            .arg(MonthOf(QStringLiteral("b.CREATION_DATE")), days),
                        range),
                [](const Sums& s) {
                    // Whole days: the day total divided by the lines, the fraction dropped.
                    return s.b <= 0 ? 0.0 : double(std::llround(s.a) / std::llround(s.b));
                });
        break;
    }
    case 2020: {
        // Both sides come from KPI_Detail, which ComputeOne has just brought up to date in the
        // same transaction. A month missing on either side counts as 0, and so does the result.
        const std::map<int, double> received = StoredOf(2018, first, end);
        const std::map<int, double> shipped = StoredOf(2015, first, end);
        for (int m = first; m < end; ++m) {
            const auto r = received.find(m);
            const auto s = shipped.find(m);
            out[m] = RoundValue(Ratio(r == received.end() ? 0 : r->second, s == shipped.end() ? 0 : s->second));
        }
        break;
    }
    case 2025: case 4015: {
        // Reads one month more at the front, since the first month is compared with the one before
        // it.
        const std::map<int, double> base = StoredOf(id == 2025 ? 2015 : 4013, first - 1, end);
        const auto of = [&base](int m) {
            const auto it = base.find(m);
            return it == base.end() ? 0.0 : it->second;
        };
        for (int m = first; m < end; ++m) {
            const double before = of(m - 1);
            // The sign is turned for 4015, where a fall is the positive result. From 200 to 150,
            // 2025 gives -25 and 4015 gives 25. A month before of 0 gives 0 through Ratio.
            const double change = id == 2025 ? of(m) - before : before - of(m);
            out[m] = RoundValue(Ratio(change, before));
        }
        break;
    }
    case 5030: {
        const std::map<int, double> added = StoredOf(5015, first, end);
        const std::map<int, Sums> operators =
            Grouped(Sql("SELECT %1 AS mk, COUNT(DISTINCT OP_ID) AS a, 0 AS b FROM WIP_TECH_OPOR_Detail "
                        "WHERE %2 GROUP BY %1")
                        .arg(MonthOf(QStringLiteral("CREATION_DATE")), InMonths(QStringLiteral("CREATION_DATE"))),
                    range);
        for (int m = first; m < end; ++m) {
            const auto v = added.find(m);
            const auto d = operators.find(m);
            const double count = d == operators.end() ? 0 : d->second.a;
            out[m] = RoundValue(count <= 0 ? 0 : (v == added.end() ? 0 : v->second) / count);
        }
        break;
    }
    case 7020: {
        const std::map<int, double> stockValue = StoredOf(7010, first, end);
        const std::map<int, double> orders = StoredOf(2010, first, end);
        for (int m = first; m < end; ++m) {
            const auto o = orders.find(m);
            const double taken = o == orders.end() ? 0 : o->second;
            // A month without a stored order value is treated like one with 0. Months already
            // worked out stay in the result: with orders in January and none in February, only
            // January is returned and the stop is reported.
            if (taken <= 0) {
                // No orders taken: the share means nothing, and the KPI waits for them.
                if (stopped)
                    *stopped = true;
                break;
            }
            const auto s = stockValue.find(m);
            out[m] = RoundValue(Ratio(s == stockValue.end() ? 0 : s->second, taken));
        }
        break;
    }
    default: break;
    }
    return out;
}

KpiRunResult KpiCalculator::Compute(int id)
{
    KpiRunResult result;
    if (!IsDefined(id))
        return result;
    try {
        // One transaction covers the KPI, its bases and the list of unread days, so they are
        // stored together or not at all.
        db::Transaction tx(conn_);
        result = ComputeOne(id);
        result.unread = UnreadDays(id);
        tx.commit();
    } catch (const db::DbError& e) {
        // The result is emptied first, so that a failed run does not report months as stored that
        // the transaction never kept.
        result = {};
        result.error = e.message();
    }
    return result;
}

KpiRunResult KpiCalculator::ComputeOne(int id)
{
    // Runs inside the caller's transaction and calls itself for the bases. The returned counts are
    // those of this KPI alone.
    KpiRunResult result;
    db::Query row = conn_.query(QStringLiteral("SELECT ReCalculate, Last_calculate_DATE AS d FROM KPI_Main WHERE ID = ?"), {id});
    if (!row.next())
        return result;
    const QDateTime last = row.dateTime(QStringLiteral("d"));
    // Never computed counts as a recalculation, which starts at the first business month
    // rather than at the zero of the dates.
    const bool recalc = row.text(QStringLiteral("ReCalculate")).trimmed().toUpper() == QLatin1String("Y") || !last.isValid();
    // The current month is the exclusive end, because it is not finished: on 10 May the last month
    // computed is April.
    const int end = MonthIndex(today_.date());
    // A run earlier in the same month has already covered every finished month, so there is
    // nothing to do unless a recalculation is asked for.
    if (!recalc && MonthIndex(last.date()) >= end)
        return result;
    // The months a derived KPI reads are computed first.
    for (int base : BasesOf(id))
        ComputeOne(base);

    // An incremental run starts again at the month of the last run, which was unfinished then:
    // with 20 March as the last date and 10 May as today, March and April are computed. This must
    // come after the bases, whose run writes the date StartDate may read.
    const QDateTime start = recalc ? StartDate(id) : last;
    // Leaving here changes nothing in KPI_Main, so a requested recalculation stays requested until
    // there is a usable start date.
    if (!start.isValid() || start.date() < EarliestBusinessDay)
        return result;
    result.computed = true;
    // Only a recalculation skips a month; an incremental run has stored months before its first
    // one to compare with.
    const int first = MonthIndex(start.date()) + (recalc && IsPair(id) ? 1 : 0);
    const std::map<int, double> values = Evaluate(id, first, end, &result.stopped);

    // A recalculation replaces the values only when it completes.
    std::optional<db::Savepoint> replacing;
    if (recalc) {
        // The savepoint lets a stopped run bring the deleted values back without undoing the bases
        // computed earlier in the same transaction.
        replacing.emplace(conn_);
        conn_.exec(QStringLiteral("DELETE FROM KPI_Detail WHERE MainID = ?"), {id});
    }
    // A month already stored keeps its value.
    const std::map<int, double> kept = recalc ? std::map<int, double>{} : StoredOf(id, first, end);
    QVariantList batch;
    const auto flush = [&] {
        if (batch.isEmpty())
            return;
        // The batch is a flat list with four values per row, in the order of the INSERT columns,
        // so the number of marks follows from its size.
        const int rows = int(batch.size() / 4);
        QStringList marks;
        for (int i = 0; i < rows; ++i)
            marks << QStringLiteral("(?, ?, ?, ?)");
        conn_.exec(QStringLiteral("INSERT INTO KPI_Detail (Year, Month, MainID, KpiValue) VALUES ") + marks.join(QStringLiteral(", ")),
                   batch);
        batch.clear();
    };
    for (const auto& [month, value] : values) {
        // After a stopped incremental run some months of the range are already there; skipping
        // them avoids a second row for the same month.
        if (kept.count(month))
            continue;
        batch << month / 12 << month % 12 + 1 << id << value;
        ++result.stored;
        // Writes at 100 rows, which is 400 parameters: 250 months go as 100, 100 and 50, the last
        // of them by the flush after the loop.
        if (batch.size() / 4 >= ValuesPerInsert)
            flush();
    }
    flush();
    if (result.stopped) {
        // A stopped recalculation gets its old values back and reports none stored. A stopped
        // incremental run keeps the months before the stop. Both return before the dates are
        // updated, so the next run tries the same months again.
        if (replacing) {
            replacing->rollback();
            result.stored = 0;
        }
        return result;
    }
    if (replacing)
        replacing->release();
    // First_Business_DATE is written only here, as `start` holds the real beginning only in a
    // recalculation; otherwise it is the date of the last run. Derived KPIs read it through
    // FirstBusinessDate.
    if (recalc)
        conn_.exec(QStringLiteral("UPDATE KPI_Main SET First_Business_DATE = ?, Last_calculate_DATE = ?, ReCalculate = 'N' "
                                  "WHERE ID = ?"),
                   {start, today_, id});
    else
        conn_.exec(QStringLiteral("UPDATE KPI_Main SET Last_calculate_DATE = ?, ReCalculate = 'N' WHERE ID = ?"), {today_, id});
    return result;
}

} // namespace tarn::finance
