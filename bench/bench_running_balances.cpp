// The running line balances on the reference company with its ledger (LedgerBench.h): a full
// recompute of every account (TChartOfAccounts::UpdateRunningBalances after every restart day
// was emptied) in lines per second, against loading the same lines once and writing each once
// with a plain statement; then a refresh with nothing changed, which must write no line. The
// balances of one account must equal those of the line-by-line shape (a running sum of debit
// minus credit over the account's lines by date and key). A difference, or a line written by
// the empty refresh, ends the program with a failure.
#include "LedgerBench.h"
#include "finance/accounts/TChartOfAccounts.h"
#include "shared/TGlobalParams.h"
#include <cmath>

using namespace tarn;

namespace {

long lines = 0;
long refreshWritten = -1;
long shapeDifferences = -1;

void PrepareLedger()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::ExtendLedger(*conn);
        lines = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")).toLongLong();
        std::printf("ledger: %d accounts, %ld voucher lines over five years\n", bench::LedgerAccounts, lines);
    });
}

void BM_LoadAndWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareLedger();
    auto conn = bench::RefDatabase::Get().db().connect();
    for (auto _ : state) {
        db::Transaction tx(*conn);
        bench::ReadAll(*conn, QStringLiteral("SELECT id, KM_ID, pz_date, JF_MONEY, DF_MONEY FROM FS_finance_pz_Detail "
                                             "ORDER BY KM_ID, pz_date, id"),
                       {});
        conn->exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET YE_J = JF_MONEY, YE_D = DF_MONEY"));
        tx.rollback(); // the recompute starts from the lines as they were
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_FullRecompute(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareLedger();
    bench::RefSession s;
    s.dm.LoadSysParams();
    finance::TChartOfAccounts chart(s.dm);
    db::Connection& c = s.dm.Data_01();
    long written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = NULL"));
        c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET YE_J = NULL, YE_D = NULL"));
        state.ResumeTiming();
        written += chart.UpdateRunningBalances();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(written), benchmark::Counter::kIsRate);
    // Nothing changed since: nothing is written.
    refreshWritten = chart.UpdateRunningBalances();
    // One busy account against the line-by-line shape.
    const QVariant account = c.scalar(QStringLiteral("SELECT KM_ID FROM FS_finance_pz_Detail GROUP BY KM_ID ORDER BY "
                                                     "COUNT(*) DESC, KM_ID LIMIT 1"));
    db::Query q = c.query(QStringLiteral("SELECT JF_MONEY, DF_MONEY, YE_J, YE_D FROM FS_finance_pz_Detail WHERE KM_ID = ? "
                                         "ORDER BY pz_date, id"),
                          {account});
    double balance = 0;
    shapeDifferences = 0;
    while (q.next()) {
        balance += q.number(QStringLiteral("JF_MONEY")) - q.number(QStringLiteral("DF_MONEY"));
        const double stored = q.number(QStringLiteral("YE_J")) - q.number(QStringLiteral("YE_D"));
        if (std::fabs(stored - balance) > 1e-6 || (balance >= 0) != (q.number(QStringLiteral("YE_D")) == 0))
            ++shapeDifferences;
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_LoadAndWrite", BM_LoadAndWrite}, {"BM_FullRecompute", BM_FullRecompute}},
         .threads = {1},
         .iterations = 1,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("full running-balance recompute against loading the same lines once and writing each once "
                         "(same database, same run):\n");
             bench::PrintRatio(reporter, "recompute", "BM_FullRecompute", "BM_LoadAndWrite", 1, "lines_per_s");
             std::printf("lines written by a refresh with no change: %ld; lines of the busiest account off the "
                         "line-by-line shape: %ld\n",
                         refreshWritten, shapeDifferences);
             const long faults = (refreshWritten != 0 ? 1 : 0) + (shapeDifferences != 0 ? 1 : 0);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
