// A whole scheduling run on the reference plant: the generator's manufacturing requirements
// (with routings on its processes) scheduled onto its machines around the planned lines of
// load over a 7-day horizon, written in one transaction. Against a plain baseline in the same
// run: the same input read by plain SELECTs plus the same output copied once by set INSERTs
// (rolled back). Reported: run time and its ratio to the baseline, equipment tries per
// operation and time per try, statements of the write, a hash of the result. After every run a
// query proves that no machine is double-booked. A refused run, a double booking or no
// proposal count as failures; the goal is a run under 60 s.
#include "RefBench.h"
#include "RefCompanyApsRun.h"
#include "RefCompanyCapacity.h"
#include "planning/scheduling/ApsRun.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <mutex>

using namespace tarn;

namespace {

// A fixed clock keeps the generated load and the schedule on the same dates in every run, so that
// result hashes can be compared.
const QDateTime RunTime(QDate(2024, 6, 3), QTime(8, 0));

// Read to the last row but not used, so their time is that of the database work alone.
const QStringList InputSelects = {
    QStringLiteral("SELECT r.ID, r.INV_ITEM_ID, r.PLAN_POR, r.Periods_Time, l.SN_NUM, l.ndSendOut FROM "
                   "MRP_WIP_Requisition_ALL r LEFT JOIN MRP_WIP_Requisition_LINES l ON l.MAIN_ID = r.ID"),
    QStringLiteral("SELECT ID, CODE, BOM_ID, LOW_LEVEL_CODE FROM inv_items"),
    QStringLiteral("SELECT id, Inv_item_id, CODE, QUANTITY FROM BOM_PDT_items_Technics"),
    QStringLiteral("SELECT e.ID, t.CODE, t.QUANTITY FROM WIP_EQUIPMENT e JOIN WIP_EQUIPMENT_Technics t ON t.Equip_id = e.ID"),
    QStringLiteral("SELECT l.equipID, l.DATE_PLAN_START, l.DATE_PLAN_END FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                   "WHERE m.CUR_State NOT IN ('7', '8', '00', '01')"),
    QStringLiteral("SELECT ITEM_ID, SUM(current_Number) FROM inv_warehouse_LOCATION GROUP BY ITEM_ID"),
};

// Lines of the same machine overlapping where one of them is a proposal's.
const QString DoubleBooked = QStringLiteral(
    "SELECT COUNT(*) FROM WIP_LINES a JOIN WIP_LINES b ON b.equipID = a.equipID AND b.ID <> a.ID "
    "AND a.DATE_PLAN_START < b.DATE_PLAN_END AND b.DATE_PLAN_START < a.DATE_PLAN_END "
    "JOIN WIP_Main ma ON ma.id = a.MAIN_ID JOIN WIP_Main mb ON mb.id = b.MAIN_ID "
    "JOIN WIP_EQUIPMENT e ON e.ID = a.equipID "
    "WHERE a.equipID > 0 AND e.EQUIP_TYPE = 'B' AND ma.CUR_State = '01' AND mb.CUR_State NOT IN ('7', '8', '00')");

// Of the times only runMs belongs to the scheduling run; loadMs and writeMs are the two halves of
// the baseline, not phases of the run.
struct Round {
    planning::ApsRunResult result;
    qint64 runMs = 0, loadMs = 0, writeMs = 0;
    long doubleBooked = 0;
    int operations = 0;
    QString hash;
};

// The benchmark and the summary both come through here in one process. The once_flag keeps the
// requirements, load and routings from being added a second time.
void Prepare()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefCapacityFacts facts = bench::AddCapacity(
            *conn, bench::RefDatabase::Get().facts().items, bench::RefCompanySize::Reference().madeItems, RunTime.date());
        const int routings = bench::AddApsRoutings(*conn);
        std::printf("reference plant: %d requirements with %d operations, %d planned lines of load, %d routing rows\n",
                    facts.requirements, facts.lines, facts.loadLines, routings);
    });
}

// The plant has to be filled before the session is used, so Prepare comes first. The settings are
// made on each new session, since they live in its data module.
void StartSession(TdmUpdata& dm)
{
    Prepare();
    TGlobalParams& gp = dm.GlobalParams();
    // The session's today is the same moment the capacity was generated for, whatever the real
    // date is.
    gp.SetToday(db::ToDayNumber(RunTime));
    gp.SetUserID(1);
    gp.SetSys302630(7);
    gp.SetSys302601(true);
    gp.SetSys104018On(true);
    gp.SetSys104018Value(48);
    gp.SetSys104015(true);
}

// A short fingerprint of the proposals, to see whether a change altered the schedule. It covers
// requirement, process, machine and times but no generated ids, which serve only to break ties in
// the order. Rows must arrive in a fixed order, or equal schedules would hash differently.
QString ResultHash(db::Connection& conn)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    db::Query q = conn.query(QStringLiteral(
        "SELECT m.WIP_ResID, l.TechCODE, l.equipID, l.DATE_PLAN_START, l.DATE_PLAN_END FROM WIP_LINES l "
        "JOIN WIP_Main m ON m.id = l.MAIN_ID WHERE m.CUR_State = '01' ORDER BY m.WIP_ResID, m.PLAN_POR, l.TECH_SN_NUM, l.ID"));
    while (q.next())
        for (int i = 0; i < 5; ++i)
            h.addData(QByteArray(q.value(i).toString().toUtf8() + '|'));
    // Twelve hex digits are 48 bits of the SHA-1, enough to tell results apart in a printout.
    return QString::fromLatin1(h.result().toHex().left(12));
}

// Runs the scheduler, checks what it wrote, then times the baseline on the same connection. The
// order matters: the copy step needs the proposals that the run has just written.
Round RunOnce(TdmUpdata& dm)
{
    Round r;
    db::Connection& conn = dm.Data_01();
    QElapsedTimer clock;
    clock.start();
    planning::Tdm_APS aps(dm);
    planning::ApsRun run(dm, aps);
    r.result = run.Run(conn, {planning::ApsKitScope::All, true, true});
    r.runMs = clock.restart();
    // The check, the hash and the count come after runMs is taken, and the clock restarts after
    // them, so their time goes to neither side.
    r.doubleBooked = conn.scalar(DoubleBooked).toLongLong();
    r.hash = ResultHash(conn);
    r.operations = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_LINES")).toInt();

    // The baseline: the same input read plainly, the same output copied once.
    clock.restart();
    for (const QString& sql : InputSelects)
        bench::ReadAll(conn, sql, {});
    r.loadMs = clock.restart();
    {
        db::Transaction tx(conn);
        // The highest existing id is added to each copied id, so copies cannot collide: with a
        // maximum of 900, order 850 is copied as 1750.
        const int offset = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM WIP_Main")).toInt();
        const int lineOffset = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM WIP_LINES")).toInt();
        // Copies get state '00', so the second INSERT, which selects state '01', sees the original
        // orders alone.
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_ResID, INV_ITEM_ID, PLAN_POR, DATE_PLAN_START, DATE_PLAN_END, "
                                 "CUR_State) SELECT id + ?, WIP_ResID, INV_ITEM_ID, PLAN_POR, DATE_PLAN_START, DATE_PLAN_END, "
                                 "'00' FROM WIP_Main WHERE CUR_State = '01'"),
                  {offset});
        // MAIN_ID is moved by the same offset as the order ids, which ties each copied line to its
        // copied order.
        conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, equipID, Equip_CODE, DATE_PLAN_START, "
                                 "DATE_PLAN_END, QTY_PLAN) SELECT l.ID + ?, l.MAIN_ID + ?, l.TechCODE, l.equipID, l.Equip_CODE, "
                                 "l.DATE_PLAN_START, l.DATE_PLAN_END, l.QTY_PLAN FROM WIP_LINES l JOIN WIP_Main m "
                                 "ON m.id = l.MAIN_ID WHERE m.CUR_State = '01'"),
                  {lineOffset, offset});
        // The copies must not stay, or they would add to the plant's rows. The rollback falls
        // inside writeMs, together with the two MAX queries.
        tx.rollback();
    }
    r.writeMs = clock.restart();
    return r;
}

void BM_ApsRun(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    StartSession(s.dm);
    long lines = 0;
    // Session and generated data are made before the loop and are not timed. Each iteration covers
    // all of RunOnce, so lines_per_s includes the checks and the baseline as well as the run.
    for (auto _ : state)
        lines += RunOnce(s.dm).result.lines;
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_ApsRun", BM_ApsRun}},
         .iterations = 1,
         .summary = [](const bench::KeptReporter&) {
             long faults = 0;
             // Without a configured database there is nothing to measure, which counts as no
             // failure.
             if (!bench::DatabaseConfigured())
                 return faults;
             bench::RefSession s;
             StartSession(s.dm);
             // The summary makes a round of its own; the benchmark's figures are not reused.
             const Round r = RunOnce(s.dm);
             const planning::ApsRunResult& x = r.result;
             std::printf("Scheduling run on the reference plant (7-day horizon):\n");
             std::printf("  requirements %d (scheduled %d, skipped %d, failed %d), work orders %d, operation lines %d\n",
                         x.requisitions, x.scheduled, x.skipped, x.failed, x.workOrders, x.lines);
             // 1200 ms against 200 + 100 ms prints a ratio of 4.00. A baseline too short for the
             // millisecond clock prints 0.00 instead of dividing by zero.
             std::printf("  run %lld ms; baseline: input read %lld ms + output copied %lld ms; ratio %.2f\n",
                         (long long)r.runMs, (long long)r.loadMs, (long long)r.writeMs,
                         r.loadMs + r.writeMs > 0 ? double(r.runMs) / double(r.loadMs + r.writeMs) : 0.0);
             // The time per try spreads the whole run over the tries, reading and writing
             // included: 5000 ms and 100000 tries give 50.0 us.
             std::printf("  equipment tries %ld (%.1f per operation line, %.1f us per try of the run's time)\n", x.tries,
                         x.lines ? double(x.tries) / x.lines : 0.0, x.tries ? 1000.0 * double(r.runMs) / double(x.tries) : 0.0);
             std::printf("  statements of the write %ld, result hash %s\n", x.statements, qPrintable(r.hash));
             // Missing the goal is printed but does not add to the failures.
             std::printf("  machine double-bookings: %ld; goal under 60 s: %s\n", r.doubleBooked,
                         r.runMs < 60000 ? "met" : "missed");
             if (!x.done)
                 std::printf("  the run was refused: %s\n", qPrintable(x.message));
             // Each condition adds one, so a refused run that made no work order counts as two
             // failures.
             faults += !x.done;
             faults += x.workOrders == 0;
             faults += r.doubleBooked != 0;
             std::printf("failures: %ld\n", faults);
             return faults;
         }});
}
