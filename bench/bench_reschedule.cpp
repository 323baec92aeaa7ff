// Rescheduling on the reference company with 1,500 work orders of six operations each (9,000
// operation lines) on its 120 machines, each machine's queue 75 lines long: the first
// operation of the first order finishes late and every operation that follows it through its
// order and its machine's queue (the 450 lines of the six machines its orders use) is moved (a worklist, each queue loaded once, one transaction),
// against loading the same lines and writing each once. The result is compared, on a slice of
// 24 orders on 4 machines, with the recursive shape that reads each machine's queue at every
// call and writes each line as it goes; a difference ends the program with a failure.
#include "RefBench.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "production/completion/Completion.h"
#include <QHash>
#include <QSet>
#include <map>

using namespace tarn;

namespace {

constexpr int Base = 5000000;              // the timed lines
constexpr int Orders = 1500, PerOrder = 6, Machines = 120;
constexpr int SliceA = Base + 800000;      // the slice moved by the worklist
constexpr int SliceB = Base + 900000;      // the same slice moved by the recursive shape
constexpr int SliceOrders = 24, SliceMachines = 4;
const QDateTime Session(QDate(2024, 5, 20), QTime(9, 0));

std::once_flag prepared;

// Orders of `perOrder` lines from `base`, line n on machine `machineBase` + (n - 1) % machines,
// queued on its machine by order.
void AddLines(db::Connection& conn, int base, int orders, int machines, int machineBase)
{
    conn.exec(bench::Numbers() + QStringLiteral(
                  "INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, TechCODE, TECH_SN_NUM, equipID, STD_HOUR, DATE_PLAN_START, "
                  "DATE_PLAN_END) SELECT ? + n, ? + (n - 1) / 6 + 1, 1, 'T' || ((n - 1) % 6 + 1), ((n - 1) % 6 + 1) * 10, "
                  "? + (n - 1) % ?, 1 + (n % 3), '2024-05-01 08:00:00', '2024-05-01 17:00:00' FROM s"),
              {orders * PerOrder, base, base, machineBase, machines});
    // The queue of a machine by order, an hour apart; the lines' tickets follow.
    db::Query q = conn.query(QStringLiteral("SELECT ID FROM WIP_LINES WHERE ID > ? AND ID <= ? ORDER BY ID"),
                             {base, base + orders * PerOrder});
    QList<int> ids;
    while (q.next())
        ids << q.integer(QStringLiteral("ID"));
    for (int i = 0; i < ids.size(); ++i) {
        const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(3600LL * i);
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = ?"),
                  {start, start.addSecs(3600), ids[i]});
    }
}

void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        AddLines(*conn, Base, Orders, Machines, Base);
        AddLines(*conn, SliceA, SliceOrders, SliceMachines, SliceA);
        AddLines(*conn, SliceB, SliceOrders, SliceMachines, SliceB);
        tx.commit();
    });
}

// Working hours laid end to end from the start (every machine works around the clock).
bool Span(int, double hours, const QDateTime& from, QDateTime& start, QDateTime& end)
{
    start = from;
    end = from.addSecs(qint64(hours * 3600));
    return true;
}

// The timed lines back at their queued times, so that every run moves the same lines.
void Restore(db::Connection& conn)
{
    db::Transaction tx(conn);
    for (int i = 0; i < Orders * PerOrder; ++i) {
        const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(3600LL * i);
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = ?"),
                  {start, start.addSecs(3600), Base + 1 + i});
    }
    tx.commit();
}

void BM_Reschedule(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(*conn);
        state.ResumeTiming();
        moved = production::Completion::RescheduleFollowingOps(*conn, Base + 1, Session, Span);
    }
    state.counters["lines"] = double(moved);
}

// The same lines read once and each written once, in one transaction.
void BM_LoadAndWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long written = 0;
    for (auto _ : state) {
        std::vector<std::pair<int, QDateTime>> lines;
        // What the late head reaches: the six machines of its orders' operations.
        db::Query q = conn->query(QStringLiteral("SELECT ID, DATE_PLAN_START, STD_HOUR FROM WIP_LINES WHERE ID > ? AND ID <= ? "
                                                 "AND equipID < ? ORDER BY equipID, DATE_PLAN_START"),
                                  {Base + 1, Base + Orders * PerOrder, Base + PerOrder});
        while (q.next())
            lines.emplace_back(q.integer(QStringLiteral("ID")), q.dateTime(QStringLiteral("DATE_PLAN_START")).addSecs(60));
        db::Transaction tx(*conn);
        for (const auto& [id, start] : lines) {
            conn->exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = ?"),
                       {start, start.addSecs(3600), id});
            conn->exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE WIP_LINE_ID = ?"),
                       {start, start.addSecs(3600), id});
        }
        tx.commit();
        written = long(lines.size());
    }
    state.counters["lines"] = double(written);
}

// The recursive shape: each call reads its machine's queue, writes its line at once and calls
// itself for the later operations of the order and then for the lines queued after it.
struct Recursive {
    db::Connection& conn;
    QSet<int> visited;
    void call(int line, bool first, QDateTime& chainEnd, const QDateTime& from, int equip)
    {
        if (visited.contains(line))
            return;
        visited.insert(line);
        QList<int> queue;
        {
            db::Query q = conn.query(QStringLiteral("SELECT ID FROM WIP_LINES WHERE equipID = ? ORDER BY DATE_PLAN_START, ID"), {equip});
            while (q.next())
                queue << q.integer(QStringLiteral("ID"));
        }
        db::Query me = conn.query(QStringLiteral("SELECT MAIN_ID, STD_HOUR FROM WIP_LINES WHERE ID = ?"), {line});
        if (!me.next())
            return;
        const int order = me.integer(QStringLiteral("MAIN_ID"));
        if (first) {
            chainEnd = Session;
        } else {
            QDateTime s, e;
            if (Span(equip, me.number(QStringLiteral("STD_HOUR")), from, s, e)) {
                conn.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = ?"), {s, e, line});
                chainEnd = e;
            }
        }
        QList<std::pair<int, int>> later;
        {
            db::Query q = conn.query(QStringLiteral("SELECT ID, equipID FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY TECH_SN_NUM, ID"),
                                     {order});
            bool after = false;
            while (q.next()) {
                const int id = q.integer(QStringLiteral("ID"));
                if (after)
                    later << std::pair{id, q.integer(QStringLiteral("equipID"))};
                after = after || id == line;
            }
        }
        QDateTime running = chainEnd;
        for (const auto& [id, eq] : later)
            call(id, false, running, running, eq);
        running = chainEnd;
        for (qsizetype i = queue.indexOf(line) + 1; i < queue.size(); ++i)
            call(queue[i], false, running, running, equip);
    }
};

// The slice's planned times by position in the slice.
std::map<int, std::pair<QDateTime, QDateTime>> SliceTimes(db::Connection& conn, int base)
{
    std::map<int, std::pair<QDateTime, QDateTime>> out;
    db::Query q = conn.query(QStringLiteral("SELECT ID, DATE_PLAN_START, DATE_PLAN_END FROM WIP_LINES WHERE ID > ? AND ID <= ?"),
                             {base, base + SliceOrders * PerOrder});
    while (q.next())
        out[q.integer(QStringLiteral("ID")) - base] = {q.dateTime(QStringLiteral("DATE_PLAN_START")),
                                                       q.dateTime(QStringLiteral("DATE_PLAN_END"))};
    return out;
}

long CompareSlice()
{
    auto conn = bench::RefDatabase::Get().db().connect();
    const int moved = production::Completion::RescheduleFollowingOps(*conn, SliceA + 1, Session, Span);
    {
        db::Transaction tx(*conn);
        Recursive r{*conn, {}};
        QDateTime end = Session;
        r.call(SliceB + 1, true, end, Session, SliceB);
        tx.commit();
    }
    const auto a = SliceTimes(*conn, SliceA), b = SliceTimes(*conn, SliceB);
    long differ = 0;
    for (const auto& [n, times] : a) {
        const auto it = b.find(n);
        if (it == b.end() || it->second != times) {
            if (differ == 0)
                bench::Fault("the worklist differs from the recursive shape", QStringLiteral("slice line %1").arg(n));
            ++differ;
        }
    }
    std::printf("slice of %d lines: %d moved by the worklist, %ld differ from the recursive shape\n", SliceOrders * PerOrder,
                moved, differ);
    return differ;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_LoadAndWrite", BM_LoadAndWrite}, {"BM_Reschedule", BM_Reschedule}},
                                 .summary = [](const bench::KeptReporter& reporter) {
                                     std::printf("rescheduling the followers of a late queue head against loading and "
                                                 "writing the same lines once:\n");
                                     const double r = reporter.figure("BM_Reschedule", 1, "seconds"),
                                                  b = reporter.figure("BM_LoadAndWrite", 1, "seconds");
                                     std::printf("  lines moved: %.0f\n", reporter.figure("BM_Reschedule", 1, "lines"));
                                     if (r > 0 && b > 0)
                                         std::printf("  reschedule %.1f ms against %.1f ms, ratio %.2f\n", r * 1e3, b * 1e3, r / b);
                                     return CompareSlice();
                                 }});
}
