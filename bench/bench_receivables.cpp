// Receivables under contention on the reference company: 16 clients, each with its own
// connection, two on each of 8 customers (half of them invoicing in USD), build a receivable
// statement of one confirmed delivery (3 lines, 3,000 delivery lines in all), submit it, transfer
// it to the ledger and collect half of it against the customer's statements, in home currency or
// in USD at a rate apart from the deliveries' (ReceivableStatement, ReceivableTransfer,
// CustomerReceipt), in postings per second, against bare INSERTs and UPDATEs of the same rows in
// the same run. Afterwards no delivery line may stand on two statements, each customer's received
// amounts must equal its receipts' used money to the cent and every voucher must balance; a
// violation, or a posting that failed even after retries, ends the program with a failure.
#include "StatementBench.h"
#include "finance/ListedDocs.h"
#include "finance/receivables/Receivables.h"
#include "platform/db/Transaction.h"
#include <array>
#include <atomic>

using namespace tarn;
using namespace tarn::finance;

namespace {

// Clients are spread by thread index modulo this number, so with 16 threads clients 3 and 11 share
// customer 3 and compete for its rows.
constexpr int Customers = 8;
constexpr int Docs = 1000;         // 3,000 delivery lines
// Deliveries take the keys from here up to 96,000,999, and their lines, in their own table,
// 96,000,000 to 96,003,998.
constexpr int FirstDoc = 96000000; // keys of the bench's own rows
constexpr int FirstCustomer = 96000;
// The two rates differ on purpose of the test: 10 USD are 70.00 at delivery and 71.00 at
// collection, so a USD receipt is posted at another home value than its statement.
constexpr double OrderRate = 7.0;   // the deliveries' USD rate
constexpr double ReceiptRate = 7.1; // the receipts'

// Odd customers invoice in USD.
bool Foreign(int c)
{
    // The index counts from 0 while the codes count from 1, so the USD customers are RB02, RB04,
    // RB06 and RB08.
    return c % 2 == 1;
}
const QDate FirstDay(2020, 1, 1);   // one receipt a day

// Added to by many threads at once, hence atomic. Failed postings count as violations in Summary,
// while failed bare writes are only printed.
std::atomic<long> failedPostings{0};
std::atomic<long> failedBare{0};
// Holds the next unused delivery for each customer. The two clients of a customer draw from the
// same counter, and the atomic increment keeps them from getting the same delivery.
std::array<std::atomic<int>, Customers> nextDoc{};
std::once_flag prepared;

// Pads to two digits: index 0 gives RB01 and index 7 gives RB08.
QString CustomerCode(int c)
{
    return QStringLiteral("RB%1").arg(c + 1, 2, 10, QLatin1Char('0'));
}

void Prepare()
{
    // The threads arrive here together; one does the work and the others wait until it has
    // finished, so no client starts on half-built data.
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        bench::MapFetchAccounts(*conn, {{40, "1122"}, {50, "1002"}, {60, "6001"}, {70, "2221"}, {600, "6603"}}, 980000,
                                QStringLiteral("R"), QStringLiteral("应收基准"));
        for (int c = 0; c < Customers; ++c)
            conn->exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, INVOICECURRENCE) VALUES (?, ?, ?, ?)"),
                       {FirstCustomer + c, CustomerCode(c), QStringLiteral("基准客户%1").arg(c + 1),
                        Foreign(c) ? QStringLiteral("USD") : QString()});
        // The lines need an item that exists, and which one does not matter, so the lowest ID is
        // taken.
        const QVariant item = conn->scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items"));
        for (int k = 0; k < Docs; ++k) {
            // Deals the deliveries out in turn: 0, 8, 16 and so on go to customer 0. BM_Postings
            // computes k from the customer by the same rule, so the two must change together.
            const int c = k % Customers;
            // With one delivery a day, a date range of a single day is enough to pick out exactly
            // one delivery.
            const QDateTime day(FirstDay.addDays(k), QTime(10, 0));
            conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, CUR_STATE, "
                                      "DOC_CREATED_DATE, CREATION_DATE, OPERATE_DOC_CODE, INV_DOC_CODE, Vendor_id, VENDOR_CODE, "
                                      "vendor_name, PAY_TIME_LONG, opState) VALUES (?, 'SO', 'O', '5', ?, ?, ?, ?, ?, ?, ?, 30, 'Y')"),
                       {FirstDoc + k, day, day, QStringLiteral("BSO%1").arg(k), QStringLiteral("BDL%1").arg(k), FirstCustomer + c,
                        CustomerCode(c), QStringLiteral("基准客户%1").arg(c + 1)});
            for (int l = 0; l < 3; ++l) {
                // Prices differ by line: 1.50, 1.51 and 1.52 USD, which are 10.50, 10.57 and 10.64
                // at the delivery rate, or 11.30 to 11.32 for home customers.
                const double usd = 1.5 + 0.01 * l;
                const double price = Foreign(c) ? usd * OrderRate : 11.3 + 0.01 * l;
                conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                          "QTY_FIN_AFFIRM, Price_Of_Unit_FIN, Price_Of_Unit_FIN_Notax, OutTaxRate, Currency, "
                                          "CurrencyPrice_NoTax) VALUES (?, ?, ?, 'BSOLD', 'B', ?, ?, ?, ?, ?, ?)"),
                           {(FirstDoc + k) * 4 + l - FirstDoc * 3, FirstDoc + k, item, 3 + (k + l) % 5, price,
                            Foreign(c) ? price : price / 1.13, Foreign(c) ? 0.0 : 13.0,
                            Foreign(c) ? QStringLiteral("USD") : QString(), Foreign(c) ? usd : 0.0});
            }
        }
        tx.commit();
    });
}

// Takes one delivery per round through four steps: statement, transfer, receipt, collection. Each
// step runs only if the one before succeeded, because it works on the rows that step left behind.
void BM_Postings(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::FinanceSession p;
    // The deliveries' tax rate in force.
    p.s.dm.GlobalParams().SetSys201135(true);
    p.s.dm.GlobalParams().SetSys201060(13);
    TdmUpdata& dm = p.s.dm;
    const int v = state.thread_index() % Customers;
    long done = 0;
    for (auto _ : state) {
        const int j = nextDoc[v]++;
        // Customer 3 gets deliveries 3, 11, 19 and so on, 125 in all. Once they are used up k
        // reaches Docs, and the remaining rounds pass without counting as done or as failed.
        const int k = v + Customers * j;
        if (k >= Docs)
            continue;
        const QDate day = FirstDay.addDays(k);
        ReceivableStatement st(dm);
        bool ok = bench::Through(p.s.op, "receivables", [&] {
            // As the window lists and takes them.
            ListedDocSet kept;
            // The range begins and ends on the delivery's own day, so of this customer's
            // deliveries only number k can be listed. The ticked rows are read for Take before
            // forget() drops the kept list.
            const QVariantList keys = ReceivableStatement::ListDeliveries(dm, kept, day, day, CustomerCode(v));
            const bool taken = st.Take(keys, kept.ticked(dm.Data_01()));
            kept.forget(dm.Data_01());
            // The chain stops at the first failure. Requiring exactly one delivery makes sure the
            // statement covers what this round was given before it is built and submitted.
            return taken && st.Deliveries().rowCount() == 1 && st.Build(CustomerCode(v)) && st.Submit();
        });
        // The submitted statement is found again through its delivery number, BDL and k, as
        // Prepare wrote it; the highest ID is the newest. After a failure the ID stays 0 and is
        // not used.
        const int id = ok ? dm.Data_01()
                                .scalar(QStringLiteral("SELECT MAX(m.id) FROM FnArInvoice m JOIN FnArInvoiceDetail d ON "
                                                       "d.MainID = m.id WHERE d.DelNo = ?"),
                                        {QStringLiteral("BDL%1").arg(k)})
                                .toInt()
                          : 0;
        ok = ok && bench::Through(p.s.op, "receivables", [&] { return ReceivableTransfer::TransferStatement(dm, id); });
        int receipt = 0;
        ok = ok && bench::Through(p.s.op, "receivables", [&] {
                 try {
                     // The ID is drawn inside the step, so a repeated attempt would insert under a
                     // fresh one, and it is kept outside for the collection that follows.
                     receipt = dm.GetNextID(QStringLiteral("FnReceipt"), QStringLiteral("id"));
                     // The amount owed is taken in the currency of the receipt: the currency
                     // amounts for USD customers, quantity times price for the others.
                     const double owed = dm.Data_01()
                                             .scalar(Foreign(v) ? QStringLiteral("SELECT SUM(currencyMoney) FROM FnArInvoiceDetail "
                                                                                 "WHERE MainID = ?")
                                                                : QStringLiteral("SELECT SUM(SendQty * Price) FROM FnArInvoiceDetail "
                                                                                 "WHERE MainID = ?"),
                                                     {id})
                                             .toDouble();
                     // Half the amount is brought to whole cents, since half of 100.01 is 50.005,
                     // which a receipt cannot hold. The OutTaxRate column takes the exchange rate
                     // here, 7.1 for USD and 0 for home currency.
                     dm.Data_01().exec(QStringLiteral("INSERT INTO FnReceipt (id, RecCode, curState, CustomerID, CustomerCode, "
                                                      "CustomerName, Money, Currency, OutTaxRate, HaveUsedMoney, ChgeDefMny) "
                                                      "VALUES (?, ?, 2, ?, ?, 'B', ?, ?, ?, 0, 0)"),
                                       {receipt, QStringLiteral("BREC%1").arg(receipt), FirstCustomer + v, CustomerCode(v),
                                        FromCents(ToCents(owed / 2)), Foreign(v) ? QStringLiteral("USD") : QString(),
                                        Foreign(v) ? ReceiptRate : 0.0});
                     return true;
                 } catch (const db::DbError&) {
                     // A database error becomes a failed step like any other, reported to Through
                     // by the return value.
                     return false;
                 }
             });
        ok = ok && bench::Through(p.s.op, "receivables", [&] { return CustomerReceipt::Transfer(dm, receipt); });
        // A posting counts only when all four steps went through, so a delivery that got stuck
        // half way adds nothing to the rate.
        if (ok)
            ++done;
        else
            ++failedPostings;
    }
    // The library adds up the counters of the threads, so the rate is that of all clients
    // together.
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Writes rows like those of a posting with no business logic, in three transactions that stand for
// submitting, transferring and collecting.
void BM_BareWrites(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0, i = 0;
    for (auto _ : state) {
        // The factor 131 sets the clients apart: client 1 starts at delivery 131 and client 15 at
        // 965, so they do not all begin by updating the same row.
        const int k = int((state.thread_index() * 131 + i) % Docs);
        // Negative keys stay clear of the postings' rows. Each round owns a block of ten and each
        // client a block of a million: client 2 in round 3 gets -2,000,031. The blocks stay apart
        // for up to 100,000 rounds a client.
        const long key = -1 - (long(state.thread_index()) * 1000000L + i++ * 10);
        if (bench::Retried([&] {
                db::Transaction tx(*conn);
                conn->exec(QStringLiteral("UPDATE inv_material_transactions_main SET COMMENT = 'B' WHERE ID = ?"), {FirstDoc + k});
                // Customer -1 keeps these statements, and the receipt further down, out of the
                // sums that Summary makes for each customer.
                conn->exec(QStringLiteral("INSERT INTO FnArInvoice (id, curState, CustomerID) VALUES (?, 2, -1)"), {qlonglong(key)});
                for (int l = 1; l <= 3; ++l)
                    conn->exec(QStringLiteral("INSERT INTO FnArInvoiceDetail (id, MainID, Line, SendQty, Price, RecMoney) "
                                              "VALUES (?, ?, ?, 3, 11.3, 0)"),
                               {qlonglong(key - l), qlonglong(key), l});
                tx.commit();
                db::Transaction tx2(*conn);
                conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, SourceType, SourceID) VALUES (?, 'B', 'B', ?)"),
                           {qlonglong(key), qlonglong(key)});
                // The first line puts 2.0 in JF_MONEY and the other two put 1.0 each in DF_MONEY,
                // so the voucher balances and does not disturb the count of unbalanced ones.
                for (int l = 1; l <= 3; ++l)
                    conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, JF_MONEY, DF_MONEY) VALUES (?, ?, ?, ?)"),
                               {qlonglong(key - l), qlonglong(key), l == 1 ? 2.0 : 0.0, l == 1 ? 0.0 : 1.0});
                conn->exec(QStringLiteral("UPDATE FnArInvoice SET curState = 3 WHERE id = ?"), {qlonglong(key)});
                tx2.commit();
                db::Transaction tx3(*conn);
                conn->exec(QStringLiteral("INSERT INTO FnReceipt (id, curState, CustomerID, Money, HaveUsedMoney) VALUES (?, 2, -1, 1, 0)"),
                           {qlonglong(key)});
                // The second voucher takes key - 5 and its lines key - 6 and key - 7, clear of the
                // first voucher's key and its lines down to key - 3.
                conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, SourceType, SourceID) VALUES (?, 'B', 'B', ?)"),
                           {qlonglong(key - 5), qlonglong(key)});
                conn->exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, JF_MONEY, DF_MONEY) VALUES (?, ?, 1, 0), "
                                          "(?, ?, 0, 1)"),
                           {qlonglong(key - 6), qlonglong(key - 5), qlonglong(key - 7), qlonglong(key - 5)});
                conn->exec(QStringLiteral("UPDATE FnArInvoiceDetail SET RecMoney = 1 WHERE MainID = ?"), {qlonglong(key)});
                conn->exec(QStringLiteral("UPDATE FnReceipt SET curState = 3, HaveUsedMoney = 1 WHERE id = ?"), {qlonglong(key)});
                tx3.commit();
            }))
            ++done;
        else
            ++failedBare;
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Runs over the finished tables and adds its findings to the faults already noted during the run.
// The sum it returns is the program's verdict, so 0 means that every check held.
long Summary(const bench::KeptReporter& reporter)
{
    long faults = bench::FaultCount();
    auto conn = bench::RefDatabase::Get().db().connect();
    const long twice = bench::LinesOnTwoStatements(*conn, QStringLiteral("FnArInvoiceDetail"));
    long unequal = 0;
    for (int c = 0; c < Customers; ++c) {
        // Home customers receive RecMoney, USD customers the amount in the currency.
        const qint64 received =
            bench::SumOfCents(*conn,
                              QStringLiteral("SELECT %1 FROM FnArInvoiceDetail d JOIN FnArInvoice m ON m.id = d.MainID "
                                             "WHERE m.CustomerID = ?")
                                  .arg(Foreign(c) ? QStringLiteral("d.RevCurrencyMoney") : QStringLiteral("d.RecMoney")),
                              {FirstCustomer + c});
        const qint64 used =
            bench::SumOfCents(*conn, QStringLiteral("SELECT HaveUsedMoney FROM FnReceipt WHERE CustomerID = ?"), {FirstCustomer + c});
        // Counts customers, not money: one customer that is off by 5 cents adds 1.
        if (received != used)
            ++unequal;
    }
    const long unbalanced = bench::UnbalancedVouchers(*conn);
    std::printf("receivable statements of one delivery built, submitted, transferred and half collected by 16 clients, two on "
                "each of %d customers (half in USD), against bare writes of the same rows:\n",
                Customers);
    bench::PrintRatio(reporter, "posting", "BM_Postings", "BM_BareWrites", 16, "postings_per_s");
    std::printf("delivery lines on two statements: %ld; customers whose received amounts differ from their receipts' used "
                "money: %ld; unbalanced vouchers: %ld; failed postings: %ld; bare writes given up: %ld\n",
                twice, unequal, unbalanced, failedPostings.load(), failedBare.load());
    // Bare writes that were given up are left out, since they slow the baseline but break no rule
    // of the ledger.
    faults += twice + unequal + unbalanced + failedPostings.load();
    std::printf("invariant violations: %ld\n", faults);
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    // The thread count appears again in Summary, in the ratio and in the printed text, and has to
    // be changed there too. Deliveries are used up and nextDoc is not set back, so a second run of
    // BM_Postings in the same process would go on where the first one stopped.
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareWrites", BM_BareWrites}, {"BM_Postings", BM_Postings}},
                                 .threads = {16},
                                 .iterations = 100,
                                 .summary = Summary});
}
