// The scheduling workbench on the reference plant after a scheduling run: the query of the
// proposals with their kit quantities against a plain SELECT of the same rows, and the refresh
// of the open requisitions (start, kit mark) against one bare UPDATE of the same rows; ratios
// from one run. A query that lists other rows than the plain SELECT, a refused refresh or a
// run without proposals count as failures.
#include "RefBench.h"
#include "RefCompanyApsRun.h"
#include "RefCompanyCapacity.h"
#include "planning/apsbench/ApsBenchData.h"
#include "planning/scheduling/ApsRun.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <QElapsedTimer>
#include <mutex>

using namespace tarn;

namespace {

// Times the loading of proposals and the refresh of requisitions through ApsBenchData, as two
// registered benchmarks and once more for the summary. Each of the three opens its own RefSession
// and hands it to StartSession, whose first call in the process fills in capacity and routings and
// runs the scheduling. The printed ratios and the failure count come from Measure's own single
// pass, not from the reporter's figures.
const QDateTime RunTime(QDate(2024, 6, 3), QTime(8, 0));
const QDateTime CutOff(QDate(2099, 12, 31), QTime(23, 59, 59));

// Has to select the rows LoadProposals lists for the same cut-off, since the summary counts
// differing row numbers as a failure. A row with a null DATE_PLAN_START fails the comparison and
// is left out.
const QString PlainProposals = QStringLiteral(
    "SELECT id, ENABLE_TO_NEXT, InvOutDeptid, InvOutDeptCode, SOURCE_LINE_id, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
    "SPECIFICATION, MAP_NO, WIP_CODE, DATE_PLAN_START, DATE_PLAN_END, PLAN_POR, EngComment FROM WIP_Main "
    "WHERE CUR_State = '01' AND DATE_PLAN_START <= ? ORDER BY INV_ITEN_CODE, SOURCE_LINE_id, DATE_PLAN_START, id");

// Times are whole microseconds, the remainder cut off; the summary divides by 1000.0, so 2500
// prints as 2.5 ms.
struct Figures {
    int proposals = 0, plainRows = 0, lines = 0, requisitions = 0;
    qint64 queryUs = 0, plainQueryUs = 0, refreshUs = 0, bareUpdateUs = 0;
    bool refreshed = false;
};

void StartSession(TdmUpdata& dm)
{
    static std::once_flag prepared;
    // The flag is set once the lambda returns, even after a refused run, which is only printed; an
    // exception leaves it unset, and the next session repeats the whole preparation.
    std::call_once(prepared, [&dm] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::AddCapacity(*conn, bench::RefDatabase::Get().facts().items, bench::RefCompanySize::Reference().madeItems,
                           RunTime.date());
        bench::AddApsRoutings(*conn);
        // The parameters are set before the run is built and started, so that it works with this
        // day and horizon.
        TGlobalParams& gp = dm.GlobalParams();
        gp.SetToday(db::ToDayNumber(RunTime));
        gp.SetUserID(1);
        gp.SetSys302630(60);   // the whole generator's demand within the horizon
        gp.SetSys104018On(true);
        gp.SetSys104018Value(48);
        gp.SetSys104015(true);
        planning::Tdm_APS aps(dm);
        planning::ApsRun run(dm, aps);
        const planning::ApsRunResult r = run.Run(dm.Data_01(), {planning::ApsKitScope::All, true, true});
        std::printf("reference plant after a scheduling run: %d work orders, %d operation lines%s\n", r.workOrders, r.lines,
                    r.done ? "" : " (the run was refused)");
    });
    // Every caller brings a new session, so the day, the user and the horizon are set again for
    // those that skip the preparation.
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetToday(db::ToDayNumber(RunTime));
    gp.SetUserID(1);
    gp.SetSys302630(60);
}

Figures Measure(TdmUpdata& dm)
{
    Figures f;
    db::Connection& conn = dm.Data_01();
    planning::ApsBenchData data(dm);
    QElapsedTimer clock;

    db::DataSet rows;
    clock.start();
    data.LoadProposals(rows, CutOff, {});
    f.queryUs = clock.nsecsElapsed() / 1000;
    clock.restart();
    f.proposals = rows.rowCount();
    db::DataSet plain;
    // Restarted here to keep the row count and the empty data set out of the plain SELECT's time.
    clock.restart();
    plain.load(conn, PlainProposals, {CutOff});
    f.plainQueryUs = clock.nsecsElapsed() / 1000;
    f.plainRows = plain.rowCount();
    f.lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                         "WHERE m.CUR_State = '01'")).toInt();

    // A null ndSendOut counts as open; only 'Y' is excluded. The count and the bare UPDATE share
    // this text, so both cover the same rows.
    const QString open = QStringLiteral("COALESCE(ndSendOut, 'N') <> 'Y'");
    f.requisitions = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL WHERE ") + open).toInt();
    clock.restart();
    f.refreshed = data.Refresh(true).done;
    f.refreshUs = clock.nsecsElapsed() / 1000;
    clock.restart();
    {
        // The transaction lies wholly inside the timed span, so the bare figure includes its
        // commit.
        db::Transaction tx(conn);
        // Periods_Time keeps its value, while UPDATE_TO_NEXT really becomes 'N' and stays so after
        // the commit.
        conn.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET Periods_Time = Periods_Time, UPDATE_TO_NEXT = 'N' WHERE ")
                  + open);
        tx.commit();
    }
    f.bareUpdateUs = clock.nsecsElapsed() / 1000;
    return f;
}

void BM_WorkbenchQuery(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    StartSession(s.dm);
    planning::ApsBenchData data(s.dm);
    long rows = 0;
    for (auto _ : state) {
        // A new set for each pass, so no rows carry over; building and destroying it is part of
        // the time.
        db::DataSet set;
        data.LoadProposals(set, CutOff, {});
        rows += set.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_WorkbenchRefresh(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    StartSession(s.dm);
    planning::ApsBenchData data(s.dm);
    for (auto _ : state)
        if (!data.Refresh(true).done)
            state.SkipWithError("refresh refused");
}

// A divisor of zero, as from a statement under one microsecond, gives 0.0 instead of a division by
// zero; 4500 against 1500 gives 3.0.
double Ratio(qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; }

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_WorkbenchQuery", BM_WorkbenchQuery}, {"BM_WorkbenchRefresh", BM_WorkbenchRefresh}},
         .iterations = 1,
         .summary = [](const bench::KeptReporter&) {
             long faults = 0;
             // Without a configured database nothing is measured and the summary reports no
             // faults.
             if (!bench::DatabaseConfigured())
                 return faults;
             bench::RefSession s;
             StartSession(s.dm);
             const Figures f = Measure(s.dm);
             std::printf("Scheduling workbench on the reference plant:\n");
             std::printf("  query: %d proposals (%d operation lines) with kit quantities %.1f ms; plain SELECT of the same "
                         "%d rows %.1f ms; ratio %.2f\n",
                         f.proposals, f.lines, f.queryUs / 1000.0, f.plainRows, f.plainQueryUs / 1000.0,
                         Ratio(f.queryUs, f.plainQueryUs));
             std::printf("  refresh of %d requisitions %.1f ms; bare UPDATE of the same rows %.1f ms; ratio %.2f\n",
                         f.requisitions, f.refreshUs / 1000.0, f.bareUpdateUs / 1000.0, Ratio(f.refreshUs, f.bareUpdateUs));
             // Each condition that holds adds one: no proposals, no plain rows and a refused
             // refresh make 2, because the two row counts still agree.
             faults += f.proposals == 0;
             faults += f.proposals != f.plainRows;
             faults += !f.refreshed;
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
