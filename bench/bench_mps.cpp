// The master schedule on the reference company: a schedule created from a submitted plan of
// 4,000 lines (working days, economic lots) and released, then extracted into a new MRP run
// (open-work checks, clean-ups, 9,000 expected-supply rows reconciled, the demand copied and
// loaded into the first buckets), against a plain SELECT of the same plan lines and supply rows
// plus a bare INSERT of the same schedule and demand lines, in the same run. Each round is
// rolled back. A creation or extraction that does not finish, or leaves no lines, is a failure.
#include "RefBench.h"
#include "RefCompanyPlanning.h"
#include "RefCompanySchedule.h"
#include "planning/demand/MpsExtraction.h"
#include "planning/demand/TMpsPlanData.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>
#include <mutex>

using namespace tarn;

namespace {

// The plan, the supply rows and the session's today are all set from this moment, so a run does
// not depend on the calendar.
const QDateTime RunTime(QDate(2024, 6, 3), QTime(10, 0));

std::once_flag prepared;
bench::RefScheduleFacts scheduleFacts;

// Adds the planning data and the plan once and keeps them, since the rounds roll back only their
// own work. It has to run before RunOnce, which takes the plan's id from scheduleFacts.
void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefCompanySize size = bench::RefCompanySize::Reference();
        const int items = bench::RefDatabase::Get().facts().items;
        bench::AddPlanning(*conn, items, size.madeItems, RunTime.date());
        scheduleFacts = bench::AddMasterSchedulePlan(*conn, items, RunTime.date());
        std::printf("master schedule: plan %d with %d lines, %d expected-supply rows, %d items with an economic lot\n",
                    scheduleFacts.planId, scheduleFacts.planLines, scheduleFacts.supplyRows, scheduleFacts.lotItems);
    });
}

void StartSession(TdmUpdata& dm)
{
    auto& p = dm.GlobalParams();
    // Today is held as a day number, so the date and time are converted first.
    p.SetToday(db::ToDayNumber(RunTime));
    p.SetUserID(1);
    p.SetUserName(QStringLiteral("planner"));
    p.SetSys302020(5);
}

// The defaults describe a round that did nothing: if the creation fails, the extraction fields
// stay zero and false, and the summary counts them as failures too.
struct Round {
    qint64 createMs = 0, extractMs = 0, plainMs = 0;
    int lines = 0, lotted = 0, demandRows = 0, buckets = 0, reconciled = 0;
    bool created = false, extracted = false;
    QString message;
};

// The plain work: the plan lines and the supply rows read, the schedule and demand lines
// inserted by one bound INSERT each.
qint64 PlainRound(db::Connection& conn, int planId)
{
    QElapsedTimer clock;
    clock.start();
    // The plan lines are held in memory so that the reading query is closed, at the end of its
    // block, before the first INSERT.
    std::vector<QVariantList> rows;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, PRODUCT_NAME, INV_ITEM_ID, "
                                                "MAP_NO, UNIT_CODE, SCHEDULE_QUANTITY, ASKED_DATE, SCHEDULE_DATE, DESCRIPTION "
                                                "FROM OM_SCHEDULE_ITEMS WHERE MAIN_ID = ? ORDER BY ID"),
                                 {planId});
        while (q.next()) {
            QVariantList r;
            // The index follows the SELECT list, and both INSERTs below rely on it: r[0] is the
            // ID, r[5] the item, r[8] the quantity, r[10] the schedule date and r[11] the
            // description.
            for (int i = 0; i < 12; ++i)
                r << q.value(i);
            rows.push_back(r);
        }
    }
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, SUPPLY_KIND, SUPPLY_LINE_ID, QUANTITY, QTY_RECEIVED FROM INV_ITEMS_SUPPLY"));
        double sum = 0;
        while (q.next())
            sum += q.value(3).toDouble();
        // The sum is not needed, but using it keeps the compiler from dropping the work of reading
        // the values.
        benchmark::DoNotOptimize(sum);
    }
    for (const QVariantList& r : rows) {
        // r[8] is bound twice, as source and as plan quantity, because the plain work applies no
        // lot sizing: a line of 95 is stored as 95 and 95.
        conn.exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN_ITEMS (MAIN_ID, ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, "
                                 "PRODUCT_NAME, INV_ITEM_ID, MAP_NO, UNIT_CODE, SOURCE_QUANTITY, PLAN_QUANTITY, ASKED_DATE, "
                                 "SCHEDULE_DATE, DESCRIPTION) VALUES (-1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[8], r[9], r[10], r[11]});
        // The demand falls due on the schedule date, r[10], not on the asked date, r[9].
        conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_TYPE, DEMAND_SOURCE_HEADER_ID, DEMAND_SOURCE_LINE_id, "
                                 "INV_ITEM_ID, UOM_CODE, LINE_ITEM_QUANTITY, REQUIREMENT_DATE, COMMENT) "
                                 "VALUES (?, -1, ?, ?, ?, ?, ?, ?)"),
                  {r[1], r[2], r[5], r[7], r[8], r[10], r[11]});
    }
    return clock.elapsed();
}

// Runs the creation, release and extraction in one transaction and the plain work in a second, and
// rolls both back, so each round starts from the same data. The rollbacks are not part of the
// times.
Round RunOnce(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    Round r;
    db::Transaction tx(conn);
    QElapsedTimer clock;
    clock.start();
    planning::TMpsPlanData schedules(dm);
    const planning::TMpsPlanData::Creation made = schedules.Create(conn);
    // The release is tried only when the creation is done, and both have to succeed for the round
    // to count as created.
    r.created = made.state == planning::TMpsPlanData::Created::Done
                && schedules.Release(conn) == planning::TMpsPlanData::Released::Done;
    r.createMs = clock.restart();
    r.lines = made.lines;
    r.message = made.message;
    if (r.created) {
        // Counts the lines whose quantity was changed, for example from 95 to 100. The query runs
        // between two restarts of the clock, so it falls into neither time.
        r.lotted = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ? "
                                              "AND PLAN_QUANTITY <> SOURCE_QUANTITY"),
                               {made.scheduleId}).toInt();
        clock.restart();
        planning::MpsExtractionHooks yes;
        // Answers yes to every question, since nobody is there to confirm and a refusal could stop
        // the extraction.
        yes.confirm = [](const QString&) { return true; };
        planning::MpsExtraction extraction(dm, conn, yes);
        // The open-work counts are taken; orders the reference company leaves open do not stop it.
        const planning::OpenPlanWork open = extraction.CountOpenPlanWork();
        // Keeps the count from being optimized away. Taking it belongs to the extraction time,
        // because the clock was restarted before it.
        benchmark::DoNotOptimize(open.Orders());
        // Switched on for this run alone and then off again, because the session's parameters
        // outlive the round.
        dm.GlobalParams().SetSys302035(true);
        const planning::MpsExtractionResult x = extraction.Run();
        dm.GlobalParams().SetSys302035(false);
        r.extractMs = clock.restart();
        r.extracted = x.state == planning::MpsExtractionResult::State::Extracted;
        r.demandRows = x.demandRows;
        r.buckets = x.bucketRows;
        r.reconciled = x.supplyReconciled;
        // The creation's message is replaced only when the extraction did not finish, so the
        // reason for the failure is what gets printed.
        if (!r.extracted)
            r.message = x.message;
    }
    // The schedule has to be gone before the plain work starts, so that it reads and writes the
    // tables in their starting state.
    tx.rollback();
    db::Transaction plain(conn);
    r.plainMs = PlainRound(conn, scheduleFacts.planId);
    plain.rollback();
    return r;
}

void BM_MasterSchedule(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    StartSession(s.dm);
    for (auto _ : state) {
        const Round r = RunOnce(s.dm);
        // The counters are assigned, not added up, so with several rounds they show the last one.
        state.counters["create_ms"] = double(r.createMs);
        state.counters["extract_ms"] = double(r.extractMs);
        state.counters["plain_ms"] = double(r.plainMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_MasterSchedule", BM_MasterSchedule}},
         .summary = [](const bench::KeptReporter&) {
             long faults = 0;
             if (!bench::DatabaseConfigured())
                 return faults;
             // Does nothing if the benchmark has already prepared the data.
             Prepare();
             bench::RefSession s;
             StartSession(s.dm);
             // The printed figures come from this extra round and not from the benchmark's
             // counters, because the line, row and bucket counts are not kept there.
             const Round r = RunOnce(s.dm);
             const double work = double(r.createMs + r.extractMs);
             std::printf("master schedule against a plain SELECT and bare INSERT of the same rows (same run):\n");
             std::printf("  created and lot-sized %lld ms (%d lines, %d lot-sized), extracted %lld ms "
                         "(%d supply rows reconciled, %d demand rows, %d buckets)\n",
                         static_cast<long long>(r.createMs), r.lines, r.lotted, static_cast<long long>(r.extractMs),
                         r.reconciled, r.demandRows, r.buckets);
             // With 900 ms to create, 600 ms to extract and 500 ms of plain work the ratio is
             // 3.00. A plain time of 0 ms prints 0.00 instead of dividing by zero.
             std::printf("  plain %lld ms, ratio %.2f\n", static_cast<long long>(r.plainMs),
                         r.plainMs > 0 ? work / double(r.plainMs) : 0.0);
             if (!r.message.isEmpty())
                 std::printf("  message: %s\n", qPrintable(r.message));
             // Each failed condition adds one, so a single cause can count several times: a failed
             // creation also leaves the extraction undone and the demand rows at zero, which makes
             // at least three.
             faults += !r.created;
             faults += !r.extracted;
             faults += r.lines <= 0;
             faults += r.demandRows <= 0;
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
