// The period stock summary of every item over the reference company's year of stock history
// (1,000,000 document lines; large: 3,000,000) and the current-stock list, each against a
// plain SELECT of the same rows in the same run, in rows per second. The summary of a 50-item
// slice must equal a row-by-row sum of the same lines and locations, else the program fails.
#include "RefBench.h"
#include "RefCompanyStockHistory.h"
#include "inventory/periodstock/StockPeriod.h"
#include <QHash>
#include <cmath>
#include <mutex>

using namespace tarn;
using inventory::StockPeriod;

namespace {

// Both days belong to the period: the summary takes them as dates, the plain SELECT through
// Bounds().
const QDate HistFrom(2024, 1, 1);
const QDate HistTo(2024, 12, 31);

// The connection of the runs, closed before the reference company is freed.
std::unique_ptr<db::Connection>& HistoryConnection()
{
    // Empty until History() fills it, and emptied again by the cleanup step in main.
    static std::unique_ptr<db::Connection> conn;
    return conn;
}

// Opens the connection and stores the history on the first call, whichever run or check makes it;
// later calls return the same connection. Once HistoryConnection() has been reset this must not be
// called again: the flag stays set, so nothing would reconnect and a null pointer would be
// dereferenced.
db::Connection& History()
{
    static std::once_flag once;
    std::unique_ptr<db::Connection>& conn = HistoryConnection();
    std::call_once(once, [&conn] {
        conn = bench::RefDatabase::Get().db().connect();
        // Only the exact value "large" selects 3,000,000 lines; unset or anything else gives
        // 1,000,000.
        const bool large = qgetenv("TARN_BENCH_SIZE") == "large";
        bench::StockHistory(*conn, large ? 3000000 : 1000000);
    });
    return *conn;
}

// The lines and locations the summary reads, as they are stored.
const QString PlainLines = QStringLiteral(
    "SELECT d.ITEM_ID, m.Transaction_type, m.CUR_STATE, d.Trans_QUANTITY, d.Price_Of_Unit_INV_Notax "
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "WHERE m.CREATION_DATE >= ? AND m.CREATION_DATE < ?");
// A location with nothing on hand still counts when its Source_Input_num is above zero, so this
// reads more than the current-stock SELECT may.
const QString PlainLocations = QStringLiteral(
    "SELECT ITEM_ID, current_Number, Source_Input_num FROM inv_warehouse_LOCATION WHERE current_Number > 0 OR Source_Input_num > 0");

// Values for the two placeholders of PlainLines, in their order. The upper one is compared with <,
// so midnight of HistTo would drop that whole day; the end of the day keeps its lines in.
QVariantList Bounds()
{
    return {QDateTime(HistFrom, QTime(0, 0)), QDateTime(HistTo, QTime(23, 59, 59, 999))};
}

void BM_PlainPeriodRows(benchmark::State& state)
{
    // Must come before History(), which connects.
    if (!bench::DatabaseAvailable(state))
        return;
    // Fetched ahead of the loop so that storing the history is not timed.
    db::Connection& conn = History();
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(conn, PlainLines, Bounds()) + bench::ReadAll(conn, PlainLocations, {});
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PeriodSummary(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = History();
    // The rows the summary stands for: the same lines and locations the plain SELECT reads.
    const long rows = bench::ReadAll(conn, PlainLines, Bounds()) + bench::ReadAll(conn, PlainLocations, {});
    long done = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StockPeriod(conn).Summary(StockPeriod::View::Main, HistFrom, HistTo, {}).rowCount());
        // Credits the rows read, not the rows listed, so that the rate compares with
        // BM_PlainPeriodRows: 4 passes over 1,000,000 rows in 2 seconds give 2,000,000 rows per
        // second.
        done += rows;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_PlainLocations(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = History();
    const QString plain = QStringLiteral("SELECT ITEM_ID, current_Number FROM inv_warehouse_LOCATION WHERE current_Number > 0");
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(conn, plain, {});
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_CurrentStock(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = History();
    // Same condition as the SELECT in BM_PlainLocations, so both rates count the same locations;
    // counted once, outside the timing.
    const long rows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number > 0")).toLongLong();
    long done = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StockPeriod(conn).CurrentStock().rowCount());
        done += rows;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The summary of the first 50 history items against a sum of their rows one by one.
void CheckSlice()
{
    db::Connection& conn = History();
    struct Sums {
        double in = 0, out = 0, inMoney = 0, current = 0, waiting = 0;
    };
    QHash<int, Sums> expected;
    // The base itself is excluded and base + 50 included, which makes exactly 50 ids.
    const auto inSlice = [](int item) { return item > bench::HistItemBase && item <= bench::HistItemBase + 50; };
    db::Query lines = conn.query(PlainLines, Bounds());
    while (lines.next()) {
        const int item = lines.value(0).toInt();
        if (!inSlice(item))
            continue;
        // Any type other than "I" is summed as an issue.
        const bool in = lines.value(1).toString() == QLatin1String("I");
        // Only receipts are left out while NEW; an issue in that state still counts.
        if (in && lines.value(2).toString() == QLatin1String("NEW"))
            continue;
        Sums& s = expected[item];
        (in ? s.in : s.out) += lines.value(3).toDouble();
        if (in)
            s.inMoney += lines.value(3).toDouble() * lines.value(4).toDouble();
    }
    db::Query locations = conn.query(PlainLocations);
    while (locations.next()) {
        const int item = locations.value(0).toInt();
        if (!inSlice(item))
            continue;
        expected[item].current += locations.value(1).toDouble();
        expected[item].waiting += locations.value(2).toDouble();
    }
    // The text argument narrows the list, but inSlice still decides by id, so other items it may
    // bring are passed over.
    const db::DataSet summary = StockPeriod(conn).Summary(StockPeriod::View::Main, HistFrom, HistTo, QStringLiteral("HS-91000"));
    int checked = 0;
    for (int r = 0; r < summary.rowCount(); ++r) {
        const int item = summary.value(r, QStringLiteral("ITEM_ID")).toInt();
        if (!inSlice(item))
            continue;
        ++checked;
        // An item without any rows yields all zeros here, and the summary must then show zeros
        // too.
        const Sums s = expected.value(item);
        // Quantities must agree to 1e-6; the 0.006 used for money and the starting quantity lets a
        // value rounded to two decimals, at most 0.005 off, pass.
        const auto near = [](double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; };
        // The starting quantity is worked back from the present stock: 70 on hand after 100 in and
        // 40 out means 10 at the start.
        bench::Check(near(summary.value(r, QStringLiteral("ItemInQty")).toDouble(), s.in, 1e-6)
                         && near(summary.value(r, QStringLiteral("ItemOutQty")).toDouble(), s.out, 1e-6)
                         && near(summary.value(r, QStringLiteral("MoneyInall")).toDouble(), s.inMoney, 0.006)
                         && near(summary.value(r, QStringLiteral("current_Number")).toDouble(), s.current, 1e-6)
                         && near(summary.value(r, QStringLiteral("startDateQty")).toDouble(), s.current - s.in + s.out, 0.006),
                     "summary", QStringLiteral("item %1 differs from its rows").arg(item));
    }
    // Without this count an empty summary would pass, as the loop would have compared nothing.
    bench::Check(checked == 50, "summary", QStringLiteral("%1 of the 50 items of the slice listed").arg(checked));
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainPeriodRows", BM_PlainPeriodRows},
                  {"BM_PeriodSummary", BM_PeriodSummary},
                  {"BM_PlainLocations", BM_PlainLocations},
                  {"BM_CurrentStock", BM_CurrentStock}},
         .summary = [](const bench::KeptReporter& reporter) {
             // CheckSlice has no database check of its own, so it depends on this one. The L
             // matters: both returns of the lambda must have the same type.
             if (!bench::DatabaseConfigured())
                 return 0L;
             CheckSlice();
             return bench::RatioSummary(
                 "The period summary and the current stock against plain SELECTs of the same rows (same database, same run)",
                 {{"period rows", "BM_PeriodSummary", "BM_PlainPeriodRows", "rows_per_s"},
                  {"locations", "BM_CurrentStock", "BM_PlainLocations", "rows_per_s"}})(reporter);
         },
         .cleanup = [] { HistoryConnection().reset(); }});
}
