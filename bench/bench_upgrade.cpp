// The upgrade of the reference company by the steps that set every item's allocation from the
// rows that hold it, against a plain statement writing the same rows, on the same database in
// the same run:
//   BM_PlainWrite   one UPDATE writing the allocation of every item, with nothing to compute
//   BM_Step031      the upgrade with only step 031 of the inventory to run (a database that had
//                   the grouped form already applied, or the upgrade as it ran before it): for
//                   each item a subquery over the component rows
//   BM_Upgrade      the upgrade of a database made before both: 031 and its grouped form 032
//                   pending, 032 replacing 031 (one grouped pass)
// in upgrades per second, on the reference company's work orders with their component rows,
// every fourth of them put back to issuing ('5') so that its rows hold what they still need.
// Before each upgrade every figure is put off by one (not timed), so
// each run has every item to mend. Faults end the program with a failure: an upgrade that threw
// or applied another number of steps, an item whose figure differs from its rows afterwards.
#include "RefBench.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include <functional>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Iterations = 3;

// What the rows hold, by the allocation's own definition (src/shared/AllocationMove.h).
const QString Held = QStringLiteral(
    "SELECT s.INV_ITEM_ID AS item, SUM(COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0)) AS q "
    "FROM WIP_SubItems_ALL s -- both kinds, each named below: work-order components, subcontract materials (-9)\n"
    "WHERE COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0) "
    "AND ((COALESCE(s.dept_id, 0) <> -9 AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y' "
    "AND EXISTS (SELECT 1 FROM WIP_Main w WHERE w.id = s.WIP_ID AND w.CUR_State IN ('4', '5'))) "
    "OR (s.dept_id = -9 AND EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.id = s.WIP_ID AND COALESCE(l.CUR_STATE, 'NEW') = 'NEW'))) "
    "GROUP BY s.INV_ITEM_ID");

void PutOff(db::Connection& conn)
{
    conn.exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + 1"));
}

void Pending(db::Connection& conn, const QList<int>& steps)
{
    for (int step : steps)
        conn.exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%tarn_inventory' AND step = ?"), {step});
}

// Items whose figure is not what their rows hold.
long Disagreeing(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items i LEFT JOIN (") + Held
                       + QStringLiteral(") h ON h.item = i.ID WHERE ABS(COALESCE(i.MRP_ALLOCATED_NUM, 0) - COALESCE(h.q, 0)) > 0.000001"))
        .toLongLong();
}

// Runs `once` in each iteration, timed, after every figure is put off by one and the `pending`
// steps are forgotten (not timed); `once` answers whether it did its work. With `checked`, every
// figure must then be what its rows hold (not timed).
void Timed(benchmark::State& state, const QList<int>& pending, bool checked,
           const std::function<bool(db::Connection&)>& once)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PutOff(*conn);
        Pending(*conn, pending);
        state.ResumeTiming();
        try {
            if (once(*conn))
                ++done;
        } catch (const db::DbError& e) {
            Fault("upgrade", e.message());
        }
        state.PauseTiming();
        if (const long off = checked ? Disagreeing(*conn) : 0; off > 0)
            Fault("allocation", QStringLiteral("%1 items differ from their rows").arg(off));
        state.ResumeTiming();
    }
    state.counters["upgrades_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void UpgradeLoop(benchmark::State& state, const QList<int>& pending)
{
    Timed(state, pending, true, [&](db::Connection& conn) {
        const int ran = db::SchemaInstaller(conn).upgrade();
        if (ran == pending.size())
            return true;
        Fault("upgrade", QStringLiteral("%1 steps applied of %2").arg(ran).arg(pending.size()));
        return false;
    });
}

void BM_PlainWrite(benchmark::State& state)
{
    Timed(state, {}, false, [](db::Connection& conn) {
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 0"));
        tx.commit();
        return true;
    });
}

void BM_Step031(benchmark::State& state)
{
    UpgradeLoop(state, {31});
}

void BM_Upgrade(benchmark::State& state)
{
    UpgradeLoop(state, {31, 32});
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainWrite", BM_PlainWrite}, {"BM_Step031", BM_Step031}, {"BM_Upgrade", BM_Upgrade}},
         .threads = {1},
         .iterations = Iterations,
         .prepare =
             [] {
                 if (bench::DatabaseConfigured())
                     if (auto conn = bench::RefDatabase::Get().db().connect()) {
                         // A company in use has orders still issuing: every fourth work order's
                         // rows hold what they still need.
                         conn->exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '5' WHERE id % 4 = 0"));
                         std::printf("component rows: %lld (of orders issuing: %lld), items: %lld\n",
                                     conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")).toLongLong(),
                                     conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL s JOIN WIP_Main w "
                                                                 "ON w.id = s.WIP_ID WHERE COALESCE(s.dept_id, 0) <> -9 "
                                                                 "AND w.CUR_State = '5'")).toLongLong(),
                                     conn->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toLongLong());
                     }
             },
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("the allocation of every item set from its rows against a plain UPDATE of the same rows:\n");
             bench::PrintRatio(reporter, "step 031 alone", "BM_Step031", "BM_PlainWrite", 1, "upgrades_per_s");
             bench::PrintRatio(reporter, "031 replaced by 032", "BM_Upgrade", "BM_PlainWrite", 1, "upgrades_per_s");
             std::printf("faults: %ld\n", bench::FaultCount());
             return 0L;
         }});
}
