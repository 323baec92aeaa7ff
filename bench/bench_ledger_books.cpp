// The ledger books on the reference company with its ledger (LedgerBench.h: 1,000,000 posted
// voucher lines over 2,000 accounts and five years), the monthly and daily balances rebuilt once
// as the balance update does: the detailed ledger, the journal and the multi-column ledger of
// one year, each read as its form reads it for the print (the book's statement, ordered), against
// a plain SELECT of the same lines in the same run. Each book must hold exactly the lines of its
// plain read (the multi-column ledger one column per sub-account, each line's amount in its own
// column); a difference ends the program with a failure.
#include "LedgerBench.h"
#include "finance/ledgers/LedgerBooks.h"
#include "finance/monthend/MonthEnd.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include <functional>

using namespace tarn;
using finance::LedgerBooks;
using finance::LedgerQuery;

namespace {

const QDate YearStart(2021, 1, 1), YearEnd(2021, 12, 31);
QString account;     // the account of the detailed ledger and the journal
const int AccountId = bench::LedgerAccountBase + 1;
int summaryAccount = 0;
QList<int> subAccounts;

void PrepareBooks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::ExtendLedger(*conn);
        bench::RefSession s;
        {
            db::Transaction tx(s.dm.Data_01());
            finance::MonthEnd(s.dm).RebuildMonthBalances();
            finance::MonthEnd(s.dm).RebuildDayBalances();
            tx.commit();
        }
        account = conn->scalar(QStringLiteral("SELECT code FROM FS_finance_MAIN WHERE id = ?"), {AccountId})
                      .toString()
                      .trimmed();
        summaryAccount = 1; // the ledger's accounts hang under the six top accounts
        db::Query q = conn->query(QStringLiteral("SELECT s.id FROM FS_finance_MAIN s WHERE s.PARENT = ? AND EXISTS (SELECT 1 "
                                                 "FROM FS_finance_pz_Detail b WHERE b.KM_ID = s.id) ORDER BY s.code"),
                                  {summaryAccount});
        while (q.next())
            subAccounts << q.value(0).toInt();
        std::printf("ledger: %ld voucher lines; books of %s and of %d sub-accounts of account %d in 2021\n",
                    bench::LedgerLines(), qPrintable(account), int(subAccounts.size()), summaryAccount);
    });
}

QVariantList YearDays()
{
    return {QDateTime(YearStart, QTime(0, 0)), QDateTime(YearEnd.addDays(1), QTime(0, 0))};
}

long RowsOf(db::Connection& conn, const LedgerQuery& q)
{
    db::DataSet rows;
    rows.load(conn, QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") r ORDER BY RN"), q.values);
    return rows.rowCount();
}

LedgerQuery PlainLines()
{
    LedgerQuery q{QStringLiteral("SELECT a.pz_date, a.pz_code, a.MonthPZSN, b.* FROM FS_finance_pz_Main a JOIN "
                                 "FS_finance_pz_Detail b ON a.id = b.Main_id WHERE b.KM_ID = ? AND a.pz_date >= ? AND "
                                 "a.pz_date < ? AND a.pz_state = 'APPROVED' "
                                 "ORDER BY a.pz_date, b.id"),
                  QVariantList{AccountId} + YearDays()};
    return q;
}

long plainLines = -1, detailLines = -1, journalLines = -1, multiLines = -1, plainMulti = -1;

void Measure(benchmark::State& state, const std::function<long(db::Connection&)>& read, long* rows)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareBooks();
    auto conn = bench::RefDatabase::Get().db().connect();
    long n = 0;
    for (auto _ : state) {
        n = read(*conn);
        benchmark::DoNotOptimize(n);
    }
    *rows = n;
    state.counters["rows"] = double(n);
}

void BM_PlainLines(benchmark::State& state)
{
    Measure(state, [](db::Connection& c) {
        const LedgerQuery q = PlainLines();
        db::DataSet rows;
        rows.load(c, q.sql, q.values);
        return long(rows.rowCount());
    }, &plainLines);
}

void BM_DetailedLedger(benchmark::State& state)
{
    Measure(state, [](db::Connection& c) { return RowsOf(c, LedgerBooks::DetailLines(account, YearStart, YearEnd, {})); },
            &detailLines);
}

void BM_Journal(benchmark::State& state)
{
    Measure(state, [](db::Connection& c) { return RowsOf(c, LedgerBooks::JournalLines(account, YearStart, YearEnd)); },
            &journalLines);
}

void BM_PlainMultiColumn(benchmark::State& state)
{
    Measure(state, [](db::Connection& c) {
        db::DataSet rows;
        rows.load(c, QStringLiteral("SELECT a.pz_date, a.pz_code, a.MonthPZSN, b.DESCRIPTION, b.KM_ID, b.JF_MONEY FROM "
                                    "FS_finance_pz_Main a JOIN FS_finance_pz_Detail b ON a.id = b.Main_id JOIN "
                                    "FS_finance_MAIN s ON s.id = b.KM_ID WHERE s.PARENT = ? AND a.pz_date >= ? AND "
                                    "a.pz_date < ? AND b.JF_MONEY <> 0 ORDER BY a.pz_date, b.id"),
                  QVariantList{summaryAccount} + YearDays());
        return long(rows.rowCount());
    }, &plainMulti);
}

void BM_MultiColumn(benchmark::State& state)
{
    Measure(state, [](db::Connection& c) { return RowsOf(c, LedgerBooks::MultiColumn(subAccounts, true, YearStart, YearEnd)); },
            &multiLines);
}

// Every line of the multi-column book carries its amount in exactly its sub-account's column,
// checked on the first 2,000 lines.
void CheckColumns()
{
    auto conn = bench::RefDatabase::Get().db().connect();
    const LedgerQuery q = LedgerBooks::MultiColumn(subAccounts, true, YearStart, YearEnd);
    db::DataSet book;
    book.load(*conn, QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") r WHERE RN <= 2000 ORDER BY RN"), q.values);
    for (int r = 0; r < book.rowCount(); ++r) {
        int filled = 0;
        for (int id : subAccounts)
            if (!book.value(r, LedgerBooks::MultiColumnField(id)).isNull())
                ++filled;
        if (filled != 1)
            bench::Fault("a multi-column line is not in exactly one column", QString::number(r));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainLines", BM_PlainLines}, {"BM_DetailedLedger", BM_DetailedLedger}, {"BM_Journal", BM_Journal},
                  {"BM_PlainMultiColumn", BM_PlainMultiColumn}, {"BM_MultiColumn", BM_MultiColumn}},
         .threads = {1},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("ledger books of a year, as printed, against a plain SELECT of the same lines:\n");
             for (const char* run : {"BM_DetailedLedger", "BM_Journal", "BM_MultiColumn"}) {
                 const double t = reporter.figure(run, 1, "seconds");
                 const double plain =
                     reporter.figure(QByteArray(run) == "BM_MultiColumn" ? "BM_PlainMultiColumn" : "BM_PlainLines", 1, "seconds");
                 if (t > 0 && plain > 0)
                     std::printf("  %s %.1f ms against %.1f ms, ratio %.2f\n", run, t * 1e3, plain * 1e3, t / plain);
             }
             long faults = 0;
             if (detailLines != plainLines || journalLines != plainLines) {
                 std::fprintf(stderr, "the books hold %ld and %ld lines, the plain read %ld\n", detailLines, journalLines,
                              plainLines);
                 ++faults;
             }
             if (multiLines != plainMulti) {
                 std::fprintf(stderr, "the multi-column ledger holds %ld lines, the plain read %ld\n", multiLines, plainMulti);
                 ++faults;
             }
             CheckColumns();
             std::printf("lines: detailed %ld, journal %ld, plain %ld; multi-column %ld, plain %ld; faults %ld\n",
                         detailLines, journalLines, plainLines, multiLines, plainMulti, faults);
             return faults;
         }});
}
