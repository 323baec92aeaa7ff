// Equipment choice and slot fitting on the reference plant: every operation of the reference
// company's manufacturing requirements placed on free equipment of its process over a 7-day
// horizon, around the lines of load already planned, with the proposal rows written; against a
// plain SELECT of the existing lines and equipment in the same run. Then a query proves that no
// machine is double-booked, and the proposals are released against a bare UPDATE of the same
// rows. Each round is rolled back. A double booking, a release that moves fewer rows than the
// bare UPDATE, or nothing to place count as failures; operations that find no free slot within
// the horizon are reported.
#include "RefBench.h"
#include "RefCompanyCapacity.h"
#include "planning/scheduling/ApsProposals.h"
#include "planning/scheduling/ApsRelease.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <QElapsedTimer>
#include <mutex>

using namespace tarn;

namespace {

// A fixed clock, so the generated load and the placements fall on the same dates in every run.
const QDateTime RunTime(QDate(2024, 6, 3), QTime(8, 0));
constexpr int HorizonDays = 7;

// The NULL dates give the equipment half the same five columns as the lines. UNION ALL keeps all
// rows and spares the database a search for duplicates.
const QString PlainSelect = QStringLiteral(
    "SELECT l.equipID, l.Equip_CODE, l.TechCODE, l.DATE_PLAN_START, l.DATE_PLAN_END FROM WIP_LINES l "
    "JOIN WIP_Main m ON m.id = l.MAIN_ID WHERE m.CUR_State NOT IN ('7', '8', '00') "
    "UNION ALL SELECT e.ID, e.CODE, t.CODE, NULL, NULL FROM WIP_EQUIPMENT e "
    "JOIN WIP_EQUIPMENT_Technics t ON t.Equip_id = e.ID WHERE e.Use_State = 'INUSE'");

// Lines of the same machine overlapping where one of them is a new proposal's.
const QString DoubleBooked = QStringLiteral(
    "SELECT COUNT(*) FROM WIP_LINES a JOIN WIP_LINES b ON b.equipID = a.equipID AND b.ID <> a.ID "
    "AND a.DATE_PLAN_START < b.DATE_PLAN_END AND b.DATE_PLAN_START < a.DATE_PLAN_END "
    "JOIN WIP_Main ma ON ma.id = a.MAIN_ID JOIN WIP_Main mb ON mb.id = b.MAIN_ID "
    "JOIN WIP_EQUIPMENT e ON e.ID = a.equipID "
    "WHERE a.equipID > 0 AND e.EQUIP_TYPE = 'B' AND ma.CUR_State = '01' AND mb.CUR_State NOT IN ('7', '8', '00')");

// bareRows and released are the two sides of one check: the release has to move as many orders as
// the plain UPDATE did.
struct Round {
    int requisitions = 0, operations = 0, placed = 0;
    long tries = 0;
    qint64 loadMs = 0, placeMs = 0, writeMs = 0, plainMs = 0, bareMs = 0, releaseMs = 0;
    long doubleBooked = 0;
    int bareRows = 0, released = 0;
};

// The hours are for the whole quantity, not per piece; PlaceAndRelease turns them into seconds per
// piece.
struct Op {
    QString tech;
    double quantity = 0, hours = 0;
};
// start is a day number, with the time of day as its fraction, and is never before the run's own
// time.
struct Requisition {
    int id = 0, itemId = 0;
    double quantity = 0, start = 0;
    std::vector<Op> ops;
};

// The capacity generator's requirements and planned lines of load, added once.
void Prepare()
{
    // The benchmark and the summary both start sessions in one process; a second pass would add
    // the requirements and the load again.
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefCapacityFacts facts = bench::AddCapacity(
            *conn, bench::RefDatabase::Get().facts().items, bench::RefCompanySize::Reference().madeItems, RunTime.date());
        std::printf("capacity: %d requirements with %d lines, %d planned work-order lines\n", facts.requirements,
                    facts.lines, facts.loadLines);
    });
}

void StartSession(TdmUpdata& dm)
{
    Prepare();
    dm.GlobalParams().SetToday(db::ToDayNumber(RunTime));
    dm.GlobalParams().SetUserID(1);
}

// One full round: plain read, placement, check, bare UPDATE, release. Everything after the plain
// read happens in one transaction that is rolled back, so each round meets the same plant.
Round PlaceAndRelease(TdmUpdata& dm)
{
    Round r;
    db::Connection& conn = dm.Data_01();
    QElapsedTimer clock;
    clock.start();
    bench::ReadAll(conn, PlainSelect, {});
    r.plainMs = clock.restart();

    db::Transaction tx(conn);
    planning::Tdm_APS aps(dm);
    const double now = db::ToDayNumber(RunTime);
    // The fraction of the day is dropped before the horizon is added: for a now of N and a third
    // the limit is N + 8, which leaves seven whole days after today.
    planning::ApsPlant plant = planning::LoadPlant(aps, conn, std::floor(now) + HorizonDays + 1);
    std::vector<Requisition> reqs;
    {
        // Requirements without lines, or with nothing but send-out lines, do not appear, because
        // the join is an inner one. A missing ndSendOut counts as not sent out.
        db::Query q = conn.query(QStringLiteral(
            "SELECT r.ID, r.INV_ITEM_ID, r.PLAN_POR, r.Periods_Date, l.TechCODE, l.QTY_PLAN, l.TIME_NEED_IN_HOUR "
            "FROM MRP_WIP_Requisition_ALL r JOIN MRP_WIP_Requisition_LINES l ON l.MAIN_ID = r.ID "
            "WHERE COALESCE(l.ndSendOut, 'N') <> 'Y' ORDER BY r.ID, l.SN_NUM, l.ID"));
        while (q.next()) {
            const int id = q.integer(QStringLiteral("ID"));
            // Starts a new requirement when the id changes. This relies on the ORDER BY: rows with
            // ids 5, 5, 6 become two requirements, with two operations and one.
            if (reqs.empty() || reqs.back().id != id) {
                Requisition n;
                n.id = id;
                n.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
                n.quantity = q.number(QStringLiteral("PLAN_POR"));
                // A requirement whose date has passed starts now, as nothing can be placed in the
                // past.
                n.start = std::max(now, db::ToDayNumber(q.dateTime(QStringLiteral("Periods_Date"))));
                reqs.push_back(n);
            }
            reqs.back().ops.push_back({q.text(QStringLiteral("TechCODE")), q.number(QStringLiteral("QTY_PLAN")),
                                       q.number(QStringLiteral("TIME_NEED_IN_HOUR"))});
        }
    }
    r.loadMs = clock.restart();

    planning::ApsSlotFinder finder(plant, {now, aps.StdDayWorkHours(), true}, {});
    // Orders and lines draw on one counter, so a number is used once across both prefixes.
    int codes = 0;
    planning::ApsProposals rows(conn, plant, [&] { return QStringLiteral("APS%1").arg(++codes); },
                                [&] { return QStringLiteral("APL%1").arg(++codes); });
    int opCount = 0;
    for (const Requisition& q : reqs)
        opCount += int(q.ops.size());
    // The keys are reserved before the first order is created. The line count is an upper limit,
    // since operations that find no slot write no line.
    rows.ReserveKeys(int(reqs.size()), opCount);
    for (const Requisition& q : reqs) {
        ++r.requisitions;
        planning::ApsWorkOrderIn wo;
        wo.requisitionId = q.id;
        wo.item.id = q.itemId;
        wo.quantity = q.quantity;
        wo.requestedStart = q.start;
        // With no predecessor yet, the first operation is bound only by the requirement's own
        // start.
        double ps = q.start, pe = q.start;
        wo.planStart = q.start;
        // The order is created before its operations are tried, so it exists even if none of them
        // finds a slot, and it takes part in the release below.
        const int main = rows.CreateWorkOrder(wo);
        for (const Op& o : q.ops) {
            ++r.operations;
            planning::ApsOperation op;
            op.techCode = o.tech;
            // A missing quantity counts as one piece, which also keeps the next line from dividing
            // by zero.
            op.quantity = o.quantity > 0 ? o.quantity : 1;
            // Two hours for 40 pieces give 180 seconds per piece; half an hour with no quantity
            // gives one piece of 1800 seconds.
            op.secondsPerPiece = o.hours * 3600 / op.quantity;
            op.predStart = ps;
            op.predEnd = pe;
            // An operation may not start before the previous placed one has ended.
            op.earliestStart = pe;
            // An unplaced operation leaves ps and pe alone, so the next one follows the last that
            // was placed: if the first ends at 10:00 and the second finds no slot, the third may
            // start from 10:00.
            if (!finder.ChooseEquipment(op))
                continue;
            ++r.placed;
            planning::ApsLineIn line;
            line.mainId = main;
            line.routing.code = o.tech;
            line.quantity = op.quantity;
            line.stdHours = o.hours;
            line.earliestStart = pe;
            line.slot = op.slot;
            rows.WriteWipLine(line);
            ps = op.slot.start;
            pe = op.slot.end;
        }
    }
    r.tries = finder.Tries();
    // Covers building the finder and preparing the order and line rows as well as the search for
    // slots.
    r.placeMs = clock.restart();
    rows.Write(conn);
    r.writeMs = clock.restart();
    // Has to come after Write, as it reads the tables, and before the release, as it looks for
    // orders still in state '01'. The restart below drops its time.
    r.doubleBooked = conn.scalar(DoubleBooked).toLongLong();
    clock.restart();

    // Done before the savepoint and outside both timings, so the bare UPDATE and the release start
    // from the same rows.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE CUR_State = '01'"));
    std::vector<int> ids;
    {
        // The ids are collected while the orders are still proposals; after the release this query
        // would no longer find those that moved.
        db::Query q = conn.query(QStringLiteral("SELECT id FROM WIP_Main WHERE CUR_State = '01' ORDER BY id"));
        while (q.next())
            ids.push_back(q.integer(QStringLiteral("id")));
    }
    {
        // The bare UPDATE takes the orders out of state '01'. Rolling back to the savepoint makes
        // them proposals again, without which the release would have nothing to do.
        db::Savepoint bare(conn);
        clock.restart();
        r.bareRows = conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = 'NEW', wipFirLID = 0 WHERE CUR_State = '01'"));
        // Taken before the rollback, so undoing the UPDATE is not charged to it.
        r.bareMs = clock.restart();
        bare.rollback();
    }
    clock.restart();
    planning::ApsRelease release(dm);
    r.released = release.Release(ids, true, true).released;
    r.releaseMs = clock.restart();
    // Undoes the orders, lines and release together, after the last time has been taken.
    tx.rollback();
    return r;
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    // This session does not go through StartSession, so it adds no capacity itself. The ratio in
    // the summary uses plainMs from PlaceAndRelease, which is measured on the prepared plant.
    bench::RefSession s;
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(s.dm.Data_01(), PlainSelect, {});
    state.counters["rows"] = double(rows);
}

void BM_PlaceAndRelease(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    StartSession(s.dm);
    long placed = 0;
    // The timed part is the whole round, with the plain read, the release and the rollback, so
    // operations_per_s is lower than the speed of placement alone.
    for (auto _ : state)
        placed += PlaceAndRelease(s.dm).placed;
    state.counters["operations_per_s"] = benchmark::Counter(double(placed), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect}, {"BM_PlaceAndRelease", BM_PlaceAndRelease}},
         .iterations = 1,
         .summary = [](const bench::KeptReporter&) {
             long faults = 0;
             // A missing database configuration ends the summary without a failure.
             if (!bench::DatabaseConfigured())
                 return faults;
             bench::RefSession s;
             StartSession(s.dm);
             const Round r = PlaceAndRelease(s.dm);
             std::printf("Operations placed on free equipment of their process (%d-day horizon):\n", HorizonDays);
             std::printf("  requirements %d, operations %d, placed %d, tries %ld (%.1f per operation)\n", r.requisitions,
                         r.operations, r.placed, r.tries, r.operations ? double(r.tries) / r.operations : 0.0);
             std::printf("  plant and requirements loaded in %lld ms, placed in %lld ms (%.1f us per try), rows written "
                         "in %lld ms\n",
                         (long long)r.loadMs, (long long)r.placeMs, r.tries ? 1000.0 * double(r.placeMs) / double(r.tries) : 0.0,
                         (long long)r.writeMs);
             // The ratio sets loading, placing and writing against the plain read and leaves the
             // release out: 200 + 500 + 300 ms over 50 ms prints 20.00.
             std::printf("  against a plain SELECT of the existing lines and equipment: %lld ms, ratio %.2f\n",
                         (long long)r.plainMs,
                         r.plainMs > 0 ? double(r.loadMs + r.placeMs + r.writeMs) / double(r.plainMs) : 0.0);
             std::printf("  machine double-bookings: %ld\n", r.doubleBooked);
             std::printf("Release of %d proposals in %lld ms against a bare UPDATE of the same %d rows in %lld ms, "
                         "ratio %.2f\n",
                         r.released, (long long)r.releaseMs, r.bareRows, (long long)r.bareMs,
                         r.bareMs > 0 ? double(r.releaseMs) / double(r.bareMs) : 0.0);
             if (r.requisitions == 0)
                 std::printf("no manufacturing requirements in the reference company\n");
             faults += r.requisitions == 0;
             // Operations without a slot are reported but are no failure in themselves; it becomes
             // one only when nothing at all was placed.
             if (r.placed != r.operations)
                 std::printf("  %d operations found no free slot within the horizon\n", r.operations - r.placed);
             faults += r.placed == 0;
             faults += r.doubleBooked != 0;
             // A difference either way counts. With no requirements both numbers are zero and this
             // check passes, while the two checks for an empty round each add a failure.
             faults += r.released != r.bareRows;
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
