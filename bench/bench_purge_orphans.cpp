// The purge of closed empty work orders and orphan work-order rows (PurgeOrphanWipRows) on the
// reference company's 1,500 work orders with their component lines, operations, tickets and
// ticket records, against a plain SELECT of the same rows, in the same run. Each round first
// leaves a set of orphans behind (untimed): closed work orders of which nothing was issued,
// and component lines, tickets and ticket records of orders and operations that are gone.
// Afterwards no orphan may be left and every row of the reference orders must still be there;
// anything else ends the program with a failure.
#include "RefBench.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

// Keys of the rows this program adds, above those of the reference company.
constexpr int SubItemBase = 5000000;
constexpr int TicketBase = 6000000;
constexpr int RecordBase = 7000000;
constexpr int OrphanOrderBase = 8000000;  // closed work orders with nothing issued
constexpr int OrphanRowBase = 9000000;    // rows whose order or operation is gone
constexpr int OrphansPerRound = 1000;
constexpr int ClosedEmptyPerRound = 150;

// The rows of the reference orders this program adds: 8 component lines per order, a ticket
// per operation and two records per ticket.
long referenceRows = 0;
std::once_flag prepared;

void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const int orders = bench::RefDatabase::Get().facts().workOrders;
        db::Transaction tx(*conn);
        conn->exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, "
                                              "QTY_ALLOTED, QTY_used) SELECT %1 + n, (n - 1) / 8 + 1, n %% 15000 + 1, "
                                              "1, 2, 2, 1 FROM s")
                                   .arg(SubItemBase)
                                   .replace(QStringLiteral("%%"), QStringLiteral("%")),
                   {8 * orders});
        conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, HasChanged) "
                                  "SELECT %1 + l.ID, 1, l.MAIN_ID, l.ID, 'N' FROM WIP_LINES l")
                       .arg(TicketBase));
        conn->exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID) "
                                  "SELECT %1 + 2 * t.id, t.id, t.WIP_LINE_ID FROM WIP_TECH_OPOR t UNION ALL "
                                  "SELECT %1 + 2 * t.id + 1, t.id, t.WIP_LINE_ID FROM WIP_TECH_OPOR t")
                       .arg(RecordBase));
        tx.commit();
    });
}

long Count(db::Connection& conn, const QString& sql) { return conn.scalar(sql).toLongLong(); }

long ReferenceRows(db::Connection& conn)
{
    return Count(conn, QStringLiteral("SELECT COUNT(*) FROM WIP_Main")) + Count(conn, QStringLiteral("SELECT COUNT(*) FROM WIP_LINES"))
           + Count(conn, QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL"))
           + Count(conn, QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR"))
           + Count(conn, QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail"));
}

// Leaves the orphans of one round behind.
void AddOrphans(db::Connection& conn)
{
    db::Transaction tx(conn);
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_Main (id, CUR_State, PLAN_POR) SELECT %1 + n, '8', 10 FROM s")
                              .arg(OrphanOrderBase),
              {ClosedEmptyPerRound});
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, QTY_ALLOTED) "
                                         "SELECT %1 + n, %2 + n, 1, 1, 0 FROM s")
                              .arg(OrphanOrderBase)
                              .arg(OrphanOrderBase),
              {ClosedEmptyPerRound});
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) SELECT %1 + n, %2 + n FROM s")
                              .arg(OrphanOrderBase)
                              .arg(OrphanOrderBase),
              {ClosedEmptyPerRound});
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id) "
                                         "SELECT %1 + n, %1 + n, 1, 1 FROM s")
                              .arg(OrphanRowBase),
              {OrphansPerRound});
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID) SELECT %1 + n, %1 + n, 1 FROM s")
                              .arg(OrphanRowBase),
              {OrphansPerRound});
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID) "
                                         "SELECT %1 + n, %2 + 1, %1 + n FROM s")
                              .arg(OrphanRowBase)
                              .arg(TicketBase),
              {OrphansPerRound});
    tx.commit();
}

// The rows the purge looks for, read with the same conditions.
const QString OrphanSelect = QStringLiteral(
    "SELECT id FROM WIP_Main WHERE CUR_State = '8' AND id IN (SELECT WIP_ID FROM WIP_SubItems_ALL WHERE dept_id <> -9 "
    "GROUP BY WIP_ID HAVING SUM(COALESCE(QTY_ALLOTED, 0)) = 0) "
    "UNION ALL SELECT ID FROM WIP_LINES WHERE NOT EXISTS (SELECT 1 FROM WIP_Main m WHERE m.id = WIP_LINES.MAIN_ID) "
    "UNION ALL SELECT id FROM WIP_SubItems_ALL WHERE dept_id <> -9 AND NOT EXISTS "
    "(SELECT 1 FROM WIP_Main m WHERE m.id = WIP_SubItems_ALL.WIP_ID) "
    "UNION ALL SELECT id FROM WIP_TECH_OPOR WHERE NOT EXISTS (SELECT 1 FROM WIP_Main m WHERE m.id = WIP_TECH_OPOR.WIP_ID) "
    "UNION ALL SELECT id FROM WIP_TECH_OPOR_Detail WHERE NOT EXISTS "
    "(SELECT 1 FROM WIP_LINES l WHERE l.ID = WIP_TECH_OPOR_Detail.WIP_LINE_ID) "
    "UNION ALL SELECT id FROM WIP_TECH_OPOR WHERE COALESCE(HasChanged, '') <> 'Y' AND "
    "WIP_ID IN (SELECT id FROM WIP_Main WHERE CUR_State IN ('8', '9', '7')) "
    "UNION ALL SELECT id FROM WIP_TECH_OPOR_Detail WHERE NOT EXISTS "
    "(SELECT 1 FROM WIP_TECH_OPOR t WHERE t.id = WIP_TECH_OPOR_Detail.TECH_OPOR_ID)");

template <class Work>
void Rounds(benchmark::State& state, TdmUpdata& dm, Work work)
{
    db::Connection& conn = dm.Data_01();
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AddOrphans(conn);
        const long scanned = ReferenceRows(conn);
        state.ResumeTiming();
        work();
        state.PauseTiming();
        dm.PurgeOrphanWipRows(); // the next round starts from the reference orders again
        rows += scanned;
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_SelectOrphans(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    long found = 0;
    Rounds(state, s.dm, [&] {
        db::Query q = s.dm.Data_01().query(OrphanSelect);
        while (q.next())
            ++found;
    });
    benchmark::DoNotOptimize(found);
}

void BM_PurgeOrphanWipRows(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    Rounds(state, s.dm, [&] { s.dm.PurgeOrphanWipRows(); });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_SelectOrphans", BM_SelectOrphans}, {"BM_PurgeOrphanWipRows", BM_PurgeOrphanWipRows}},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = 0;
             if (!bench::DatabaseConfigured())
                 return faults;
             Prepare();
             auto conn = bench::RefDatabase::Get().db().connect();
             referenceRows = ReferenceRows(*conn);
             // One more round checked: the purge takes every orphan and nothing else.
             bench::RefSession s;
             AddOrphans(*conn);
             s.dm.PurgeOrphanWipRows();
             long left = 0;
             db::Query q = conn->query(OrphanSelect);
             while (q.next())
                 ++left;
             const long after = ReferenceRows(*conn);
             std::printf("PurgeOrphanWipRows against a plain SELECT of the same rows (same database, same run):\n");
             bench::PrintRatio(reporter, "rows", "BM_PurgeOrphanWipRows", "BM_SelectOrphans", 1, "rows_per_s");
             std::printf("orphans left after a purge: %ld; rows of the reference orders: %ld before, %ld after\n", left,
                         referenceRows, after);
             faults += (left != 0) + (after != referenceRows);
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
