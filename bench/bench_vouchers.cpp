// System vouchers under contention on the reference company with its ledger (LedgerBench.h):
// 1 and 16 clients, each with its own connection, write three-line vouchers through the one
// voucher writer (StockVoucher: header and lines through the finance buffers, kind-81 code,
// balance check, work list), in vouchers per second, against bare INSERTs of the same rows
// from as many clients in the same run. Afterwards no voucher may be unbalanced and no voucher
// code taken twice; either ends the program with a failure.
#include "LedgerBench.h"
#include "shared/StockVoucher.h"
#include "shared/TGlobalParams.h"
#include <atomic>

using namespace tarn;

namespace {

// Each client thread draws numbered sets of amounts and hands them to one of two ways of writing a
// voucher, both inside a transaction of their own. Run times the writes and counts a refused
// voucher in failedVouchers, which all threads and both benchmarks share. The ledger is extended
// once, before the first timed write. After the runs the summary reads the tables back, adds the
// failed writes to what it finds and returns the sum as the program's faults.
std::atomic<long> failedVouchers{0};
// A bare voucher takes four consecutive keys, one for the header and three for its lines, so the
// step of fetch_add must stay one above the number of lines. The threads share the counter, so no
// two of them insert the same id.
std::atomic<int> bareKey{90000000};
std::once_flag ledgerOnce;

void PrepareLedger()
{
    // One thread extends the ledger while the others wait here, so none writes into a half-built
    // one. If the extension throws, the flag stays unset and the next caller tries again.
    std::call_once(ledgerOnce, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const long vouchers = bench::ExtendLedger(*conn);
        std::printf("ledger: %d accounts, %ld vouchers of 3 lines over five years\n", bench::LedgerAccounts, vouchers);
    });
}

// The three amounts of the i-th voucher of a client: a debit and the two credits that make it.
struct Amounts {
    double debit, credit1, credit2;
    int a, b, c;
};
Amounts AmountsOf(long i)
{
    // The debit runs from 50.37 to 146.37 and repeats after 97 vouchers, so both credits stay
    // positive. For i = 1 it is 51.37, split into 44.36 and 7.01.
    const double d = 50.37 + double(i % 97);
    const auto account = [](long x) { return bench::LedgerAccountBase + 1 + int(x % bench::LedgerAccounts); };
    return {d, d - 7.01, 7.01, account(i), account(i * 7 + 1), account(i * 13 + 2)};
}

template <class Write>
void Run(benchmark::State& state, Write write)
{
    long done = 0;
    // Clients start 100,000 numbers apart: thread 0 begins with voucher 1, thread 1 with 100001.
    // An overlap would merely repeat amounts and accounts, since keys do not come from i.
    long i = state.thread_index() * 100000L;
    for (auto _ : state) {
        if (write(AmountsOf(++i)))
            ++done;
        else
            ++failedVouchers;
    }
    // Failed vouchers are left out of the count, but the time they took still lowers the rate.
    state.counters["vouchers_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareLedger();
    auto conn = bench::RefDatabase::Get().db().connect();
    Run(state, [&](const Amounts& m) {
        return bench::Retried([&] {
            db::Transaction tx(*conn);
            // Taken inside the lambda, so another attempt gets new keys, and with them a new
            // voucher code.
            const int id = bareKey.fetch_add(4);
            const QDateTime day(QDate(2024, 5, 15), QTime(0, 0));
            conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, affix_num, pz_state, DESCRIPTION) "
                                      "VALUES (?, ?, ?, '1', 'NEW', '基准插入')"),
                       {id, QStringLiteral("BI%1").arg(id), day});
            const QString line = QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, km_code, km_name, "
                                                "pz_date, JF_MONEY, DF_MONEY) VALUES (?, ?, ?, 'BK', '基准科目', ?, ?, ?)");
            conn->exec(line, {id + 1, id, m.a, day, m.debit, 0.0});
            conn->exec(line, {id + 2, id, m.b, day, 0.0, m.credit1});
            conn->exec(line, {id + 3, id, m.c, day, 0.0, m.credit2});
            tx.commit();
        });
    });
}

void BM_Writer(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareLedger();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    dm.LoadSysParams();
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetUserName(QStringLiteral("bench"));
    Run(state, [&](const Amounts& m) {
        return bench::Retried([&] {
            // The voucher stands only after the commit below; a DbError thrown before it leaves
            // the lambda with the transaction uncommitted.
            db::Transaction tx(dm.Data_01());
            StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
            StockVoucher::Header h;
            h.description = QStringLiteral("基准写入");
            h.sourceType = QStringLiteral("31");
            if (!w.Begin(h))
                throw db::DbError(QStringLiteral("no key"));
            StockVoucher::Row r;
            r.accountId = m.a;
            r.debit = m.debit;
            const bool added = w.Add(r);
            // The row is reused: with the debit cleared here, both following rows are pure
            // credits.
            r.debit = 0;
            r.accountId = m.b;
            r.credit = m.credit1;
            const bool added2 = w.Add(r);
            r.accountId = m.c;
            r.credit = m.credit2;
            // The short circuit keeps the order: the third line is added only if the first two
            // were accepted, and Apply runs only with all three in place.
            if (!added || !added2 || !w.Add(r) || !w.Apply()) {
                w.Abort();
                throw db::DbError(QStringLiteral("voucher not written"));
            }
            tx.commit();
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_Writer", BM_Writer}},
         .threads = {1, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("three-line vouchers through the voucher writer against bare INSERTs of the same rows "
                         "(same database, same run):\n");
             for (int n : {1, 16})
                 bench::PrintRatio(reporter, "voucher", "BM_Writer", "BM_BareInsert", n, "vouchers_per_s");
             auto conn = bench::RefDatabase::Get().db().connect();
             // Amounts are summed as whole millionths, so binary fractions cannot add up to a
             // false difference; more than 100 of them, 0.0001, counts as unbalanced. 51.37
             // against 44.36 and 7.01 gives 51370000 - 44360000 - 7010000 = 0.
             const long unbalanced =
                 conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main_id FROM FS_finance_pz_Detail GROUP BY Main_id "
                                             "HAVING ABS(SUM(CAST(ROUND(COALESCE(JF_MONEY, 0) * 1000000) AS BIGINT) - "
                                             "CAST(ROUND(COALESCE(DF_MONEY, 0) * 1000000) AS BIGINT))) > 100) x"))
                     .toLongLong();
             const long duplicates =
                 conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT pz_code FROM FS_finance_pz_Main WHERE pz_code IS "
                                             "NOT NULL GROUP BY pz_code HAVING COUNT(*) > 1) x"))
                     .toLongLong();
             const long written = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE DESCRIPTION = "
                                                              "'基准写入'"))
                                      .toLongLong();
             std::printf("vouchers written by the writer: %ld; unbalanced vouchers: %ld; duplicate voucher codes: %ld; "
                         "failed vouchers: %ld\n",
                         written, unbalanced, duplicates, failedVouchers.load());
             // Unbalanced vouchers and duplicate codes add one each, however many there are, while
             // failed vouchers count singly: 5 unbalanced and 2 failed give 3.
             const long faults = (unbalanced != 0 ? 1 : 0) + (duplicates != 0 ? 1 : 0) + failedVouchers.load();
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
