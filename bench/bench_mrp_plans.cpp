// The executable plans of the reference company's netted MRP run (about 25,000 release rows),
// with made items as requisitions and, with 302045 on, as work orders split by sales-order line;
// against a bare INSERT of the same requisition rows in the same run. Each round is rolled back.
// A generation that does not finish, writes no row, or a bad input (no rows, a run already
// planned) that changes anything, is a failure.
#include "RefBench.h"
#include "RefCompanyPlanning.h"
#include "planning/mrp/ExecutablePlans.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpRun.h"
#include "planning/mrp/MrpSupply.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>

using namespace tarn;

namespace {

// Every date in the program hangs on this moment, not on the clock, so that the generated data,
// the run row and the buckets agree on the same start day.
const QDateTime RunTime(QDate(2024, 6, 3), QTime(10, 0));
constexpr int Horizon = 100;
const TdmUpdata::WeekFlags WorkingWeek = {"Y", "Y", "Y", "Y", "Y", "Y", "N"};

std::once_flag prepared;

void Prepare()
{
    // Both benchmarks and the summary come through here; the flag keeps the planning rows from
    // being added a second time.
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefCompanySize size = bench::RefCompanySize::Reference();
        bench::AddPlanning(*conn, bench::RefDatabase::Get().facts().items, size.madeItems, RunTime.date());
    });
}

// Both settings follow the one flag, so a session is wholly in requisition mode or wholly in
// work-order mode. The horizon set here is the same constant that ExtractAndNet passes to the
// demand load.
void StartSession(TdmUpdata& dm, bool workOrders)
{
    auto& p = dm.GlobalParams();
    p.SetToday(db::ToDayNumber(RunTime));
    p.SetUserID(1);
    p.SetSys302001(Horizon);
    p.SetSys302030(true);
    p.SetSys302045(workOrders);
    p.SetSys201040(workOrders);
}

// The extraction and the netting the plans start from.
bool ExtractAndNet(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    // The next free number, or 1 in an empty table. RunOnce finds this run again with MAX(ID), so
    // the new row has to have the highest ID.
    const int runId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE, Has_Change_Other) VALUES (?, ?, 'N')"),
              {runId, RunTime.date().startOfDay()});
    // The store is local and is not handed to MrpRun, which gets only the session and the
    // connection; the extracted demand reaches the netting through the database.
    planning::MrpBucketStore store(runId, RunTime.date(), RunTime, 1);
    store.LoadPlanCodeRules(dm, conn);
    planning::MrpSupply supply(dm, RunTime);
    supply.SetCalendar(WorkingWeek, {});
    supply.LoadIndepDemand(conn, store, Horizon, RunTime.date());
    // Any end state other than Done gives false, and RunOnce then stops before generating plans.
    return mrp::MrpRun(dm, conn).Run().state == mrp::MrpRunResult::State::Done;
}

// The requisition rows of the run written again by one INSERT per table, under other keys.
qint64 BareInsert(db::Connection& conn, int runId)
{
    // One list serves as both the INSERT columns and the SELECT columns, which keeps the two in
    // the same order.
    static const QString common = QStringLiteral(
        "INV_ITEM_ID, INV_ITEM_NAME, INV_ITEN_CODE, POR, PLAN_POR, Periods_Date, Periods_Time, PLAN_DATE, "
        "POR_RECEIVE_DATE, POR_RECEIVE_Time, MRP_PLAN_CODE, SOURCE_LINE_id, SOLine_IDStr, DESCRIPTION, EngComment");
    QElapsedTimer clock;
    clock.start();
    // The offset keeps the copies clear of the source keys: row 25 is written again as 10000025.
    // MAIN_ID is copied unchanged, so the copies belong to the same run.
    for (const char* table : {"MRP_PO_Requisition_ALL", "MRP_SC_Requisition_ALL", "MRP_CSM_Requisition_ALL"})
        conn.exec(QStringLiteral("INSERT INTO %1 (ID, MAIN_ID, %2) SELECT ID + 10000000, MAIN_ID, %2 FROM %1 WHERE MAIN_ID = ?")
                      .arg(QLatin1String(table), common),
                  {runId});
    // Here the whole table is copied: unlike the three above, the statement has no MAIN_ID
    // condition.
    conn.exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, %1) SELECT ID + 10000000, %1 FROM MRP_WIP_NEW_Requisition")
                  .arg(common));
    // Work orders get a larger offset, and the copies carry the state NEWX instead of NEW, so the
    // filter that picks the source rows does not match them.
    conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, INV_ITEM_ID, INV_ITEM_NAME, INV_ITEN_CODE, POR, "
                             "PLAN_POR, Periods_Time, POR_RECEIVE_DATE, POR_RECEIVE_Time, SOURCE_LINE_id, SOLine_IDStr, "
                             "DESCRIPTION, EngComment) SELECT id + 100000000, WIP_CODE, 'NEWX', INV_ITEM_ID, INV_ITEM_NAME, "
                             "INV_ITEN_CODE, POR, PLAN_POR, Periods_Time, POR_RECEIVE_DATE, POR_RECEIVE_Time, SOURCE_LINE_id, "
                             "SOLine_IDStr, DESCRIPTION, EngComment FROM WIP_Main WHERE CUR_State = 'NEW' AND MRP_ID = 0"));
    return clock.elapsed();
}

struct Round {
    qint64 plansMs = 0, bareMs = 0;
    int releases = 0, rows = 0, workOrders = 0, failures = 0;
};

// One total over four tables, useful only as a difference: taken before and after a call in the
// same transaction, equal totals mean that no rows were added or removed on balance.
int Changes(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM MRP_PO_Requisition_ALL) + (SELECT COUNT(*) FROM "
                                      "MRP_SC_Requisition_ALL) + (SELECT COUNT(*) FROM MRP_WIP_NEW_Requisition) + "
                                      "(SELECT COUNT(*) FROM WIP_Main)"))
        .toInt();
}

// The order matters: net, count the releases, generate, try the refused second generation, and
// only then the bare INSERT, which needs the generated rows as its source and would upset the row
// totals if it came earlier.
Round RunOnce(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    Round r;
    db::Transaction tx(conn);
    // Without a finished netting there is nothing to plan from. The round comes back with one
    // failure and zero times, which is why the summary tests plansMs before dividing by it.
    if (!ExtractAndNet(dm)) {
        r.failures = 1;
        return r;
    }
    const int runId = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    // Counted apart from the rows written, since one release may be split into several work
    // orders.
    r.releases = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND POR > 0"),
                             {runId}).toInt();
    QElapsedTimer clock;
    clock.start();
    const mrp::ExecPlanResult result = mrp::ExecutablePlans(dm, conn).Run();
    r.plansMs = clock.elapsed();
    // Work orders are part of this total as well as being kept on their own, so do not add the
    // two.
    r.rows = result.po + result.sc + result.csm + result.wipNew + result.workOrders;
    r.workOrders = result.workOrders;
    r.failures += result.state != mrp::ExecPlanResult::State::Done;
    r.failures += r.rows <= 0;
    // Bad input: a second generation of the same run changes nothing.
    const int before = Changes(conn);
    // Only Refused passes: finishing a second time is as much a failure as any other state.
    r.failures += mrp::ExecutablePlans(dm, conn).Run().state != mrp::ExecPlanResult::State::Refused;
    r.failures += Changes(conn) != before;
    r.bareMs = BareInsert(conn, runId);
    tx.rollback();
    return r;
}

// Bad input: a run without rows is refused and changes nothing.
int NoRows(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    db::Transaction tx(conn);
    // A run row without any buckets, created inside the transaction so that it vanishes with the
    // rollback.
    const int runId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, Has_Change_Other) VALUES (?, 'N')"), {runId});
    const int before = Changes(conn);
    int faults = mrp::ExecutablePlans(dm, conn).Run().state != mrp::ExecPlanResult::State::Refused;
    faults += Changes(conn) != before;
    // The run must still be marked N after the refusal. The text is trimmed so that padding from a
    // fixed-width column does not count as a change.
    faults += conn.scalar(QStringLiteral("SELECT Has_Change_Other FROM MRP_MAIN WHERE ID = ?"), {runId}).toString().trimmed() !=
              QLatin1String("N");
    tx.rollback();
    return faults;
}

// The counters are assigned, not added up, so they show the last round. Failures are not looked at
// here; the summary runs rounds of its own for that.
void Plans(benchmark::State& state, bool workOrders)
{
    Prepare();
    bench::RefSession s;
    StartSession(s.dm, workOrders);
    for (auto _ : state) {
        const Round r = RunOnce(s.dm);
        state.counters["plans_ms"] = double(r.plansMs);
        state.counters["bare_ms"] = double(r.bareMs);
        state.counters["rows"] = double(r.rows);
    }
}

void BM_PlansRequisitions(benchmark::State& state) { Plans(state, false); }
void BM_PlansWorkOrders(benchmark::State& state) { Plans(state, true); }

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlansRequisitions", BM_PlansRequisitions}, {"BM_PlansWorkOrders", BM_PlansWorkOrders}},
         .iterations = 1,
         .summary = [](const bench::KeptReporter&) {
             long faults = 0;
             if (!bench::DatabaseConfigured())
                 return faults;
             Prepare();
             // Each mode gets a new session, so that no setting of the first is left over in the
             // second.
             for (bool workOrders : {false, true}) {
                 bench::RefSession s;
                 StartSession(s.dm, workOrders);
                 const Round r = RunOnce(s.dm);
                 // The rate is rows times 1000 over milliseconds: 25,000 rows in 500 ms print as
                 // 50000 rows/s. The ratio is bare time over plan time, so 200 ms against 400 ms
                 // prints 0.50, and a higher figure means the generation is closer to the bare
                 // INSERT.
                 std::printf("Executable plans (%s) against a bare INSERT of the same rows (same run):\n",
                             workOrders ? "302045 and 201040 on: work orders split by order line" : "requisitions");
                 std::printf("  %d release rows -> %d rows (%d work orders) in %lld ms, %.0f rows/s; bare INSERT %lld ms, "
                             "ratio %.2f\n",
                             r.releases, r.rows, r.workOrders, static_cast<long long>(r.plansMs),
                             r.plansMs > 0 ? 1000.0 * r.rows / double(r.plansMs) : 0.0, static_cast<long long>(r.bareMs),
                             r.plansMs > 0 ? double(r.bareMs) / double(r.plansMs) : 0.0);
                 faults += r.failures;
                 // Runs after RunOnce has ended, in a transaction of its own, so the refusal is
                 // tested in both modes.
                 faults += NoRows(s.dm);
             }
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
