// The MRP netting run on the reference company (its extracted demand over 100 days, open
// supply, stock, made items over several BOM levels), against loading the same input and
// writing the same output once, in the same run; and on a tenth of the demand against the
// row-by-row shape of the same run (MrpRowByRow), whose time is scaled by ten. Each round is
// rolled back. A run that does not finish, writes no row, or plans other releases than the
// row-by-row shape on the slice, is a failure.
#include "MrpRowByRow.h"
#include "RefBench.h"
#include "RefCompanyPlanning.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpRun.h"
#include "planning/mrp/MrpSupply.h"
#include "planning/mrp/RunInput.h"
#include "platform/db/DayNumber.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <sys/resource.h>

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

// The extraction the run starts from: a run row and the demand in its buckets. The company's
// stock and open supply cover its demand as generated, which would leave the run nothing to
// plan; the demand is raised twentyfold so that items plan releases and the releases explode
// down the BOMs.
constexpr int DemandFactor = 20;

void Extract(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    conn.exec(QStringLiteral("UPDATE INV_ITEMS_DEMAND SET LINE_ITEM_QUANTITY = LINE_ITEM_QUANTITY * ?"), {DemandFactor});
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
    quint64 statements = 0;
    mrp::MrpRunResult::Phases phases;
};

// Peak resident memory of the program so far, MB.
double PeakMb()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_maxrss) / 1024.0;
}

// The planned releases of the run (item, day, quantity to 4 places): their number and a hash.
std::pair<int, QString> ReleaseHash(db::Connection& conn, int runId)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_ID, Periods_Date, POR FROM MRP_ITEMS_Calculate "
                                            "WHERE MAIN_ID = ? AND POR > 0 ORDER BY INV_ITEM_ID, Periods_Date"),
                             {runId});
    int n = 0;
    while (q.next()) {
        hash.addData(QStringLiteral("%1|%2|%3;")
                         .arg(q.value(0).toInt())
                         .arg(q.dateTime(QStringLiteral("Periods_Date")).date().toString(Qt::ISODate))
                         .arg(q.value(2).toDouble(), 0, 'f', 4)
                         .toUtf8());
        ++n;
    }
    return {n, QString::fromLatin1(hash.result().toHex().left(16))};
}

// One extraction, one run, and the plain load and write of the same rows; all rolled back.
Round RunOnce(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    Round r;
    db::Transaction tx(conn);
    Extract(dm);
    QElapsedTimer clock;
    clock.start();
    const quint64 statements = db::StatementsRun();
    const mrp::MrpRunResult result = mrp::MrpRun(dm, conn).Run();
    r.runMs = clock.restart();
    r.statements = db::StatementsRun() - statements;
    r.phases = result.phases;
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

// A tenth of the company's demand (every tenth sales-order line and forecast), extracted, then
// netted by the engine and by the row-by-row shape from the same start.
struct Slice {
    qint64 engineMs = 0, rowMs = 0;
    quint64 engineStatements = 0, rowStatements = 0;
    std::pair<int, QString> engineReleases, rowReleases;
    bool done = false;
    bench::RowByRowResult row;
    mrp::MrpRunResult::Phases phases;
};

Slice RunSlice(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    Slice s;
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM INV_ITEMS_DEMAND WHERE (CASE WHEN DEMAND_SOURCE_LINE_id > 0 THEN "
                             "DEMAND_SOURCE_LINE_id ELSE DEMAND_SOURCE_HEADER_ID END) % 10 <> 0"));
    Extract(dm);
    const int runId = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    QElapsedTimer clock;
    {
        db::Savepoint engine(conn);
        clock.start();
        const quint64 statements = db::StatementsRun();
        const mrp::MrpRunResult result = mrp::MrpRun(dm, conn).Run();
        s.engineMs = clock.elapsed();
        s.engineStatements = db::StatementsRun() - statements;
        s.phases = result.phases;
        s.done = result.state == mrp::MrpRunResult::State::Done;
        s.engineReleases = ReleaseHash(conn, runId);
        engine.rollback();
    }
    {
        db::Savepoint rowByRow(conn);
        clock.restart();
        const quint64 statements = db::StatementsRun();
        s.row = bench::RunMrpRowByRow(dm, conn);
        s.rowMs = clock.elapsed();
        s.rowStatements = db::StatementsRun() - statements;
        s.rowReleases = ReleaseHash(conn, runId);
        rowByRow.rollback();
    }
    tx.rollback();
    return s;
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
        state.counters["statements"] = double(r.statements);
        state.counters["rows"] = double(r.rows);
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
             const double peakBefore = PeakMb();
             const Round r = RunOnce(s.dm);
             const double peakAfter = PeakMb();
             std::printf("MRP run against loading its input and writing its output once (same run):\n");
             std::printf("  run %lld ms, load and write %lld ms, ratio %.2f (goal <= 3)\n",
                         static_cast<long long>(r.runMs), static_cast<long long>(r.ioMs),
                         r.ioMs > 0 ? double(r.runMs) / double(r.ioMs) : 0.0);
             std::printf("  phases: load %lld ms, levels %lld ms, end %lld ms, write %lld ms\n",
                         static_cast<long long>(r.phases.loadMs), static_cast<long long>(r.phases.netMs),
                         static_cast<long long>(r.phases.endMs), static_cast<long long>(r.phases.writeMs));
             std::printf("  bucket rows %d, levels %d, statements %llu, peak memory %.0f MB (before the run %.0f MB)\n",
                         r.rows, r.levels, static_cast<unsigned long long>(r.statements), peakAfter, peakBefore);
             faults += !r.done;
             faults += r.rows <= 0;

             const Slice slice = RunSlice(s.dm);
             const double scaledRowMs = 10.0 * double(slice.rowMs);
             std::printf("A tenth of the demand, the engine against the row-by-row shape (same start):\n");
             std::printf("  engine %lld ms (load %lld, levels %lld, end %lld, write %lld), %llu statements\n",
                         static_cast<long long>(slice.engineMs), static_cast<long long>(slice.phases.loadMs),
                         static_cast<long long>(slice.phases.netMs), static_cast<long long>(slice.phases.endMs),
                         static_cast<long long>(slice.phases.writeMs),
                         static_cast<unsigned long long>(slice.engineStatements));
             std::printf("  row by row %lld ms (load %lld, levels %lld, end %lld), %llu statements, %d items netted, "
                         "%d levels\n",
                         static_cast<long long>(slice.rowMs), static_cast<long long>(slice.row.loadMs),
                         static_cast<long long>(slice.row.netMs), static_cast<long long>(slice.row.endMs),
                         static_cast<unsigned long long>(slice.rowStatements), slice.row.items, slice.row.levels);
             std::printf("  on the slice: row by row / engine %.1fx; scaled by ten (%.0f ms) / the whole run: %.1fx "
                         "(goal >= 100)\n",
                         slice.engineMs > 0 ? double(slice.rowMs) / double(slice.engineMs) : 0.0, scaledRowMs,
                         r.runMs > 0 ? scaledRowMs / double(r.runMs) : 0.0);
             std::printf("  planned releases: engine %d (%s), row by row %d (%s)%s\n", slice.engineReleases.first,
                         qPrintable(slice.engineReleases.second), slice.rowReleases.first,
                         qPrintable(slice.rowReleases.second),
                         slice.engineReleases == slice.rowReleases ? "" : "  DIFFERENT");
             std::printf("  peak memory %.0f MB\n", PeakMb());
             faults += !slice.done || !slice.row.done;
             faults += slice.engineReleases != slice.rowReleases;
             faults += slice.engineReleases.first <= 0;
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
