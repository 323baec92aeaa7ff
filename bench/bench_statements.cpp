// The balance sheet on the reference company's balances (2,000 accounts, five years of monthly
// rows): a statement of 200 lines with 600 account terms, evaluated with the month's balances
// loaded once against the term-by-term shape (one query per account term through
// TdmUpdata::GetAccountBalance). Both must give the same values; a difference or a stopped run
// ends the program with a failure.
#include "RefBench.h"
#include "finance/statements/FormulaStatement.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include <cmath>

using namespace tarn;
using finance::FormulaStatement;
using finance::StatementKind;

namespace {

constexpr int Accounts = 2000;
// The offset keeps account n at id 5000000 + n, so the count printed after the inserts can pick
// out this benchmark's balance rows with KM_ID above the base.
constexpr int AccountBase = 5000000; // account ids above the reference company's
constexpr int Lines = 200;

// The rows of the last good run of each shape, kept for Differences once the timing is over. They
// and failedRuns are plain variables without a lock, which holds because main asks for one thread.
std::vector<FormulaStatement::Row> loadedRows, termRows;
long failedRuns = 0;

// Accounts BS1 .. BS2000 with a balance row for every month of 2020 to 2024; 150 lines with an
// account term in each of their four columns (600 terms), then 50 lines of subtotals.
void PrepareStatement()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        conn->exec(bench::Numbers() + QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ) "
                                                     "SELECT ? + n, (n % 6) + 1, 'BS' || CAST(n AS VARCHAR(10)), "
                                                     "'报表科目', '1' FROM s"),
                   {Accounts, AccountBase});
        // m numbers the 60 months from January 2020, so m = 53 gives year 2020 + 53 / 12 = 2024
        // and month 1 + 53 % 12 = 6, the month Run evaluates. The id, base * 10 + n * 60 + m,
        // stays unique because m is below 60.
        conn->exec(bench::Numbers() + QStringLiteral(
                       ", m(m) AS (SELECT 0 UNION ALL SELECT m + 1 FROM m WHERE m < 59) "
                       "INSERT INTO FS_finance_YEFSE (id, KM_ID, year, month, QCYE_J, QCYE_D, JFFS, DFFS, QMYE_J, QMYE_D, "
                       "BNLJ_J, BNLJ_D) SELECT ? + n * 60 + m, ? + n, 2020 + m / 12, 1 + m % 12, n + m * 0.5, n % 7, "
                       "n * 0.25 + m, n % 11, n + m * 0.5 + 0.125, n % 13 + 0.375, n + m, n % 17 FROM s, m"),
                   {Accounts, AccountBase * 10, AccountBase});
        const char* const kinds[] = {"JC@1", "JY", "DC@1", "DY"};
        // The sheet columns that hold formulas, in the order of f; the subtotals refer to cells by
        // these letters.
        const char* const letters = "CDGH";
        for (int line = 1; line <= Lines; ++line) {
            QStringList f;
            for (int col = 0; col < 4; ++col) {
                if (line <= 150)
                    f << QStringLiteral("<BS%1>%2").arg((line * 13 + col * 101) % Accounts + 1).arg(QLatin1String(kinds[col]));
                else if (line % 10 == 0)
                    f << QStringLiteral("SUM(%1%2:%1%3)").arg(QLatin1Char(letters[col])).arg((line - 150) * 30).arg((line - 149) * 30);
                else
                    f << QStringLiteral("%1%2-%1%3+%1%4").arg(QLatin1Char(letters[col])).arg(line * 10 - 10).arg(line / 2 * 10).arg(10);
            }
            conn->exec(QStringLiteral("INSERT INTO FnRT01OUT (ID, zcTatal, zcLineNum, zcYearStartNum, zcCurEndNum, fzTatal, "
                                      "fzLineNum, fzYearStartNum, fzCurEndNum) VALUES (?, '资产', ?, ?, ?, '负债', ?, ?, ?)"),
                       {line * 10, line, f[0], f[1], line, f[2], f[3]});
        }
        // Committed before Run opens its session, whose own reads need these rows.
        tx.commit();
        std::printf("statement: %d accounts, %lld monthly balance rows, %d lines with 600 account terms\n", Accounts,
                    conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE WHERE KM_ID > ?"), {AccountBase})
                        .toLongLong(),
                    Lines);
    });
}

// Times one shape from construction to evaluated rows; perTerm picks one query per account term
// instead of the balances loaded once. Reading the formulas is part of the time in both shapes.
void Run(benchmark::State& state, bool perTerm, std::vector<FormulaStatement::Row>& kept)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareStatement();
    bench::RefSession s;
    // Taken after the preparation and the session's start, so that their statements stay out of
    // the figure per run.
    const quint64 before = db::StatementsRun();
    long runs = 0;
    for (auto _ : state) {
        FormulaStatement statement(s.dm, StatementKind::BalanceSheet);
        statement.SetTermQueries(perTerm);
        statement.LoadLines();
        const auto rows = statement.Evaluate(2024, 6);
        // A run that returns rows but left the operator a message counts as failed too, and its
        // rows are not kept.
        if (!rows || !s.op.texts().isEmpty())
            ++failedRuns;
        else
            kept = *rows;
        ++runs;
    }
    state.counters["statements"] = runs > 0 ? double(db::StatementsRun() - before) / double(runs) : 0.0;
    state.counters["lines_per_s"] = benchmark::Counter(double(Lines) * double(runs), benchmark::Counter::kIsRate);
}

void BM_LoadedOnce(benchmark::State& state)
{
    Run(state, false, loadedRows);
}

void BM_TermByTerm(benchmark::State& state)
{
    Run(state, true, termRows);
}

long Differences()
{
    // A shape that kept no rows, or not exactly one per line, counts as a difference; otherwise
    // two empty results would pass as equal.
    if (loadedRows.size() != size_t(Lines) || termRows.size() != loadedRows.size())
        return 1;
    long differences = 0;
    for (size_t r = 0; r < loadedRows.size(); ++r)
        for (int c : {2, 3, 6, 7})
            if (std::fabs(loadedRows[r][c].toDouble() - termRows[r][c].toDouble()) > 0.0001)
                ++differences;
    return differences;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_LoadedOnce", BM_LoadedOnce}, {"BM_TermByTerm", BM_TermByTerm}},
         .threads = {1},
         .iterations = 3,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("balance sheet of %d lines, balances loaded once against one query per account term:\n", Lines);
             bench::PrintRatio(reporter, "statement", "BM_LoadedOnce", "BM_TermByTerm", 1, "lines_per_s");
             std::printf("statements per run: loaded once %.0f, term by term %.0f\n",
                         reporter.figure("BM_LoadedOnce", 1, "statements"),
                         reporter.figure("BM_TermByTerm", 1, "statements"));
             const long differences = Differences();
             std::printf("failed runs: %ld; values differing between the two shapes: %ld\n", failedRuns, differences);
             // Differing values add one fault however many there are, while each failed run adds
             // its own.
             const long faults = failedRuns + (differences != 0 ? 1 : 0);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
