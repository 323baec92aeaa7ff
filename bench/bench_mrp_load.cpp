// The first stage of an MRP run on the reference company: the independent demand of 3,000
// sales-order lines and 1,000 forecasts loaded into day buckets over 100 days (one bulk
// write), the supply and stock sets read, every bucket's need taken from open supply, and
// confirmed supply booked on every open purchase line, subcontract line, work order and stock
// location and written back; against a plain SELECT of the same rows in the same run. Each
// round is rolled back. Afterwards every open line must be booked full, and a sales-order line
// list with a letter must stop with its message and change nothing; anything else is a failure.
#include "RefBench.h"
#include "RefCompanyPlanning.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpStop.h"
#include "planning/mrp/MrpSupply.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>

using namespace tarn;

namespace {

// A fixed moment instead of the clock: the planning data, the session's day and the bucket store
// all take it, so rounds run on different days plan the same dates.
const QDateTime RunTime(QDate(2024, 6, 3), QTime(10, 0));
constexpr int Horizon = 100;
const TdmUpdata::WeekFlags WorkingWeek = {"Y", "Y", "Y", "Y", "Y", "Y", "N"};

// Filled by Prepare() with the generator's own row counts; read it only after that call, since
// before it the counts say nothing about the database.
bench::RefPlanningFacts refPlanning;
std::once_flag prepared;

void Prepare()
{
    // The benchmarks and the summary all call Prepare(), in whichever order they run; the flag
    // lets the planning rows be added once per program, as a second set would change the counts.
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefCompanySize size = bench::RefCompanySize::Reference();
        refPlanning = bench::AddPlanning(*conn, bench::RefDatabase::Get().facts().items, size.madeItems, RunTime.date());
    });
}

void StartSession(TdmUpdata& dm)
{
    dm.GlobalParams().SetToday(db::ToDayNumber(RunTime));
    dm.GlobalParams().SetUserID(1);
}

// The same rows the run reads, read plainly.
const QString PlainSelect = QStringLiteral(
    "SELECT a.INV_ITEM_ID, a.LINE_ITEM_QUANTITY, a.REQUIREMENT_DATE, b.CODE FROM INV_ITEMS_DEMAND a "
    "JOIN inv_items b ON b.ID = a.INV_ITEM_ID "
    "UNION ALL SELECT INV_ITEM_ID, QUANTITY, NEED_BY_DATE, SUPPLY_KIND FROM INV_ITEMS_SUPPLY "
    "UNION ALL SELECT id, POR, PLAN_DATE, NULL FROM WIP_Main "
    "UNION ALL SELECT id, QUANTITY, POR_RECEIVE_DATE, NULL FROM SC_LINE_ALL "
    "UNION ALL SELECT id, QUANTITY, POR_RECEIVE_DATE, NULL FROM PO_LINE_ALL "
    "UNION ALL SELECT ID, current_Number, NULL, NULL FROM inv_warehouse_LOCATION WHERE current_Number > 0");

// What one round measured. The stage names are kept as bare pointers, so pass string literals or
// other text that outlives the list.
struct Loaded {
    QList<std::pair<const char*, qint64>> stages; // milliseconds of each stage
    long rows = 0;
    long unbooked = 0;
    int buckets = 0;
};

// One load and booking on the session's connection; rolled back unless `keep`.
Loaded LoadAndBook(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    Loaded r;
    QElapsedTimer clock;
    clock.start();
    // restart() returns the milliseconds since the last call and starts the next stage at once.
    // Whatever runs between two calls is therefore charged to the later name, and a new step needs
    // its own call to be shown apart.
    auto stage = [&](const char* name) { r.stages.append({name, clock.restart()}); };
    db::Transaction tx(conn);
    planning::MrpBucketStore store(1, RunTime.date(), RunTime, 1);
    planning::MrpSupply supply(dm, RunTime);
    supply.SetCalendar(WorkingWeek, {});
    supply.LoadIndepDemand(conn, store, Horizon, RunTime.date());
    stage("demand into buckets");
    supply.OpenSupplyTotals(conn);
    supply.OpenSupplyBySoLine(conn);
    supply.OpenStockBySoLine(conn);
    stage("supply and stock sets");
    supply.ResetAffirmQty(conn);
    stage("confirmed supply reset and read");
    supply.affirmSR = true;
    // Source types are read once into a hash, so the bucket loop needs no query of its own for
    // them; an item that is not found gives an empty type.
    QHash<int, QString> types;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, ITEM_SOURCE_TYPE FROM inv_items"));
        while (q.next())
            types.insert(q.value(0).toInt(), db::TrimmedText(q.value(1)));
    }
    // Open supply is asked first and stock only for what it leaves. With an independent demand of
    // 80 and a gross requirement of 20 the need is 100; if 60 comes back as receipts, 40 is asked
    // from stock, and if all 100 comes back stock is not touched.
    for (planning::MrpBucket& b : store.Rows()) {
        const double need = b.indepDemand + b.grossReq;
        b.schlReceips = supply.ScheduledReceipts(conn, b.itemId, types.value(b.itemId), need);
        if (need > b.schlReceips)
            supply.BookStockAffirm(b.itemId, need - b.schlReceips);
    }
    // Then every open line of every item is confirmed whole.
    for (auto* set : {&supply.cdsWipAll, &supply.cdsSCAll, &supply.cdsPoAll, &supply.cdsInvAll}) {
        // A new marker for each set, so nothing kept in it while booking one set carries into the
        // next.
        planning::MrpSupply::Marker marker;
        QHash<int, double> open;
        // Sums per item what the bucket loop left unconfirmed. Two lines of 50 and 30, with 20
        // already confirmed on the first, give 30 + 30 = 60, booked below in one call for the
        // item.
        for (const auto& l : set->lines)
            open[l.itemId] += l.splyQty - l.mrpAffirmQty;
        // Puts the set's position before its first line, whatever the earlier bookings left there.
        set->position = -1;
        // The hash has no fixed order, which is fine here because each item is booked for its own
        // total. Items with nothing left open are skipped, so no zero or negative quantity is
        // passed on.
        for (auto it = open.begin(); it != open.end(); ++it)
            if (it.value() > 0)
                supply.BookAffirm(it.key(), marker, *set, it.value());
    }
    stage("needs taken and every line booked");
    supply.SaveAffirmQty(conn);
    stage("confirmed supply written");
    r.buckets = store.Count();
    // The size of the sets the round worked on, used for the rows per second: the generator's
    // demand count plus the lines held in each supply and stock set. It does not count rows
    // written.
    r.rows = refPlanning.demandRows + long(supply.cdsSR_Tatal.size() + supply.cdsSR_Tatal_SoL.size())
             + long(supply.cdsWipAll.lines.size() + supply.cdsSCAll.lines.size() + supply.cdsPoAll.lines.size()
                    + supply.cdsInvAll.lines.size());
    // Reads the saved figures back from the tables, so it must come after SaveAffirmQty and before
    // the rollback. A line ordered for 100 with 30 received has to show 70 confirmed. WIP_Main
    // keeps its ordered quantity in POR, the other two in QUANTITY, and only lines with a supply
    // row still open are looked at.
    for (auto* table : {"WIP_Main", "SC_LINE_ALL", "PO_LINE_ALL"})
        r.unbooked += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 l WHERE COALESCE(l.MrpAffirmQty, 0) <> %2 "
                                                 "AND EXISTS (SELECT 1 FROM INV_ITEMS_SUPPLY s WHERE s.SUPPLY_LINE_ID = l.id "
                                                 "AND COALESCE(s.QUANTITY, 0) - COALESCE(s.QTY_RECEIVED, 0) > 0)")
                                      .arg(QLatin1String(table),
                                           QLatin1String(table) == QLatin1String("WIP_Main")
                                               ? QStringLiteral("COALESCE(l.POR, 0) - COALESCE(l.QTY_RECEIVED, 0)")
                                               : QStringLiteral("COALESCE(l.QUANTITY, 0) - COALESCE(l.QTY_RECEIVED, 0)")))
                          .toLongLong();
    // Gives the check its own entry, so that its queries do not inflate the time shown for
    // writing.
    stage("check (not part of a run)");
    tx.rollback();
    return r;
}

// The baseline: it steps through every row of the result without reading a column, and prepares
// the data before the timed loop so that only the SELECT is measured.
void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    long rows = 0;
    for (auto _ : state) {
        db::Query q = s.dm.Data_01().query(PlainSelect);
        while (q.next())
            ++rows;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Times whole rounds, rollback included. The counter must keep the same name as in BM_PlainSelect,
// because the summary looks both up as rows_per_s to print their ratio.
void BM_MrpLoad(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepare();
    bench::RefSession s;
    StartSession(s.dm);
    long rows = 0;
    for (auto _ : state)
        rows += LoadAndBook(s.dm).rows;
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect}, {"BM_MrpLoad", BM_MrpLoad}},
         .summary = [](const bench::KeptReporter& reporter) {
             long faults = 0;
             // Without a configured database there is nothing to measure, and the summary reports
             // no faults.
             if (!bench::DatabaseConfigured())
                 return faults;
             Prepare();
             bench::RefSession s;
             StartSession(s.dm);
             // A separate round, outside the timed ones; the stage times and the count of unbooked
             // lines printed below come from it.
             const Loaded r = LoadAndBook(s.dm);
             std::printf("MRP demand load and supply booking against a plain SELECT of the same rows (same run):\n");
             bench::PrintRatio(reporter, "rows", "BM_MrpLoad", "BM_PlainSelect", 1, "rows_per_s");
             std::printf("demand rows %d, buckets %d, supply rows %d, open lines not booked whole: %ld\n",
                         refPlanning.demandRows, r.buckets, refPlanning.supplyRows, r.unbooked);
             for (const auto& [name, ms] : r.stages)
                 std::printf("  %-36s %6lld ms\n", name, static_cast<long long>(ms));
             faults += r.unbooked != 0;
             faults += r.buckets <= 0;

             // A list with a letter: the message, and nothing taken.
             planning::MrpSupply supply(s.dm, RunTime);
             db::Connection& conn = s.dm.Data_01();
             supply.OpenSupplyBySoLine(conn);
             // A copy of the whole set, compared after the call, so that a quantity taken from any
             // line shows up.
             const auto before = supply.cdsSR_Tatal_SoL;
             int line = 0;
             // The first entry is a valid number and the second is not, so code that took supply
             // for 1 before noticing 2x would be caught by the comparison with the copy.
             QString list = QStringLiteral("1,2x");
             try {
                 supply.ScheduledReceiptsBySoLine(conn, 1, line, QStringLiteral("PO"), 10, list);
                 // Reached only if no MrpStop was thrown, which is itself the fault.
                 ++faults;
                 std::printf("a list with a letter was taken\n");
             } catch (const planning::MrpStop& e) {
                 std::printf("a list with a letter: %s\n", qPrintable(e.message()));
                 // An empty message, a changed list or a changed set counts as one fault, even if
                 // several hold together.
                 faults += e.message().isEmpty() || list != QStringLiteral("1,2x") || supply.cdsSR_Tatal_SoL != before;
             }
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
