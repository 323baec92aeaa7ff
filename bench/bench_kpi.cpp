// The monthly KPIs on the reference company with sixty months of history (RefCompanyKpis.h:
// 3,000 sales-order lines, 6,000 purchase-order lines, 1,500 work orders with their reports,
// 150,000 lots with their issues): the full recalculation of the 28 KPIs (KpiCalculator), each
// KPI timed, against loading the same source rows once and writing the same 1,680 values once
// in the same run. On a six-month slice the stored values must equal the values of one month at
// a time, and the cumulative ones those of plain statements over everything before the month's
// end, boundaries included; a difference or a failed KPI ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyKpis.h"
#include "finance/kpi/KpiCalculator.h"
#include "platform/db/Transaction.h"
#include <cmath>
#include <map>

using namespace tarn;
using finance::KpiCalculator;

namespace {

// Counts failures over the whole run, though only the first five are printed. The summary adds the
// count to the faults.
long failedKpis = 0;
// Stays at -1 until CheckSlice sets it to 0. The summary treats anything but 0 as a fault, so a
// check that never ran would not pass for a clean one.
long sliceDifferences = -1;
long valuesStored = 0;
std::map<int, double> secondsOf; // per KPI, the last full run
// Set by PrepareKpiHistory, so that must run before the calculator or CheckSlice uses it.
QDateTime today;

void PrepareKpiHistory()
{
    static std::once_flag once;
    // Both benchmarks call this before their timed loops, so whichever runs first builds the
    // history and neither has the work in its figures.
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        // One moment for the whole process: the history, the recalculation and the slice check
        // then agree on the current month even if the run passes midnight.
        today = QDateTime(QDate::currentDate(), QTime(9, 0));
        const bench::KpiHistoryFacts f = bench::ExtendKpiHistory(*conn, today.date());
        std::printf("KPI history: %d months, %d sales-order lines, %d purchase-order lines, %d work orders with %d reports, "
                    "%d lots with %d issues\n",
                    f.months, f.soLines, f.poLines, f.workOrders, f.reports, f.lots, f.issues);
    });
}

void BM_FullRecalculation(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareKpiHistory();
    auto conn = bench::RefDatabase::Get().db().connect();
    long runs = 0;
    for (auto _ : state) {
        // The reset is kept out of the time. With the stored values deleted and every KPI marked
        // again, each iteration starts from the same state.
        state.PauseTiming();
        conn->exec(QStringLiteral("DELETE FROM KPI_Detail"));
        conn->exec(QStringLiteral("UPDATE KPI_Main SET ReCalculate = 'Y', Last_calculate_DATE = NULL"));
        state.ResumeTiming();
        KpiCalculator calc(*conn, today);
        for (int id : KpiCalculator::Ids()) {
            const auto started = std::chrono::steady_clock::now();
            const finance::KpiRunResult run = calc.Compute(id);
            // Each iteration overwrites the entry, so the summary's seconds are those of the last
            // one and are not summed over iterations.
            secondsOf[id] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // A failed KPI does not stop the loop. The remaining ones are still computed and
            // timed, and the failure shows up in the summary's fault count.
            if (!run.ok()) {
                if (failedKpis++ < 5)
                    std::fprintf(stderr, "KPI %d failed: %s\n", id, qPrintable(run.error));
            }
        }
        ++runs;
    }
    // Counted once after the loop. Since each iteration empties the table first, this is the yield
    // of the last run, and the rate below multiplies it by the number of runs.
    valuesStored = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM KPI_Detail")).toLongLong();
    state.counters["values_per_s"] = benchmark::Counter(double(valuesStored) * double(runs), benchmark::Counter::kIsRate);
}

// What any computation has to do at least: read the source rows once, write the values once.
void BM_LoadAndWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareKpiHistory();
    auto conn = bench::RefDatabase::Get().db().connect();
    const char* const reads[] = {
        "SELECT h.DATE_ORDERED, h.CUSTOMER_CODE, l.UNIT_PRICE, l.ORDER_QUANTITY, l.INV_ITEM_ID FROM OM_So_Headers h "
        "JOIN OM_So_Lines l ON l.HEADER_ID = h.ID",
        "SELECT h.CREATION_DATE, l.UNIT_PRICE, l.QUANTITY, l.POR_RECEIVE_DATE FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l "
        "ON l.HEADER_ID = h.ID",
        "SELECT m.Transaction_type, m.OPERATE_TYPE, m.CREATION_DATE, b.Trans_QUANTITY, b.Price_of_Unit, b.SOURCE_LINE_ID, "
        "b.intransLineID, b.CREATION_DATE FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail b "
        "ON b.doc_ID = m.ID",
        "SELECT ID, INV_PRICE_UNIT FROM inv_items",
        "SELECT id, POR_RECEIVE_DATE FROM WIP_Main",
        "SELECT b.OP_ID, b.CREATION_DATE, b.ActFinishQty, b.QTY_CHECK_PASSED, b.NdTechCheck, a.CREATION_DATE "
        "FROM WIP_TECH_OPOR_Detail b LEFT JOIN WIP_TECH_OPOR a ON a.ID = b.TECH_OPOR_ID",
        "SELECT CHECK_TYPE, CREATION_DATE, CHECK_RESULT, NUM_CHECK, NUM_degrade, NUM_blank_out, NUM_ReWork FROM Qlt_Check_inWH",
        "SELECT CHECK_TYPE, CHECK_RESULT, TIME_SendTOCheck FROM Qlt_Check_First",
        "SELECT Money, CREATION_DATE FROM FnReceipt",
        "SELECT CREATION_DATE FROM CONSUMER_Detail",
        "SELECT INV_ITEM_ID, Ptype, CREATION_DATE, START_USE_DATE, STOP_USE_DATE FROM BOM_BILL_OF_MATERIALS_PDT",
    };
    const int months = 60;
    long runs = 0;
    for (auto _ : state) {
        // The reads go through in full before the transaction opens, so the transaction covers
        // only the writes.
        for (const char* sql : reads)
            bench::ReadAll(*conn, QString::fromLatin1(sql), {});
        db::Transaction tx(*conn);
        QVariantList values;
        QStringList rows;
        for (int id : KpiCalculator::Ids())
            for (int m = 0; m < months; ++m) {
                // Month 0 becomes year 1000, month 1, and month 59 becomes year 1004, month 12.
                // These years and the negated KPI number keep the rows apart from the values the
                // recalculation stored.
                values << 1000 + m / 12 << m % 12 + 1 << -id << 1.5;
                rows << QStringLiteral("(?, ?, ?, ?)");
                // A hundred rows, or 400 bound values, go out per statement. Both lists must be
                // cleared together, or placeholders and values no longer match.
                if (rows.size() == 100) {
                    conn->exec(QStringLiteral("INSERT INTO KPI_Detail (Year, Month, MainID, KpiValue) VALUES ") + rows.join(u','), values);
                    rows.clear();
                    values.clear();
                }
            }
        // Writes what the batches left over: 28 KPIs over 60 months give 1,680 rows, which is 16
        // full batches and 80 rows here.
        if (!rows.isEmpty())
            conn->exec(QStringLiteral("INSERT INTO KPI_Detail (Year, Month, MainID, KpiValue) VALUES ") + rows.join(u','), values);
        // The rows are written but never kept, so KPI_Detail still holds the recalculated values
        // when CheckSlice reads them, and the next iteration can insert the same keys.
        tx.rollback();
        ++runs;
    }
    state.counters["values_per_s"] =
        benchmark::Counter(double(KpiCalculator::Ids().size() * months) * double(runs), benchmark::Counter::kIsRate);
}

// The stored values of the last six finished months against one month at a time; the running
// KPIs also against plain statements over everything before the month's end.
void CheckSlice()
{
    auto conn = bench::RefDatabase::Get().db().connect();
    KpiCalculator calc(*conn, today);
    sliceDifferences = 0;
    const int end = KpiCalculator::MonthIndex(today.date());
    // Half a unit of the second decimal, so noise from floating-point arithmetic does not count as
    // a difference.
    const auto differ = [](double a, double b) { return std::fabs(a - b) > 0.005; };
    // The current month is left out because it is unfinished. With an end index of 100, the months
    // 94 to 99 are checked.
    for (int m = end - 6; m < end; ++m) {
        const QDate from = KpiCalculator::MonthStart(m);
        // The first moment of the following month, used as an exclusive bound: a row stamped
        // exactly at midnight on the 1st belongs to the next month.
        const QDateTime e = KpiCalculator::MonthStart(m + 1).startOfDay();
        for (int id : KpiCalculator::Ids()) {
            const double stored = calc.StoredValue(id, from.year(), from.month());
            const std::map<int, double> one = calc.Evaluate(id, m, m + 1);
            // A month absent from the result counts as 0, so the stored value must then be 0 as
            // well.
            const double alone = one.count(m) ? one.at(m) : 0;
            // The counter moves only when the values differ, because && skips the right side
            // otherwise. Every difference is counted, but only five lines are printed, a limit
            // shared with the check below.
            if (differ(stored, alone) && sliceDifferences++ < 5)
                std::fprintf(stderr, "KPI %d %s: stored %.2f, one month %.2f\n", id, qPrintable(from.toString(u"yyyy-MM")),
                             stored, alone);
        }
        const double customers = conn->scalar(QStringLiteral("SELECT COUNT(DISTINCT CUSTOMER_CODE) FROM OM_So_Headers WHERE "
                                                             "CURRENT_STATE IN ('4', '5', '6', '8') AND DATE_ORDERED < ?"),
                                              {e}).toDouble();
        const double stock = conn->scalar(QStringLiteral("SELECT SUM(CASE WHEN m.Transaction_type = 'I' THEN b.Trans_QUANTITY "
                                                         "ELSE -b.Trans_QUANTITY END) FROM inv_material_transactions_main m "
                                                         "JOIN inv_material_transactions_Detail b ON b.doc_ID = m.ID "
                                                         "WHERE m.Transaction_type IN ('I', 'O') AND m.CREATION_DATE < ?"),
                                          {e}).toDouble();
        // A negative stock is compared as 0, so 7015 is expected never to be stored below zero.
        const struct { int id; double plain; } running[] = {{2030, customers}, {7015, std::max(stock, 0.0)}};
        for (const auto& r : running) {
            const double stored = calc.StoredValue(r.id, from.year(), from.month());
            // The plain figure goes through the calculator's own rounding first, so a difference
            // in rounding alone is not reported. The message prints it unrounded.
            if (differ(stored, KpiCalculator::RoundValue(r.plain)) && sliceDifferences++ < 5)
                std::fprintf(stderr, "KPI %d %s: stored %.2f, plain statement %.2f\n", r.id,
                             qPrintable(from.toString(u"yyyy-MM")), stored, r.plain);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_FullRecalculation", BM_FullRecalculation}, {"BM_LoadAndWrite", BM_LoadAndWrite}},
         .threads = {1},
         .iterations = 1,
         .summary = [](const bench::KeptReporter& reporter) {
             // Runs after the benchmarks, since it reads the globals they filled and the values
             // left in KPI_Detail.
             double total = 0;
             std::printf("seconds per KPI of the full recalculation:");
             int n = 0;
             for (const auto& [id, seconds] : secondsOf) {
                 // Starts a new line before every seventh entry, beginning with the first.
                 std::printf("%s%d %.3f", n++ % 7 == 0 ? "\n  " : ", ", id, seconds);
                 total += seconds;
             }
             std::printf("\n  total %.3f s for %ld values\n", total, valuesStored);
             std::printf("full recalculation against loading the source rows once and writing the values once "
                         "(same database, same run):\n");
             bench::PrintRatio(reporter, "KPIs", "BM_FullRecalculation", "BM_LoadAndWrite", 1, "values_per_s");
             // Must come before the lines below, which print and judge the count it sets.
             CheckSlice();
             std::printf("failed KPIs: %ld; slice values off the month-by-month shape: %ld\n", failedKpis, sliceDifferences);
             // Each failed KPI is a fault of its own, but all slice differences together count as
             // one: 2 failures and 40 differences give 3.
             const long faults = failedKpis + (sliceDifferences != 0 ? 1 : 0);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
