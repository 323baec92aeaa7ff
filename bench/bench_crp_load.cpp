// Capacity requirements on the reference company: the load calculation (every requirement
// re-timed from its operations in one transaction, then the load of the 80 processes over the
// 20,000 planned work-order lines and 9,000 requirement lines) against a plain SELECT of the
// same rows, and the take-over of 1,500 new processing demands (replacing the requirements of
// the same items, making the rest from the routings, the constraints rebuilt) against a bare
// INSERT of as many requirements with their lines; in the same run. Faults: a calculation
// whose needed hours differ from a plain sum of the same lines, a take-over that leaves a
// demand open or takes one twice.
#include "RefBench.h"
#include "RefCompanyCapacity.h"
#include "planning/capacity/TCrpData.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <cmath>

using namespace tarn;

namespace {

// A fixed moment instead of the clock: the capacity rows, the session's today and the load window
// are all built on this same day, whenever the bench is run.
const QDateTime SessionTime(QDate(2024, 6, 3), QTime(9, 0));
constexpr int BareKeyBase = 50000000;

std::once_flag prepared;
// Written once inside call_once and only read after it, so the benchmarks need no lock for it.
bench::RefCapacityFacts facts;
std::atomic<long> faults{0};
std::atomic<long> calcs{0};
std::atomic<long> takeOvers{0};

// Each benchmark calls this before it uses the capacity rows. call_once lets one caller add them
// and holds any other until that is done; if adding them throws, the flag stays unset and the next
// caller tries again.
void Prepare()
{
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefCompanySize size = bench::RefCompanySize::Reference();
        facts = bench::AddCapacity(*conn, bench::RefDatabase::Get().facts().items, size.madeItems, SessionTime.date());
        std::printf("capacity: %d requirements with %d lines, %d planned work-order lines, %d new demands\n",
                    facts.requirements, facts.lines, facts.loadLines, facts.demands);
    });
}

// crp is built on the data module inside s, so s must stay declared before it: members are
// constructed in the order of their declaration and destroyed in reverse.
struct Session {
    bench::RefSession s;
    planning::TCrpData crp{s.dm};
    Session()
    {
        s.dm.GlobalParams().SetToday(db::ToDayNumber(SessionTime));
        s.dm.GlobalParams().SetUserID(1);
        // BM_Calculate hands the same 5 and 8 to WindowHours, so a change here has to be made
        // there too.
        s.dm.GlobalParams().SetSys201025(5);
        s.dm.GlobalParams().SetSys201026(8);
    }
};

// The window runs from 3 June to 2 August 2024, with both days included. First and Last must stay
// below SessionTime, because these constants are initialised from top to bottom.
const QDate First = SessionTime.date();
const QDate Last = SessionTime.date().addDays(60);

void BM_Calculate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    Session session;
    db::Connection& c = session.s.dm.Data_01();
    const double hours = planning::TCrpData::WindowHours(First, Last, 5, 8);
    long rows = 0;
    for (auto _ : state) {
        QList<planning::TechLoad> techs;
        // A retry repeats the whole sequence. The re-timing comes first because the loads are
        // summed from the lines it changes, and the process list is assigned afresh, so that loads
        // from a broken attempt cannot remain in it.
        bench::Retried([&] {
            session.crp.RecalcAllRequisitions(c);
            techs = session.crp.Processes(c);
            session.crp.CalcAllLoads(c, techs, First, Last, hours);
        });
        // The prepared sizes are counted here, whereas BM_PlainSelect counts the rows it really
        // reads.
        rows += facts.lines + facts.loadLines;
        ++calcs;
        state.PauseTiming();
        // The needed hours of each process against a plain sum of the same lines.
        for (const planning::TechLoad& t : techs) {
            // Takes lines not yet marked 'Y', of requirements marked 'N', that start inside the
            // window. A line whose ndSendOut is NULL drops out, as the comparison with 'Y' is then
            // not true. A process without lines gives 0 and not NULL.
            const double plain = c.scalar(QStringLiteral("SELECT COALESCE(SUM(l.TIME_NEED_IN_HOUR), 0) FROM "
                                                         "MRP_WIP_Requisition_LINES l JOIN MRP_WIP_Requisition_ALL r "
                                                         "ON r.ID = l.MAIN_ID WHERE l.TechCODE = ? AND r.ndSendOut = 'N' "
                                                         "AND l.ndSendOut <> 'Y' AND l.DATE_PLAN_START >= ? "
                                                         "AND l.DATE_PLAN_START <= ?"),
                                          {t.code, planning::TCrpData::WindowStart(First), planning::TCrpData::WindowEnd(Last)})
                                     .toDouble();
            // The plain sum is rounded to two decimals first, and the limit then allows a
            // difference of one hundredth. A sum of 12.344 becomes 12.34, so 12.35 needed hours
            // still pass and 12.36 are a fault.
            if (std::abs(RoundTo(plain, 2) - t.needHours) > 0.011)
                ++faults;
        }
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Fetches the lines without computing anything from them, which makes it the lower bound that
// BM_Calculate is measured against.
void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT ID, TIME_NEED_IN_HOUR, TECHQTY, DATE_PLAN_START FROM "
                                                     "MRP_WIP_Requisition_LINES ORDER BY MAIN_ID, SN_NUM"),
                               {});
        rows += bench::ReadAll(*conn, QStringLiteral("SELECT TechCODE, TIME_NEED_IN_HOUR, QtyComeIn, DATE_PLAN_START FROM "
                                                     "WIP_LINES WHERE DATE_PLAN_START IS NOT NULL"),
                               {});
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_TakeOver(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    Session session;
    db::Connection& c = session.s.dm.Data_01();
    long demands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A complete take-over leaves every demand at 'Y', so without this reset a second round
        // would have no open demands to take. It runs while the clock is paused.
        c.exec(QStringLiteral("UPDATE MRP_WIP_NEW_Requisition SET UPDATE_TO_NEXT = 'N'"));
        state.ResumeTiming();
        planning::TCrpData::TakeOverResult r;
        bench::Retried([&] { r = session.crp.TakeOver(c, true); });
        demands += facts.demands;
        ++takeOvers;
        state.PauseTiming();
        // The two tests catch different errors: a demand taken twice lifts the sum, say to 1,501
        // for 1,500 demands, while a demand left open still shows in the table. Created and
        // replaced are added together because an item without a requirement in one round can have
        // one in the next.
        if (r.created + r.replaced != facts.demands
            || c.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_NEW_Requisition WHERE UPDATE_TO_NEXT <> 'Y'")).toInt() != 0)
            ++faults;
        state.ResumeTiming();
    }
    state.counters["demands_per_s"] = benchmark::Counter(double(demands), benchmark::Counter::kIsRate);
}

// Each round starts again at BareKeyBase, so the rollback is also what frees the keys; if the rows
// were kept, the next round would insert the same keys a second time.
void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    auto conn = bench::RefDatabase::Get().db().connect();
    long demands = 0;
    for (auto _ : state) {
        bench::Retried([&] {
            db::Transaction tx(*conn);
            for (int n = 0; n < facts.demands; ++n) {
                conn->exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, INV_ITEM_ID, PLAN_POR, Periods_Time) "
                                          "VALUES (?, ?, ?, ?)"),
                           {BareKeyBase + n, n, 10, SessionTime});
                for (int s = 0; s < 6; ++s)
                    conn->exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID, SN_NUM, TechCODE, "
                                              "DATE_PLAN_START, TIME_NEED_IN_HOUR) VALUES (?, ?, ?, 'RP1001', ?, 1)"),
                               {BareKeyBase + n * 6 + s, BareKeyBase + n, s, SessionTime});
            }
            tx.rollback(); // the rows are measured, not kept
        });
        demands += facts.demands;
    }
    state.counters["demands_per_s"] = benchmark::Counter(double(demands), benchmark::Counter::kIsRate);
}

} // namespace

// One client only: BM_TakeOver resets and checks the whole demand table, so a second client would
// upset the counts of the first.
int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_Calculate", BM_Calculate}, {"BM_PlainSelect", BM_PlainSelect}, {"BM_TakeOver", BM_TakeOver},
                  {"BM_BareInsert", BM_BareInsert}},
         .threads = {1},
         .minTime = 2.0,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("load calculations (re-timing and load of every process) against a plain SELECT of the same "
                         "lines, and take-overs of %d demands against a bare INSERT of as many requirements with six "
                         "lines (same database, same run):\n",
                         facts.demands);
             bench::PrintRatio(reporter, "calculation", "BM_Calculate", "BM_PlainSelect", 1, "rows_per_s");
             bench::PrintRatio(reporter, "take-over", "BM_TakeOver", "BM_BareInsert", 1, "demands_per_s");
             // The numbers of rounds are printed beside the faults because 0 faults says nothing
             // if no round ran. Only the faults decide the result.
             std::printf("calculations: %ld, take-overs: %ld, faults: %ld\n", calcs.load(), takeOvers.load(), faults.load());
             return faults.load();
         }});
}
