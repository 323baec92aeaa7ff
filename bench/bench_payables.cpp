// Payables under contention on the reference company: 16 clients, each with its own connection,
// two on each of 8 suppliers, build a payable statement of one confirmed receipt (3 lines),
// submit it, transfer it to the ledger and pay half of it against the supplier's statements
// (PayableStatement, PayableTransfer, SupplierPayment), in postings per second, against bare
// INSERTs and UPDATEs of the same rows in the same run. Afterwards no receipt line may stand on
// two statements, each supplier's paid amounts must equal its payments' used money to the cent
// and every voucher must balance; a violation, or a posting that failed even after retries,
// ends the program with a failure.
#include "StatementBench.h"
#include "finance/ListedDocs.h"
#include "finance/payables/Payables.h"
#include "platform/db/Transaction.h"
#include <array>
#include <atomic>

using namespace tarn;
using namespace tarn::finance;

namespace {

// With 16 threads and the thread index taken modulo 8, two threads share each supplier. The count
// also sizes nextDoc and spreads the receipts, 2000 / 8 = 250 for each supplier.
constexpr int Suppliers = 8;
constexpr int Docs = 2000;         // 6,000 receipt lines
// Receipt k gets key FirstDoc + k, so the headers fill 97000000 to 97001999. The range has to stay
// free of the reference company's own keys.
constexpr int FirstDoc = 97000000; // keys of the bench's own rows
constexpr int FirstVendor = 97000;
// Because no two receipts share a day, a listing from one day to the same day can find one receipt
// and no other. The last one, k = 1999, falls on 22 June 2025.
const QDate FirstDay(2020, 1, 1);   // one receipt a day

// The benchmark threads add to these at the same time, so the counters are atomic. Summary reads
// them at the end.
std::atomic<long> failedPostings{0};
std::atomic<long> failedBare{0};
// One counter per supplier, shared by its two threads. Taking the next number is a single atomic
// step, so the two contend for the supplier but not for the same receipt.
std::array<std::atomic<int>, Suppliers> nextDoc{};
std::once_flag prepared;

// Counts from one and pads to two digits: v = 0 gives PB01, v = 7 gives PB08. The inserts and the
// postings both build the code here, so they must agree.
QString VendorCode(int v)
{
    return QStringLiteral("PB%1").arg(v + 1, 2, 10, QLatin1Char('0'));
}

// Both benchmarks call this before their loops, so the inserts are not timed. The first thread to
// arrive writes the rows while the others wait in call_once.
void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        bench::MapFetchAccounts(*conn, {{10, "1403"}, {25, "1405"}, {30, "2202"}, {55, "1002"}, {80, "2221"}, {210, "1408"}},
                                990000, QStringLiteral("B"), QStringLiteral("基准"));
        for (int v = 0; v < Suppliers; ++v)
            conn->exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, TAXVALUE) VALUES (?, ?, ?, 17)"),
                       {FirstVendor + v, VendorCode(v), QStringLiteral("基准供应商%1").arg(v + 1)});
        for (int k = 0; k < Docs; ++k) {
            // Receipts go to the suppliers in turn. BM_Postings inverts this rule to find a
            // supplier's j-th receipt, so the two must change together.
            const int v = k % Suppliers;
            const QDateTime day(FirstDay.addDays(k), QTime(10, 0));
            // The receipt code BRV plus k is what BM_Postings later searches for in PoRvNo to find
            // the statement built from this receipt.
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, CUR_STATE, "
                                      "DOC_CREATED_DATE, CREATION_DATE, OPERATE_DOC_CODE, INV_DOC_CODE, Vendor_id, VENDOR_CODE, "
                                      "vendor_name, PAY_TIME_LONG) VALUES (?, 'PO', 'I', '5', ?, ?, ?, ?, ?, ?, ?, 30)"),
                       {FirstDoc + k, day, day, QStringLiteral("BPO%1").arg(k), QStringLiteral("BRV%1").arg(k), FirstVendor + v,
                        VendorCode(v), QStringLiteral("基准供应商%1").arg(v + 1)});
            // The key expression comes down to FirstDoc + 4k + l, which leaves four keys to a
            // receipt with one unused: k = 1 gives 97000004 to 97000006. Quantities run from 3 to
            // 7. Receipt 0 has 3, 4 and 5 pieces at 11.70, 11.71 and 11.72, together 140.54.
            for (int l = 0; l < 3; ++l)
                conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, ITEM_NAME, "
                                          "QTY_FIN_AFFIRM, Price_Of_Unit_FIN, Price_Of_Unit_FIN_Notax) VALUES (?, ?, ?, 'B', ?, ?, ?)"),
                           {(FirstDoc + k) * 4 + l - FirstDoc * 3, FirstDoc + k, QStringLiteral("BNOITEM%1").arg(l),
                            3 + (k + l) % 5, 11.7 + 0.01 * l, 10.0 + 0.01 * l});
        }
        // The commit comes before call_once lets the waiting threads go on, so their own
        // connections find the complete set of rows.
        tx.commit();
    });
}

// A posting is a chain of steps joined by ok: once one step fails, the later ones are skipped and
// the whole posting counts as one failure. Looking up the statement and inserting the payment are
// timed too.
void BM_Postings(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::FinanceSession p;
    TdmUpdata& dm = p.s.dm;
    // Threads 0 and 8 both get supplier 0, threads 1 and 9 supplier 1, and so on.
    const int v = state.thread_index() % Suppliers;
    long done = 0;
    for (auto _ : state) {
        const int j = nextDoc[v]++;
        // For v = 3 and j = 2 this gives receipt 19, and 19 % 8 is 3 again.
        const int k = v + Suppliers * j;
        // A supplier whose receipts have run out adds neither a posting nor a failure. The round
        // is skipped with continue because the benchmark loop has to run to its end and must not
        // be left by a break.
        if (k >= Docs)
            continue;
        const QDate day = FirstDay.addDays(k);
        PayableStatement st(dm);
        // The set of kept documents is made inside the lambda, so a repeated attempt starts with
        // an empty one. Exactly one receipt must have been taken before the statement is built and
        // submitted.
        bool ok = bench::Through(p.s.op, "payables", [&] {
            ListedDocSet kept;
            return st.Take(PayableStatement::ListReceipts(dm, kept, day, day, VendorCode(v))) && st.Receipts().rowCount() == 1
                   && st.Build(VendorCode(v)) && st.Submit();
        });
        // The statement is found by its receipt code, since the newest statement of the supplier
        // might belong to the other thread. The join gives a row for each matching detail line,
        // and MAX makes one id of them. After a failure the id is 0 and no later step uses it.
        const int id = ok ? dm.Data_01()
                                .scalar(QStringLiteral("SELECT MAX(m.id) FROM FnApInvoice m JOIN FnApInvoiceDetail d ON "
                                                       "d.MainID = m.id WHERE d.PoRvNo = ?"),
                                        {QStringLiteral("BRV%1").arg(k)})
                                .toInt()
                          : 0;
        ok = ok && bench::Through(p.s.op, "payables", [&] { return PayableTransfer::TransferStatement(dm, id); });
        // Declared outside the lambda because the transfer below needs the key.
        int pay = 0;
        ok = ok && bench::Through(p.s.op, "payables", [&] {
                 try {
                     pay = dm.GetNextID(QStringLiteral("FnApPay1"), QStringLiteral("id"));
                     const double owed = dm.Data_01()
                                             .scalar(QStringLiteral("SELECT SUM(QcevQty * Price) FROM FnApInvoiceDetail WHERE MainID = ?"),
                                                     {id})
                                             .toDouble();
                     // The payment starts with nothing used. Half of the owed sum can end in half
                     // a cent, so it goes through whole cents: 140.54 gives 70.27.
                     dm.Data_01().exec(QStringLiteral("INSERT INTO FnApPay1 (id, PayCode, curState, SupplierID, SupplierCode, "
                                                      "SupplierName, Money, HaveUsedMoney) VALUES (?, ?, 2, ?, ?, 'B', ?, 0)"),
                                       {pay, QStringLiteral("BPAY%1").arg(pay), FirstVendor + v, VendorCode(v),
                                        FromCents(ToCents(owed / 2))});
                     return true;
                 } catch (const db::DbError&) {
                     return false;
                 }
             });
        ok = ok && bench::Through(p.s.op, "payables", [&] { return SupplierPayment::TransferPayment(dm, pay); });
        if (ok)
            ++done;
        else
            ++failedPostings;
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Three transactions per round stand for the statement, its transfer to the ledger and its
// payment. The rows have the shape of the real ones, but their amounts are constants.
void BM_BareWrites(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0, i = 0;
    for (auto _ : state) {
        // Threads start 131 receipts apart and wrap at Docs. Thread 15 starts at 1965 and reaches
        // receipt 0 in its 36th round, so some receipts are updated by two threads.
        const int k = int((state.thread_index() * 131 + i) % Docs);
        // Negative keys keep these rows apart from positive ones. Each round has ten keys and uses
        // key down to key - 7: thread 0 starts at -1, then -11, and thread 1 at -1000001. The
        // increment of i must stay after the line above, which uses the same i.
        const long key = -1 - (long(state.thread_index()) * 1000000L + i++ * 10);
        if (bench::Retried([&] {
                db::Transaction tx(*conn);
                conn->exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'B' WHERE ID = ?"), {FirstDoc + k});
                conn->exec(QStringLiteral("INSERT INTO FnApInvoice (id, curState, SupplierID) VALUES (?, 2, -1)"), {qlonglong(key)});
                for (int l = 1; l <= 3; ++l)
                    conn->exec(QStringLiteral("INSERT INTO FnApInvoiceDetail (id, MainID, Line, QcevQty, Price, Pay) "
                                              "VALUES (?, ?, ?, 3, 11.7, 0)"),
                               {qlonglong(key - l), qlonglong(key), l});
                tx.commit();
                db::Transaction tx2(*conn);
                conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, SourceType, SourceID) VALUES (?, 'B', 'B', ?)"),
                           {qlonglong(key), qlonglong(key)});
                // Three lines of 1 in JF_MONEY face one line of 3 in DF_MONEY, so the voucher
                // balances.
                for (int l = 1; l <= 4; ++l)
                    conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, JF_MONEY, DF_MONEY) VALUES (?, ?, ?, ?)"),
                               {qlonglong(key - l), qlonglong(key), l < 4 ? 1.0 : 0.0, l < 4 ? 0.0 : 3.0});
                conn->exec(QStringLiteral("UPDATE FnApInvoice SET curState = 3 WHERE id = ?"), {qlonglong(key)});
                tx2.commit();
                db::Transaction tx3(*conn);
                conn->exec(QStringLiteral("INSERT INTO FnApPay1 (id, curState, SupplierID, Money, HaveUsedMoney) VALUES (?, 2, -1, 1, 0)"),
                           {qlonglong(key)});
                conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, SourceType, SourceID) VALUES (?, 'B', 'B', ?)"),
                           {qlonglong(key - 5), qlonglong(key)});
                conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, JF_MONEY, DF_MONEY) VALUES (?, ?, 1, 0), "
                                          "(?, ?, 0, 1)"),
                           {qlonglong(key - 6), qlonglong(key - 5), qlonglong(key - 7), qlonglong(key - 5)});
                // This puts 1 on each of three lines against a used amount of 1. The difference
                // does not reach the check in Summary, which sums the bench's eight suppliers and
                // not supplier -1.
                conn->exec(QStringLiteral("UPDATE FnApInvoiceDetail SET Pay = 1 WHERE MainID = ?"), {qlonglong(key)});
                conn->exec(QStringLiteral("UPDATE FnApPay1 SET curState = 3, HaveUsedMoney = 1 WHERE id = ?"), {qlonglong(key)});
                tx3.commit();
            }))
            ++done;
        else
            ++failedBare;
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Checks what the runs left in the database, prints the figures and returns the number of
// violations, starting from the faults already reported.
long Summary(const bench::KeptReporter& reporter)
{
    long faults = bench::FaultCount();
    auto conn = bench::RefDatabase::Get().db().connect();
    const long twice = bench::LinesOnTwoStatements(*conn, QStringLiteral("FnApInvoiceDetail"));
    long unequal = 0;
    for (int v = 0; v < Suppliers; ++v) {
        // Both queries return single amounts that are added up as whole cents, so the two sums can
        // be compared exactly, with no tolerance.
        const qint64 paid = bench::SumOfCents(*conn, QStringLiteral("SELECT d.Pay FROM FnApInvoiceDetail d JOIN FnApInvoice m ON "
                                                                    "m.id = d.MainID WHERE m.SupplierID = ?"),
                                              {FirstVendor + v});
        const qint64 used =
            bench::SumOfCents(*conn, QStringLiteral("SELECT HaveUsedMoney FROM FnApPay1 WHERE SupplierID = ?"), {FirstVendor + v});
        if (paid != used)
            ++unequal;
    }
    const long unbalanced = bench::UnbalancedVouchers(*conn);
    std::printf("payable statements of one receipt built, submitted, transferred and half paid by 16 clients, two on each of "
                "%d suppliers, against bare writes of the same rows:\n",
                Suppliers);
    bench::PrintRatio(reporter, "posting", "BM_Postings", "BM_BareWrites", 16, "postings_per_s");
    std::printf("receipt lines on two statements: %ld; suppliers whose paid amounts differ from their payments' used money: %ld; "
                "unbalanced vouchers: %ld; failed postings: %ld; bare writes given up: %ld\n",
                twice, unequal, unbalanced, failedPostings.load(), failedBare.load());
    // Bare writes given up are printed but are no violation; they merely lower the baseline's
    // count.
    faults += twice + unequal + unbalanced + failedPostings.load();
    std::printf("invariant violations: %ld\n", faults);
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    // At 100 rounds a thread, a supplier's two threads take 200 of its 250 receipts. The 16 here
    // must match the 16 given to PrintRatio, and more rounds or threads may need more Docs.
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareWrites", BM_BareWrites}, {"BM_Postings", BM_Postings}},
                                 .threads = {16},
                                 .iterations = 100,
                                 .summary = Summary});
}
