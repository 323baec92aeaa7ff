// The month end on the reference company with its ledger (LedgerBench.h, lines in three
// currencies): the full balance update (MonthEnd::UpdateBalances: monthly, currency and daily
// balances of 2,000 accounts over five years) against loading the same lines once and writing
// the same balance rows once, with the statements each run takes; then the renumbering of the
// five years. The monthly balances of a 50-account slice must equal those of the
// account-by-account shape (one sum of the posted lines per account and month, carried
// forward up to the session month); a difference, a failed run or a second renumbering that
// changes anything ends the program with a failure.
#include "LedgerBench.h"
#include "finance/monthend/MonthEnd.h"
#include "platform/db/StatementCount.h"
#include "shared/TGlobalParams.h"
#include <cmath>

using namespace tarn;

namespace {

long lines = 0;
long failedRuns = 0;
long sliceDifferences = -1;
long secondRenumbering = -1;
QDate sessionDay;

void PrepareMonthEndLedger()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::ExtendLedger(*conn);
        db::Transaction tx(*conn);
        for (const char* code : {"USD", "EUR", "JPY"})
            conn->exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) SELECT ?, ? "
                                      "WHERE NOT EXISTS (SELECT 1 FROM FnMoneyType WHERE MoneyCode = ?)"),
                       {QLatin1String(code), QLatin1String(code), QLatin1String(code)});
        // Every line in one of three currencies, the foreign amount a seventh of the local one.
        conn->exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET WBTYPE = CASE id % 3 WHEN 0 THEN 'USD' "
                                  "WHEN 1 THEN 'EUR' ELSE 'JPY' END, WBJF_MONEY = JF_MONEY / 7, WBDF_MONEY = DF_MONEY / 7"));
        // The month end runs once every voucher is posted.
        conn->exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_state = 'APPROVED' WHERE pz_state <> 'APPROVED'"));
        tx.commit();
        lines = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")).toLongLong();
        std::printf("ledger: %d accounts, %ld voucher lines over five years in three currencies\n", bench::LedgerAccounts,
                    lines);
    });
}

const char* const BalanceTables[] = {"FS_finance_YEFSE", "FS_finance_YEFSE_MNY", "FS_finance_YEFSE_Day"};

void BM_FullUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareMonthEndLedger();
    bench::RefSession s;
    s.dm.LoadSysParams();
    finance::MonthEnd monthEnd(s.dm);
    sessionDay = s.dm.Today().date();
    const quint64 before = db::StatementsRun();
    long runs = 0;
    for (auto _ : state) {
        const finance::MonthEnd::Run run = monthEnd.UpdateBalances();
        if (!run.ok()) {
            ++failedRuns;
            std::fprintf(stderr, "balance update failed: %s\n", qPrintable(run.error));
        }
        ++runs;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * double(runs), benchmark::Counter::kIsRate);
    state.counters["statements"] = runs > 0 ? double(db::StatementsRun() - before) / double(runs) : 0.0;
}

// The same lines read once and the balance rows the update wrote written back once.
void BM_LoadAndWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareMonthEndLedger();
    auto conn = bench::RefDatabase::Get().db().connect();
    for (const char* t : BalanceTables) {
        conn->exec(QStringLiteral("DROP TABLE IF EXISTS bench_%1").arg(QLatin1String(t)));
        conn->exec(QStringLiteral("CREATE TABLE bench_%1 AS SELECT * FROM %1").arg(QLatin1String(t)));
    }
    const quint64 before = db::StatementsRun();
    long runs = 0;
    for (auto _ : state) {
        db::Transaction tx(*conn);
        bench::ReadAll(*conn, QStringLiteral("SELECT b.KM_ID, a.pz_date, b.WBTYPE, b.JF_MONEY, b.DF_MONEY, b.WBJF_MONEY, "
                                             "b.WBDF_MONEY FROM FS_finance_pz_Detail b JOIN FS_finance_pz_Main a "
                                             "ON a.id = b.Main_id WHERE a.pz_state = 'APPROVED'"),
                       {});
        for (const char* t : BalanceTables) {
            conn->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
            conn->exec(QStringLiteral("INSERT INTO %1 SELECT * FROM bench_%1").arg(QLatin1String(t)));
        }
        tx.rollback();
        ++runs;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * double(runs), benchmark::Counter::kIsRate);
    state.counters["statements"] = runs > 0 ? double(db::StatementsRun() - before) / double(runs) : 0.0;
    for (const char* t : BalanceTables)
        conn->exec(QStringLiteral("DROP TABLE bench_%1").arg(QLatin1String(t)));
}

void BM_Renumber(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareMonthEndLedger();
    bench::RefSession s;
    s.dm.LoadSysParams();
    finance::MonthEnd monthEnd(s.dm);
    long changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.dm.Data_01().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET MonthPZSN = NULL"));
        state.ResumeTiming();
        const finance::MonthEnd::Run run = monthEnd.RenumberVouchers();
        if (!run.ok())
            ++failedRuns;
        changed += run.changed;
    }
    state.counters["vouchers_per_s"] = benchmark::Counter(double(changed), benchmark::Counter::kIsRate);
    // Numbered already: nothing changes.
    secondRenumbering = monthEnd.RenumberVouchers().changed;
}

// The account-by-account shape on 50 accounts: per account and month one sum of its posted
// lines, the closing balance carried from month to month.
void CheckSlice()
{
    auto conn = bench::RefDatabase::Get().db().connect();
    sliceDifferences = 0;
    for (int a = 1; a <= 50; ++a) {
        const int account = bench::LedgerAccountBase + a * (bench::LedgerAccounts / 50);
        double balance = 0;
        for (int year = 2020; year <= 2024; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const QDate from(year, month, 1);
                db::Query sums = conn->query(
                    QStringLiteral("SELECT SUM(b.JF_MONEY), SUM(b.DF_MONEY) FROM FS_finance_pz_Detail b JOIN "
                                   "FS_finance_pz_Main a ON a.id = b.Main_id WHERE a.pz_state = 'APPROVED' AND b.KM_ID = ? "
                                   "AND a.pz_date >= ? AND a.pz_date < ?"),
                    {account, QDateTime(from, QTime(0, 0)), QDateTime(from.addMonths(1), QTime(0, 0))});
                sums.next();
                const double jf = sums.value(0).toDouble(), df = sums.value(1).toDouble();
                balance += jf - df;
                db::Query row = conn->query(QStringLiteral("SELECT JFFS, DFFS, QMYE_J, QMYE_D FROM FS_finance_YEFSE "
                                                           "WHERE KM_ID = ? AND year = ? AND month = ?"),
                                            {account, year, month});
                const bool found = row.next();
                // Months without lines from the session month on have no row: nothing to carry into yet.
                if (!found && jf == 0 && df == 0 && from >= QDate(sessionDay.year(), sessionDay.month(), 1))
                    continue;
                const double rjf = found ? row.value(0).toDouble() : 0, rdf = found ? row.value(1).toDouble() : 0;
                const double stored = found ? row.value(2).toDouble() - row.value(3).toDouble() : 0;
                if (std::fabs(rjf - jf) > 0.005 || std::fabs(rdf - df) > 0.005 || std::fabs(stored - balance) > 0.005) {
                    if (sliceDifferences++ < 5)
                        std::fprintf(stderr, "account %d %d-%02d: stored %.2f/%.2f/%.2f, account shape %.2f/%.2f/%.2f%s\n",
                                     account, year, month, rjf, rdf, stored, jf, df, balance, found ? "" : " (no row)");
                }
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_FullUpdate", BM_FullUpdate}, {"BM_LoadAndWrite", BM_LoadAndWrite}, {"BM_Renumber", BM_Renumber}},
         .threads = {1},
         .iterations = 1,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("full balance update against loading the same lines once and writing the same balance rows "
                         "once (same database, same run):\n");
             bench::PrintRatio(reporter, "update", "BM_FullUpdate", "BM_LoadAndWrite", 1, "lines_per_s");
             std::printf("statements per run: update %.0f, baseline %.0f\n",
                         reporter.figure("BM_FullUpdate", 1, "statements"),
                         reporter.figure("BM_LoadAndWrite", 1, "statements"));
             CheckSlice();
             std::printf("failed runs: %ld; slice months off the account-by-account shape: %ld; vouchers changed by a "
                         "second renumbering: %ld\n",
                         failedRuns, sliceDifferences, secondRenumbering);
             const long faults = failedRuns + (sliceDifferences != 0 ? 1 : 0) + (secondRenumbering != 0 ? 1 : 0);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
