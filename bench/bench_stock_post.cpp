// Stock postings under contention on the reference company: 1, 4 and 16 clients, each with
// its own connection, put and take on one location in posting transactions
// (PutItemOnLocation / TakeFromLocation), in postings per second, against a bare UPDATE of
// that location's row from as many clients in the same run. Every client adds up what its
// committed postings moved; afterwards the on-hand must equal the starting on-hand plus all
// moves, and no client may ever have read a negative on-hand. Any violation, or a posting
// that failed even after retries, ends the program with a failure.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <atomic>

using namespace tarn;

namespace {

std::atomic<long> violations{0};
std::atomic<long> failedPostings{0};
std::mutex movesMutex;
double movedTotal = 0;
double startOnHand = -1;
QString location;

void Prepare()
{
    std::lock_guard lock(movesMutex);
    if (startOnHand >= 0)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    location = conn->scalar(QStringLiteral("SELECT CODE FROM inv_warehouse_LOCATION WHERE ID = 1")).toString();
    startOnHand = conn->scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE ID = 1")).toDouble();
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0;
    for (auto _ : state)
        if (bench::Retried([&] {
                conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_doc_lineID = "
                                          "COALESCE(Source_doc_lineID, 0) + 1 WHERE CODE = ?"),
                           {location});
            }))
            ++done;
        else
            ++failedPostings;
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Posting(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    db::Connection& conn = dm.Data_01();
    const int item = conn.scalar(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = ?"), {location}).toInt();
    double moved = 0;
    long done = 0, refused = 0, i = state.thread_index();
    for (auto _ : state) {
        const bool put = (i++ % 2) == 0;
        const double q = 1 + double(i % 5);
        int result = -1;
        const bool ok = bench::Retried([&] {
            db::Transaction tx(conn);
            result = put ? dm.PutItemOnLocation(location, item, QStringLiteral("1"), QStringLiteral("PCS"), q)
                         : dm.TakeFromLocation(location, QStringLiteral("1"), q);
            if (result != 0) {
                tx.rollback();
                return;
            }
            tx.commit();
        });
        if (!ok) {
            ++failedPostings;
            continue;
        }
        if (result == 0) {
            moved += put ? q : -q;
            ++done;
        } else {
            ++refused;
        }
        if (i % 16 == 0) {
            bench::Retried([&] {
                if (conn.scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {location})
                        .toDouble()
                    < 0)
                    ++violations;
            });
        }
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["refused"] = double(refused);
    std::lock_guard lock(movesMutex);
    movedTotal += moved;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_Posting", BM_Posting}},
         .threads = {1, 4, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = violations + failedPostings;
             if (startOnHand < 0)
                 return faults;
             auto conn = bench::RefDatabase::Get().db().connect();
             const double onHand =
                 conn->scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {location})
                     .toDouble();
             const bool balanced = std::abs(onHand - (startOnHand + movedTotal)) < 1e-6;
             std::printf("postings on one location against a bare UPDATE of its row (same database, same run):\n");
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "posting", "BM_Posting", "BM_BareUpdate", n, "postings_per_s");
             std::printf("on-hand %.0f = start %.0f + moves %.0f: %s; negative on-hand seen %ld times; failed postings %ld\n",
                         onHand, startOnHand, movedTotal, balanced ? "yes" : "NO", violations.load(), failedPostings.load());
             faults += balanced ? 0 : 1;
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
