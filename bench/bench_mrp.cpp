// The MRP netting run on the reference company (its extracted demand over 100 days, open
// supply, stock, made items over several BOM levels), against loading the same input and
// writing the same output once, in the same run. Each round is rolled back. A run that does not
// finish, or writes no row, is a failure.
#include "RefBench.h"
#include "RefCompanyPlanning.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpRun.h"
#include "planning/mrp/MrpSupply.h"
#include "planning/mrp/RunInput.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>

using namespace tarn;

namespace {

const QDateTime RunTime(QDate(2024, 6, 3), QTime(10, 0));
constexpr int Horizon = 100;
const TdmUpdata::WeekFlags WorkingWeek = {"Y", "Y", "Y", "Y", "Y", "Y", "N"};

std::once_flag prepared;

void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefCompanySize size = bench::RefCompanySize::Reference();
        bench::AddPlanning(*conn, bench::RefDatabase::Get().facts().items, size.madeItems, RunTime.date());
    });
}

void StartSession(TdmUpdata& dm)
{
    auto& p = dm.GlobalParams();
    p.SetToday(db::ToDayNumber(RunTime));
    p.SetUserID(1);
    p.SetSys302001(Horizon);
    p.SetSys302030(true);
}

// The extraction the run starts from: a run row and the demand in its buckets.
void Extract(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    const int runId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE) VALUES (?, ?)"), {runId, RunTime.date().startOfDay()});
    planning::MrpBucketStore store(runId, RunTime.date(), RunTime, 1);
    store.LoadPlanCodeRules(dm, conn);
    planning::MrpSupply supply(dm, RunTime);
    supply.SetCalendar(WorkingWeek, {});
    supply.LoadIndepDemand(conn, store, Horizon, RunTime.date());
}

struct Round {
    qint64 runMs = 0, ioMs = 0;
    int rows = 0, levels = 0;
    bool done = false;
};

// One extraction, one run, and the plain load and write of the same rows; all rolled back.
Round RunOnce(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    Round r;
    db::Transaction tx(conn);
    Extract(dm);
    QElapsedTimer clock;
    clock.start();
    const mrp::MrpRunResult result = mrp::MrpRun(dm, conn).Run();
    r.runMs = clock.restart();
    r.done = result.state == mrp::MrpRunResult::State::Done;
    r.rows = result.rows;
    r.levels = result.levels;
    // The same input read and the same output written once.
    const int runId = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    clock.restart();
    const mrp::RunInput input = mrp::LoadRunInput(conn);
    benchmark::DoNotOptimize(input.items.size());
    planning::MrpBucketStore store(runId, RunTime.date(), RunTime, 1);
    store.Load(conn);
    store.Write(conn);
    r.ioMs = clock.restart();
    tx.rollback();
    return r;
}

void BM_MrpRun(benchmark::State& state)
{
    Prepare();
    bench::RefSession s;
    StartSession(s.dm);
    for (auto _ : state) {
        const Round r = RunOnce(s.dm);
        state.counters["run_ms"] = double(r.runMs);
        state.counters["io_ms"] = double(r.ioMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_MrpRun", BM_MrpRun}},
         .summary = [](const bench::KeptReporter&) {
             long faults = 0;
             if (!bench::DatabaseConfigured())
                 return faults;
             Prepare();
             bench::RefSession s;
             StartSession(s.dm);
             const Round r = RunOnce(s.dm);
             std::printf("MRP run against loading its input and writing its output once (same run):\n");
             std::printf("  run %lld ms, load and write %lld ms, ratio %.2f (goal <= 3)\n",
                         static_cast<long long>(r.runMs), static_cast<long long>(r.ioMs),
                         r.ioMs > 0 ? double(r.runMs) / double(r.ioMs) : 0.0);
             std::printf("  bucket rows %d, levels %d\n", r.rows, r.levels);
             faults += !r.done;
             faults += r.rows <= 0;
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
