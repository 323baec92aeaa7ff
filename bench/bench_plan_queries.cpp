// The planners' queries on the reference company: the period order query (the orders firmed in
// the period, and a search by item code giving one row per matching line) over a year of 6,000
// purchase lines with their receipts, and the value of work in progress per product over 1,500
// work orders with 15,000 component lines and 4,500 tickets, each against a plain SELECT of the
// same rows, in rows per second, in the same run on the same database. Each round checks the
// query against the plain rows (the same count, the same sums); a difference is a fault and
// ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyPlanQueries.h"
#include "RefCompanyPurchaseHistory.h"
#include "planning/queries/PlanOrderQueries.h"
#include "planning/queries/WipQueries.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include <cmath>
#include <mutex>

using namespace tarn;
using namespace tarn::planning;

namespace {

// The expected results of the benchmark queries, worked out once by Expected() from plain rows and
// only read afterwards. The counts are compared exactly, the two money sums through Near().
struct Figures {
    // Both days are inclusive: they are the earliest and latest FIRM_DATE in PO_HEADERS_ALL, cut
    // to the date. Code that builds timestamps from them has to add a day to the upper one.
    QDate from, to;            // the period of every firmed order
    long orders = 0;           // orders firmed in it
    long itemLines = 0;        // lines of those orders whose item code holds ItemText
    // Also the row count credited to each round of BM_WipValue, so it has to match what
    // BM_PlainWipRows reads in a round.
    long wipRows = 0;          // component and ticket rows of the orders in production
    // Products whose components and tickets together come to more than 1e-9; one at zero or below
    // is not counted.
    long products = 0;         // products with a value
    double subMoney = 0;       // components allotted and not used, at their price
    double techMoney = 0;      // the operations' work beyond the received share
};

// Matched anywhere in the item code, so "A-210" is found and "A-220" is not. Expected() and
// BM_ItemSearch both use it, which keeps the count and the search on the same text.
const QString ItemText = QStringLiteral("1");

// Prepares the fixture and computes the figures on the first call; later calls return the same
// object. Benchmarks call it before their timing loop, so this work stays out of the rates.
// Threads arriving during the first call wait in call_once, and nothing writes to the figures
// after it, so they are read without a lock.
const Figures& Expected()
{
    static Figures f;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::SpreadPurchaseHistory(*conn);
        bench::AddPlanQueryWork(*conn, QDate(2024, 5, 16));
        // Read only after both fixture steps above, as the period has to span the order dates they
        // leave behind.
        f.from = conn->scalar(QStringLiteral("SELECT MIN(FIRM_DATE) FROM PO_HEADERS_ALL")).toDateTime().date();
        f.to = conn->scalar(QStringLiteral("SELECT MAX(FIRM_DATE) FROM PO_HEADERS_ALL")).toDateTime().date();
        // Half-open range: with a last day of 2024-05-16 the upper bound is 2024-05-17 00:00, so
        // an order firmed at 15:30 on the last day still counts. The SQL below therefore compares
        // with < and not <=.
        const QVariantList period{f.from.startOfDay(), f.to.addDays(1).startOfDay()};
        // The orders of the period as two sets joined, the way planners count them.
        f.orders = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT id FROM PO_HEADERS_ALL WHERE STATUS_CODE IN "
                                               "('PREPARE', '2', '3', '4') AND MRP_ID = 0 AND FIRM_DATE >= ? AND FIRM_DATE < ? "
                                               "UNION SELECT id FROM PO_HEADERS_ALL WHERE STATUS_CODE NOT IN "
                                               "('PREPARE', '2', '3', '4') AND FIRM_DATE >= ? AND FIRM_DATE < ?) o"),
                                {period[0], period[1], period[0], period[1]})
                       .toLongLong();
        // Unlike the order count above, this leaves out the four early statuses altogether, even
        // with MRP_ID = 0. It counts lines, so an order with three matching lines adds three.
        f.itemLines = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL b JOIN PO_HEADERS_ALL a ON a.id = b.HEADER_ID "
                                                  "WHERE a.STATUS_CODE NOT IN ('PREPARE', '2', '3', '4') AND a.FIRM_DATE >= ? "
                                                  "AND a.FIRM_DATE < ? AND b.ITEM_CODE LIKE ?"),
                                   {period[0], period[1], QString(QStringLiteral("%") + ItemText + QStringLiteral("%"))})
                          .toLongLong();
        // The value by hand from the plain rows.
        QHash<QString, double> perProduct;
        db::Query components(*conn, QStringLiteral("SELECT a.INV_ITEN_CODE, s.QTY_ALLOTED, s.QTY_used, c.INV_PRICE, s.dept_id "
                                                   "FROM WIP_SubItems_ALL s JOIN WIP_Main a ON a.id = s.WIP_ID "
                                                   "JOIN inv_items c ON c.ID = s.INV_ITEM_ID WHERE a.CUR_State IN ('5', '6')"),
                             {});
        while (components.next()) {
            ++f.wipRows;
            // Components with dept_id -9 carry no value but are counted in wipRows first, because
            // the plain SELECT of BM_PlainWipRows reads them too.
            if (components.value(4).toInt() == -9)
                continue;
            // Allotted 10, used 4 at a price of 2.5 gives 15. More used than allotted gives a
            // negative amount, which lowers the product's total.
            const double v = (components.value(1).toDouble() - components.value(2).toDouble()) * components.value(3).toDouble();
            f.subMoney += v;
            perProduct[components.value(0).toString()] += v;
        }
        // Tickets add to the same perProduct entries as the components, so products can be counted
        // only after both loops.
        db::Query tickets(*conn, QStringLiteral("SELECT a.INV_ITEN_CODE, f.ActFinishQty, a.QTY_RECEIVED, a.PLAN_POR, f.QTY_PLAN, "
                                                "f.EquipPriceUnit + f.ItemPriceUnit FROM WIP_TECH_OPOR f "
                                                "JOIN WIP_LINES l ON l.ID = f.WIP_LINE_ID JOIN WIP_Main a ON a.id = l.MAIN_ID "
                                                "WHERE a.CUR_State IN ('5', '6')"),
                          {});
        while (tickets.next()) {
            ++f.wipRows;
            const double plan = tickets.value(3).toDouble();
            // Share of the order already received; an order with no planned quantity gets 0
            // instead of a division by zero, so its finished work counts in full.
            const double share = plan == 0 ? 0 : tickets.value(2).toDouble() / plan;
            // With 40 of 100 received the share is 0.4; a ticket planned at 100 with 70 finished
            // and unit prices adding up to 3 is worth (70 - 40) * 3 = 90.
            const double v = (tickets.value(1).toDouble() - share * tickets.value(4).toDouble()) * tickets.value(5).toDouble();
            f.techMoney += v;
            perProduct[tickets.value(0).toString()] += v;
        }
        // The threshold keeps rounding residue, such as the 5.6e-17 left by 0.1 + 0.2 - 0.3, from
        // counting as a product with value.
        for (double v : std::as_const(perProduct))
            if (v > 1e-9)
                ++f.products;
        // With an expected count of zero, a query that returned nothing would pass its check, so
        // an empty fixture is itself reported as a fault.
        if (f.orders == 0 || f.itemLines == 0 || f.products == 0)
            bench::Fault("fixture", QStringLiteral("the reference company has no orders, lines or work in production"));
    });
    return f;
}

using bench::Check;

// Compares sums of doubles that the database and the loops in Expected() may add up in different
// orders, which changes the last digits.
bool Near(double a, double b)
{
    // The tolerance is relative to b, the expected value, but never below 1e-6: for 2,000,000 it
    // is 2, for 0.2 it is 0.000001.
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

// Baseline for BM_PeriodOrders: the same period, but without its conditions on status and MRP_ID,
// so it may read more rows. Each rate is computed from the rows its own benchmark read.
void BM_PlainOrders(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, FIRM_DATE "
                                                     "FROM PO_HEADERS_ALL WHERE FIRM_DATE >= ? AND FIRM_DATE < ?"),
                               {expected.from.startOfDay(), expected.to.addDays(1).startOfDay()});
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PeriodOrders(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    // Built once outside the loop, so the rounds time running and reading the query, not composing
    // it. The last day is passed without the extra day the plain SELECTs add; the counts agree
    // only if the query covers that day itself.
    const BoundQuery q = TPlanOrderQuery::Orders(TPlanOrderQuery::Kind::Purchase,
                                                 {0, expected.from, expected.to, QString(), QStringLiteral("VENDOR_CODE")});
    long rows = 0;
    for (auto _ : state) {
        const int read = bench::ReadAll(*conn, q.sql, q.values);
        rows += read;
        // The check and its message are formatted off the clock, as the plain baseline has no such
        // step.
        state.PauseTiming();
        Check(read == expected.orders, "period orders", QStringLiteral("%1 orders, expected %2").arg(read).arg(expected.orders));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Baseline for BM_ItemSearch, reading every order line of the period whatever its item code or
// status.
void BM_PlainItemLines(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT b.id, b.ITEM_CODE, b.ITEM_NAME, a.PO_CODE, a.VENDOR_CODE "
                                                     "FROM PO_LINE_ALL b JOIN PO_HEADERS_ALL a ON a.id = b.HEADER_ID "
                                                     "WHERE a.FIRM_DATE >= ? AND a.FIRM_DATE < ?"),
                               {expected.from.startOfDay(), expected.to.addDays(1).startOfDay()});
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The rate counts matching lines only, while the baseline counts all lines. If 3,000 of 6,000
// lines matched and both took 10 ms, the search would show 300,000 rows per second against
// 600,000.
void BM_ItemSearch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const BoundQuery q = TPlanOrderQuery::Orders(TPlanOrderQuery::Kind::Purchase,
                                                 {0, expected.from, expected.to, ItemText, QStringLiteral("ITEM_CODE")});
    long rows = 0;
    for (auto _ : state) {
        const int read = bench::ReadAll(*conn, q.sql, q.values);
        rows += read;
        state.PauseTiming();
        Check(read == expected.itemLines, "item search", QStringLiteral("%1 lines, expected %2").arg(read).arg(expected.itemLines));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PlainWipRows(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    // Called only for its side effect of preparing the fixture; the figures are not needed here.
    Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    // The two reads use the same joins and state filter as the loops in Expected(), so a round
    // adds up to wipRows.
    for (auto _ : state) {
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT s.WIP_ID, s.QTY_ALLOTED, s.QTY_used, c.INV_PRICE FROM WIP_SubItems_ALL s "
                                                     "JOIN WIP_Main a ON a.id = s.WIP_ID JOIN inv_items c ON c.ID = s.INV_ITEM_ID "
                                                     "WHERE a.CUR_State IN ('5', '6')"),
                               {});
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT f.id, f.ActFinishQty, f.QTY_PLAN, f.EquipPriceUnit FROM WIP_TECH_OPOR f "
                                                     "JOIN WIP_LINES l ON l.ID = f.WIP_LINE_ID JOIN WIP_Main a ON a.id = l.MAIN_ID "
                                                     "WHERE a.CUR_State IN ('5', '6')"),
                               {});
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The query returns one row per product, so its own row count would say little about the work
// done. Each round is credited with the component and ticket rows behind the result, which makes
// the rate comparable with BM_PlainWipRows.
void BM_WipValue(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const Figures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const BoundQuery q = TWipQueries::WipValue();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet d;
        d.load(*conn, q.sql, q.values);
        rows += expected.wipRows;   // the rows summed
        state.PauseTiming();
        double sub = 0, tech = 0;
        for (int r = 0; r < d.rowCount(); ++r) {
            sub += d.value(r, QStringLiteral("subMMoney")).toDouble();
            tech += d.value(r, QStringLiteral("TechMoney")).toDouble();
        }
        // Passes only if the query leaves out products without value, since expected.products does
        // not count them.
        Check(d.rowCount() == expected.products, "wip products",
              QStringLiteral("%1 products, expected %2").arg(d.rowCount()).arg(expected.products));
        // Every product of the fixture has a positive value, so the listed sums are the totals.
        Check(Near(sub, expected.subMoney) && Near(tech, expected.techMoney), "wip value",
              QStringLiteral("%1 / %2, expected %3 / %4").arg(sub).arg(tech).arg(expected.subMoney).arg(expected.techMoney));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

// The summary pairs each query with its plain read by the names given in runs and by the counter
// rows_per_s that every benchmark sets. Renaming a run or the counter means changing it in both
// places.
int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainOrders", BM_PlainOrders},
                  {"BM_PeriodOrders", BM_PeriodOrders},
                  {"BM_PlainItemLines", BM_PlainItemLines},
                  {"BM_ItemSearch", BM_ItemSearch},
                  {"BM_PlainWipRows", BM_PlainWipRows},
                  {"BM_WipValue", BM_WipValue}},
         .summary = bench::RatioSummary(
             "planners' queries against a plain SELECT of the same rows (same database, same run)",
             {{"period order query", "BM_PeriodOrders", "BM_PlainOrders", "rows_per_s"},
              {"order query by item code", "BM_ItemSearch", "BM_PlainItemLines", "rows_per_s"},
              {"work-in-progress value per product", "BM_WipValue", "BM_PlainWipRows", "rows_per_s"}})});
}
