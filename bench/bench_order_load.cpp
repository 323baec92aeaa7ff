// Promise estimates of order lines on the reference company: every estimate explodes the line's
// 7-level bill, books its process hours per process and working day of the standard calendar
// and writes the line's dates, in lines per second, against a bare INSERT of the same
// OM_SoLnTech rows (one transaction a line) in the same run; 1 and 16 clients, each with its own
// connection, booking the same processes. Afterwards every day row must hold exactly the sum
// of the lines' shares and never more than its CanGiveHour: each row that does not is a fault.
// And calendar walks on the 120 machines (LoadEquipCalendar + WalkCalendar), in walks per
// second, against a plain SELECT of the machine's shift rows.
#include "RefBench.h"
#include "planning/scheduling/PlanningSoHooks.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "sales/orders/TfrmOmScheDuleOrderDate.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <vector>

using namespace tarn;

namespace {

// Estimated line k is booked under soLid 10000000 + k. The bases are 40 million apart, and the
// closing check separates the two kinds of rows by soLid < BareKeyBase, so estimates must never
// count up into the bare range.
constexpr int LineKeyBase = 10000000;
constexpr int BareKeyBase = 50000000;
// A fixed session time keeps the booked days and the walks' starting points independent of the day
// the program runs.
const QDateTime SessionTime(QDate(2024, 6, 3), QTime(9, 0));

struct Line {
    int itemId = 0;
    QString itemCode;
    QString quantity;
};

std::mutex prepareMutex;
bool prepared = false;
std::vector<Line> lines;
// Shared by all clients and never reset between runs, so no two estimates get the same line key.
std::atomic<long> nextLine{0};
std::atomic<long> refused{0};
std::atomic<long> nextBare{0};
std::atomic<long> nextWalk{0};
std::atomic<long> failedWalks{0};
// Rows of the estimated lines, for the bare inserts: (soLid, Tech_code, nddate, ndHour).
std::vector<std::vector<QVariantList>> shares;
std::once_flag sharesRead;

// Every client calls this. The lock is held through the whole read, so late comers wait until the
// list is complete; after that the list is only read, without the lock.
void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    // Only items with a bill and a positive quantity are taken. The order by line ID makes k pick
    // the same line in every run on the same data.
    db::Query q = conn->query(QStringLiteral(
        "SELECT i.ID, i.CODE, l.ORDER_QUANTITY FROM OM_So_Lines l JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
        "WHERE i.BOM_ID > 0 AND l.ORDER_QUANTITY > 0 ORDER BY l.ID"));
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1).toString(), QString::number(q.value(2).toDouble())});
    std::printf("order lines of made products to estimate: %zu\n", lines.size());
    prepared = true;
}

// The members depend on each other in declaration order: aps takes the data module of s, and hooks
// takes aps. Reordering them would hand out references to members not yet constructed.
struct Session {
    bench::RefSession s;
    planning::Tdm_APS aps{s.dm};
    planning::PlanningSoHooks hooks{aps};
    Session() { s.dm.GlobalParams().SetToday(db::ToDayNumber(SessionTime)); }
};

void BM_Estimate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    Session session;
    long done = 0;
    for (auto _ : state) {
        const long k = nextLine++;
        // Lines are reused once all have had a turn, but under a new key: with 3,000 lines, k =
        // 3001 estimates lines[1] again as soLid 10003001.
        const Line& l = lines[size_t(k) % lines.size()];
        sales::TfrmOmScheDuleOrderDate estimator(session.s.dm, session.s.dm.Data_01(), session.hooks);
        estimator.SetLine(l.itemCode, l.quantity, l.itemId, LineKeyBase + int(k));
        // Stays empty when Calculate gives no date or when every attempt throws, so both cases
        // count as refused, and a refusal is a fault in the summary.
        std::optional<QDate> promise;
        bench::Retried([&] { promise = estimator.Calculate(); });
        if (promise)
            ++done;
        else
            ++refused;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Replays the rows the estimates left in OM_SoLnTech, which is why BM_Estimate stands before it in
// the list of runs.
void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    // The first client reads the shares while the others wait here. Later runs keep this first
    // reading, so bare rows written meanwhile are never picked up as patterns.
    std::call_once(sharesRead, [&] {
        QHash<int, size_t> index;
        db::Query q = conn->query(QStringLiteral("SELECT soLid, Tech_code, nddate, ndHour FROM OM_SoLnTech ORDER BY soLid"));
        while (q.next()) {
            const int line = q.value(0).toInt();
            if (!index.contains(line)) {
                index.insert(line, shares.size());
                shares.emplace_back();
            }
            shares[index.value(line)].push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
        }
    });
    long done = 0;
    for (auto _ : state) {
        if (shares.empty())
            break;
        const long k = nextBare++;
        const std::vector<QVariantList>& rows = shares[size_t(k) % shares.size()];
        // k is drawn outside the retried block, so a repeated attempt writes the same rows under
        // the same key.
        if (bench::Retried([&] {
                db::Transaction tx(*conn);
                for (const QVariantList& r : rows)
                    conn->exec(QStringLiteral("INSERT INTO OM_SoLnTech (soLid, Tech_code, nddate, ndHour) VALUES (?, ?, ?, ?)"),
                               {BareKeyBase + int(k), r[1], r[2], r[3]});
                tx.commit();
            }))
            ++done;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Walk(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Session session;
    long done = 0;
    for (auto _ : state) {
        const long k = nextWalk++;
        // The three remainders vary machine, work and start independently. For k = 125 that is
        // machine 6, an amount of 7.0 and a start 53 hours after the session time, on 5 June at
        // 14:00.
        const int machine = int(k % 120) + 1;
        QDateTime start, end;
        bool ok = false;
        try {
            // An exception leaves ok false, so the walk is counted as failed and the run goes on
            // to the next machine.
            ok = session.aps.CalcEquipWorkSpan(machine, 2.0 + double(k % 40), SessionTime.addSecs(3600 * (k % 72)), start,
                                               end);
        } catch (const std::exception&) {
        }
        if (ok && end > start)
            ++done;
        else
            ++failedWalks;
    }
    state.counters["walks_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Each client counts k from 0 by itself, so all of them go through machines 1 to 120 in the same
// order. The counter carries the same name as in BM_Walk because the summary's ratio looks it up
// in both.
void BM_ShiftSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0, k = 0;
    for (auto _ : state) {
        const int machine = int(k++ % 120) + 1;
        bench::ReadAll(*conn, QStringLiteral("SELECT d.SEQ_NUM, d.BEGIN_HOUR, d.BEGIN_MINUTE, d.END_HOUR, d.END_MINUTE "
                                             "FROM WIP_EQUIPMENT e JOIN WIP_CALENDAR c ON c.ID = e.calendarid "
                                             "JOIN WIP_CALENDAR_DETAIL d ON d.MAIN_ID = c.ID WHERE e.ID = ? "
                                             "ORDER BY d.SEQ_NUM, d.BEGIN_HOUR"),
                       {machine});
        ++done;
    }
    state.counters["walks_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_Estimate", BM_Estimate}, {"BM_BareInsert", BM_BareInsert}, {"BM_Walk", BM_Walk},
                  {"BM_ShiftSelect", BM_ShiftSelect}},
         .threads = {1, 16},
         .minTime = 2.0,
         .summary = [](const bench::KeptReporter& reporter) {
             // The long literal matters: the lambda's return type is deduced, and both returns
             // must agree on long.
             if (!prepared)
                 return 0L;
             std::printf("promise estimates (bill explosion, booking, dates) against bare INSERTs of the same "
                         "OM_SoLnTech rows, and machine calendar walks against a plain SELECT of their shifts "
                         "(same database, same run):\n");
             for (int n : {1, 16}) {
                 bench::PrintRatio(reporter, "estimate", "BM_Estimate", "BM_BareInsert", n, "lines_per_s");
                 bench::PrintRatio(reporter, "walk", "BM_Walk", "BM_ShiftSelect", n, "walks_per_s");
             }
             auto conn = bench::RefDatabase::Get().db().connect();
             // Every day row: the sum of the estimated lines' shares, never above its capacity.
             const long broken =
                 conn->scalar(QStringLiteral(
                                  "SELECT COUNT(*) FROM MPS_CRPCALCULA m WHERE m.ndHour > m.CanGiveHour + 0.000001 "
                                  "OR ABS(m.ndHour - COALESCE((SELECT SUM(s.ndHour) FROM OM_SoLnTech s WHERE s.soLid < ? "
                                  "AND s.Tech_code = m.Tech_code AND s.nddate = m.nddate), 0)) > 0.000001"),
                              {BareKeyBase})
                     .toLongLong();
             std::printf("estimates: %ld, refused: %ld; walks failed: %ld; day rows off their shares or over "
                         "capacity: %ld\n",
                         nextLine.load(), refused.load(), failedWalks.load(), broken);
             const long faults = broken + refused + failedWalks;
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
