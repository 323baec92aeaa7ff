// Order bookings under contention on the reference company: 1, 4 and 16 clients, each with its
// own connection, book receipts and issues on the same few order lines in posting
// transactions (AcceptPoLine on a purchase line, AddWipAllottedUsed on a work order's
// component line), in bookings per second, against bare UPDATEs of the same rows from as
// many clients in the same run. Every client counts what its committed transactions added;
// afterwards each row must hold its starting quantity plus all of them. A lost addition, or a
// booking that failed even after retries, ends the program with a failure.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/TdmUpdata.h"
#include <array>
#include <atomic>

using namespace tarn;

namespace {

// The hot rows: purchase lines 1..4 and one component line of work orders 1..4.
constexpr int HotRows = 4;
constexpr int SubItemBase = 900000;

std::atomic<long> failedBookings{0};
std::mutex addedMutex;
std::array<double, HotRows> addedTotal{};
std::array<double, HotRows> startPo{};
std::array<double, HotRows> startWip{};
std::array<int, HotRows> wipItem{};
bool prepared = false;

void Prepare()
{
    std::lock_guard lock(addedMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    for (int i = 0; i < HotRows; ++i) {
        const int wipId = i + 1;
        wipItem[i] = 100 + i;
        conn->exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, "
                                  "QTY_used) VALUES (?, ?, ?, 0, 1000, 0, 0)"),
                   {SubItemBase + wipId, wipId, wipItem[i]});
        startPo[i] = conn->scalar(QStringLiteral("SELECT QTY_ACCEPT FROM PO_LINE_ALL WHERE id = ?"), {i + 1}).toDouble();
        startWip[i] = 0;
    }
    prepared = true;
}

// One client's run: `book` adds q to hot row i inside the open transaction.
template <class Book>
void Run(benchmark::State& state, db::Connection& conn, Book book)
{
    std::array<double, HotRows> added{};
    long done = 0;
    long i = state.thread_index();
    for (auto _ : state) {
        const int row = int(i++ % HotRows);
        const double q = 1 + double(i % 3);
        if (bench::Retried([&] {
                db::Transaction tx(conn);
                book(row, q);
                tx.commit();
            })) {
            added[row] += q;
            ++done;
        } else {
            ++failedBookings;
        }
    }
    state.counters["bookings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    std::lock_guard lock(addedMutex);
    for (int r = 0; r < HotRows; ++r)
        addedTotal[r] += added[r];
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    Run(state, *conn, [&](int row, double q) {
        conn->exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = QTY_RECEIVED + ?, QTY_ACCEPT = QTY_ACCEPT + ? "
                                  "WHERE id = ?"),
                   {q, q, row + 1});
        conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = QTY_ALLOTED + ?, QTY_used = QTY_used + ? "
                                  "WHERE WIP_ID = ? AND INV_ITEM_ID = ? AND dept_id >= 0"),
                   {q, q, row + 1, wipItem[row]});
    });
}

void BM_Booking(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    Run(state, dm.Data_01(), [&](int row, double q) {
        dm.AcceptPoLine(row + 1, q, q);
        AllocationMove move(dm, {row + 1}, {});
        if (!dm.AddWipAllottedUsed(move, true, row + 1, wipItem[row], q))
            throw db::DbError(QStringLiteral("allotment refused")); // the whole booking again
        move.SettleOrThrow();
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_Booking", BM_Booking}},
         .threads = {1, 4, 16},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = failedBookings;
             if (!prepared)
                 return faults;
             auto conn = bench::RefDatabase::Get().db().connect();
             long lost = 0;
             for (int r = 0; r < HotRows; ++r) {
                 const double po =
                     conn->scalar(QStringLiteral("SELECT QTY_ACCEPT FROM PO_LINE_ALL WHERE id = ?"), {r + 1}).toDouble();
                 const double wip = conn->scalar(QStringLiteral("SELECT QTY_used FROM WIP_SubItems_ALL WHERE id = ?"),
                                                 {SubItemBase + r + 1})
                                        .toDouble();
                 lost += std::llabs(std::llround(startPo[r] + addedTotal[r] - po))
                         + std::llabs(std::llround(startWip[r] + addedTotal[r] - wip));
             }
             std::printf("bookings (AcceptPoLine + AddWipAllottedUsed in one transaction) on %d hot order lines against "
                         "bare UPDATEs of the same rows (same database, same run):\n",
                         HotRows);
             for (int n : {1, 4, 16})
                 bench::PrintRatio(reporter, "booking", "BM_Booking", "BM_BareUpdate", n, "bookings_per_s");
             std::printf("lost additions: %ld; failed bookings: %ld\n", lost, failedBookings.load());
             faults += lost != 0 ? 1 : 0;
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
