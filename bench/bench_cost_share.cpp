// Overhead allocation and the month-end roll-up on the reference company. Allocation of 10
// amounts over the work orders, subcontract lines and purchase lines of the company (each
// amount one transaction of set statements) against loading the same rows once and writing
// each once by its key, in amounts per second with the statements per amount; the roll-up of
// the flagged orders level by level against a plain SELECT of their receipt lines. The summary
// checks the allocation against a document-by-document computation on a tenth of the work
// orders: every difference is a fault.
#include "RefBench.h"
#include "finance/costs/CostAllocation.h"
#include "finance/costs/CostRollUp.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <cmath>

using namespace tarn;
using finance::CostAllocation;

namespace {

// Both bounds lie far from the 2024 dates that DateTheOrders fills in, so an order that gets its
// start date there falls inside the period. The benchmark amounts, the base and the snapshot query
// of WrongAllocations share these two values and must keep doing so, or the expected shares would
// be computed over other orders than the allocation uses.
const QDateTime PeriodStart(QDate(2000, 1, 1), QTime(0, 0));
const QDateTime PeriodEnd(QDate(2099, 12, 31), QTime(23, 59, 59));

// The company's orders dated inside the period and priced, so that every target has a base.
void DateTheOrders(db::Connection& c)
{
    // COALESCE fills only what is NULL, so the company's own dates and prices stay and a second
    // run changes nothing. A work order with neither price and QTY_ACCEPT 10 gets a base of (2 +
    // 1) * 10 = 30.
    c.exec(QStringLiteral("UPDATE WIP_Main SET DATE_ACTUAL_START = COALESCE(DATE_ACTUAL_START, ?), "
                          "ManPrice = COALESCE(ManPrice, 2), MakePrice = COALESCE(MakePrice, 1)"),
           {QDateTime(QDate(2024, 5, 2), QTime(8, 0))});
    c.exec(QStringLiteral("UPDATE SC_LINE_ALL SET DATE_ACTUAL_START = COALESCE(DATE_ACTUAL_START, ?)"),
           {QDateTime(QDate(2024, 5, 2), QTime(8, 0))});
    c.exec(QStringLiteral("UPDATE PO_LINE_ALL SET ACT_ACCEPT_DATE = COALESCE(ACT_ACCEPT_DATE, ?)"),
           {QDateTime(QDate(2024, 5, 3), QTime(8, 0))});
}

// Builds the n-th amount, cycling through ten share types: 0 gives "1", 9 gives "A" and 10 gives
// "1" again. n must not be negative, as it indexes the array directly.
CostAllocation::NewRow Amount(int n)
{
    static const char* const types[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A"};
    CostAllocation::NewRow r;
    // WrongAllocations repeats this sum as 1000.0 in its expected value, so the two have to change
    // together.
    r.money = QStringLiteral("1000");
    r.shareType = QString::fromLatin1(types[n % 10]);
    r.begin = PeriodStart;
    r.end = PeriodEnd;
    // Type "A" goes wholly to the work orders, while the others are split 50/30/20 over the three
    // targets. Either way the percentages add up to 100.
    const bool labour = r.shareType == QLatin1String("A");
    r.wip = true, r.sc = !labour, r.po = !labour;
    r.wipPercent = labour ? QStringLiteral("100") : QStringLiteral("50");
    r.scPercent = labour ? QStringLiteral("0") : QStringLiteral("30");
    r.poPercent = labour ? QStringLiteral("0") : QStringLiteral("20");
    return r;
}

void BM_Allocate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    // WrongAllocations switches this on as well before it builds its CostAllocation, so the
    // summary checks the allocation under the setting that is timed here.
    s.dm.GlobalParams().SetSys302045(true);
    CostAllocation alloc(s.dm);
    long amounts = 0;
    const quint64 before = db::StatementsRun();
    for (auto _ : state) {
        // Storing the ten amounts is kept off the clock, so only AllocateAll is timed. The pause
        // does not touch the statement count, whose difference is taken across the whole loop.
        state.PauseTiming();
        for (int n = 0; n < 10; ++n)
            alloc.Store(Amount(n));
        state.ResumeTiming();
        const CostAllocation::RunResult run = alloc.AllocateAll();
        // Counts what the run reports as allocated, not the ten stored, so the rate rests on
        // amounts really processed.
        amounts += run.allocated;
        if (!run.error.isEmpty() || !run.locked)
            state.SkipWithError("allocation failed");
    }
    state.counters["amounts_per_s"] = benchmark::Counter(double(amounts), benchmark::Counter::kIsRate);
    state.counters["statements_per_amount"] = amounts > 0 ? double(db::StatementsRun() - before) / double(amounts) : 0.0;
}

// The same rows loaded once and each written once by its key, for the same 10 amounts.
void BM_LoadAndWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long amounts = 0;
    const quint64 before = db::StatementsRun();
    // Each table is paired with the money expression of its rows. Neither expression reads
    // OtherCost, the column raised below, so repeated passes compute the same money.
    const char* const tables[][2] = {{"WIP_Main", "(ManPrice + MakePrice) * QTY_ACCEPT"},
                                     {"SC_LINE_ALL", "UNIT_PRICE * QTY_ACCEPT"},
                                     {"PO_LINE_ALL", "UNIT_PRICE * QTY_ACCEPT * VenUnitChgeRate"}};
    for (auto _ : state) {
        for (int n = 0; n < 10; ++n) {
            // One transaction per amount spans all three tables, and the rows are loaded afresh
            // for each amount.
            db::Transaction tx(*conn);
            for (const auto& t : tables) {
                QList<std::pair<int, double>> rows;
                // Table and expression are put into the text because SQL cannot bind identifiers
                // as parameters; both come from the constant array above. A NULL factor makes the
                // money 0.
                db::Query q = conn->query(QStringLiteral("SELECT id, COALESCE(%1, 0) FROM %2")
                                              .arg(QLatin1String(t[1]), QLatin1String(t[0])));
                while (q.next())
                    rows.append({q.value(0).toInt(), q.value(1).toDouble()});
                // The result has been read to its end into the list before the first UPDATE, so
                // the writes cannot affect which rows are visited.
                for (const auto& [id, money] : rows)
                    conn->exec(QStringLiteral("UPDATE %1 SET OtherCost = COALESCE(OtherCost, 0) + ? WHERE id = ?")
                                   .arg(QLatin1String(t[0])),
                               {money * 1e-6, id});
            }
            tx.commit();
            ++amounts;
        }
    }
    state.counters["amounts_per_s"] = benchmark::Counter(double(amounts), benchmark::Counter::kIsRate);
    state.counters["statements_per_amount"] = amounts > 0 ? double(db::StatementsRun() - before) / double(amounts) : 0.0;
}

void BM_RollUp(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    long runs = 0;
    for (auto _ : state) {
        // Flags are set again before each timed run, so every iteration starts with all work
        // orders and all accepted purchase lines flagged, whatever the previous run left behind.
        state.PauseTiming();
        s.dm.Data_01().exec(QStringLiteral("UPDATE WIP_Main SET NewCostIn = 'Y'"));
        s.dm.Data_01().exec(QStringLiteral("UPDATE PO_LINE_ALL SET NewCostIn = 'Y' WHERE QTY_ACCEPT > 0"));
        state.ResumeTiming();
        if (!finance::CostRollUp(s.dm, s.dm.Data_01()).Run().ok())
            state.SkipWithError("roll-up failed");
        ++runs;
    }
    state.counters["runs_per_s"] = benchmark::Counter(double(runs), benchmark::Counter::kIsRate);
}

// The receipt lines of every order, read once: what the roll-up writes.
void BM_SelectReceipts(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long runs = 0;
    for (auto _ : state) {
        long rows = 0;
        db::Query q = conn->query(QStringLiteral(
            "SELECT d.id, d.Trans_QUANTITY, d.SOURCE_LINE_ID FROM inv_material_transactions_Detail d "
            "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' "
            "AND m.OPERATE_TYPE IN ('WIP', 'PO', 'SC')"));
        while (q.next())
            ++rows;
        // Keeps the row count observable, so that the compiler cannot discard the counting.
        benchmark::DoNotOptimize(rows);
        ++runs;
    }
    state.counters["runs_per_s"] = benchmark::Counter(double(runs), benchmark::Counter::kIsRate);
}

// One amount of depreciation on the work orders, checked order by order on a tenth of them
// against rate x money computed here: the orders whose raise differs.
long WrongAllocations(TdmUpdata& dm, int workOrders)
{
    db::Connection& c = dm.Data_01();
    dm.GlobalParams().SetSys302045(true);
    // The slice is an upper bound on the id: 250 work orders give ids up to 25, and fewer than ten
    // still give 1.
    const int slice = std::max(1, workOrders / 10);
    QHash<int, std::pair<double, double>> before; // id -> (money, depreciation)
    // This snapshot has to precede AllocateRow, because the expected value is the old depreciation
    // plus the order's share. An order without an end date counts as inside the period.
    db::Query q = c.query(QStringLiteral("SELECT id, COALESCE((ManPrice + MakePrice) * QTY_ACCEPT, 0), "
                                         "COALESCE(Depreciation, 0) FROM WIP_Main WHERE id <= ? AND DATE_ACTUAL_START > ? "
                                         "AND (DATE_ACTUAL_END < ? OR DATE_ACTUAL_END IS NULL)"),
                          {slice, PeriodStart, PeriodEnd});
    while (q.next())
        before.insert(q.value(0).toInt(), {q.value(1).toDouble(), q.value(2).toDouble()});
    CostAllocation alloc(dm);
    // The base covers all work orders of the period, not just the slice, since the amount is
    // spread over all of them.
    const double base = alloc.Base(CostAllocation::Target::WorkOrders, PeriodStart, PeriodEnd);
    // Amount(0) carries share type "1", which this check looks for in the Depreciation column, so
    // index and column belong together. With the other targets off and 100 percent here, the full
    // 1000 goes to work orders.
    CostAllocation::NewRow r = Amount(0);
    r.sc = r.po = false;
    r.wipPercent = QStringLiteral("100");
    // A failed allocation or a base that is not positive returns 1, so a result of 1 need not mean
    // one differing order.
    if (!alloc.AllocateRow(alloc.Store(r)) || base <= 0)
        return 1;
    long wrong = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
        const double now = c.scalar(QStringLiteral("SELECT COALESCE(Depreciation, 0) FROM WIP_Main WHERE id = ?"),
                                    {it.key()})
                               .toDouble();
        // With money 30, a base of 6000 and 2 booked before, the order should now hold 2 + 1000 *
        // 30 / 6000 = 7.
        const double expected = it.value().second + 1000.0 * it.value().first / base;
        // The tolerance is relative above 1 and absolute below it: 7e-6 for an expected 7, 1e-6
        // for 0.5.
        wrong += std::abs(now - expected) > 1e-6 * std::max(1.0, std::abs(expected));
    }
    return wrong;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_LoadAndWrite", BM_LoadAndWrite},
                  {"BM_Allocate", BM_Allocate},
                  {"BM_SelectReceipts", BM_SelectReceipts},
                  {"BM_RollUp", BM_RollUp}},
         .prepare = [] {
             // The temporary session lives until the end of the full statement, so its connection
             // stays valid throughout DateTheOrders.
             if (bench::DatabaseConfigured())
                 DateTheOrders(bench::RefSession().dm.Data_01());
         },
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = 0;
             if (bench::DatabaseConfigured()) {
                 std::printf("Allocation against loading and writing the same rows once; the roll-up against a plain "
                             "SELECT of the receipt lines (same database, same run):\n");
                 // The names must match those registered in runs, and the last one a counter that
                 // both benchmarks set.
                 bench::PrintRatio(reporter, "allocation", "BM_Allocate", "BM_LoadAndWrite", 1, "amounts_per_s");
                 bench::PrintRatio(reporter, "roll-up", "BM_RollUp", "BM_SelectReceipts", 1, "runs_per_s");
                 bench::RefSession s;
                 // Comes after the ratios and writes to the database itself, raising Depreciation
                 // on the work orders by one more amount.
                 const long wrong = WrongAllocations(s.dm, bench::RefDatabase::Get().facts().workOrders);
                 std::printf("%ld work orders of the checked tenth allocated differently from the document-by-document "
                             "computation\n", wrong);
                 faults += wrong;
             }
             return faults;
         }});
}
