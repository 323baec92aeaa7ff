// The capacity run ("计算设备能力系数", TDeptEquipData::ComputeCapacity) on the reference
// company: its 120 machines with five processes each (the first machine of every process its
// benchmark), the operation lines of the 1,500 work orders put on the machines that run their
// processes, planned in the last 20 days, with a ticket each; against a plain SELECT of the same
// joined lines and tickets in the window, in the same run on the same database, as a ratio of
// times. After every run each benchmark row must hold 1 and every other row the coefficient its
// history gives; anything else is a fault and ends the program with a failure.
#include "RefBench.h"
#include "basedata/equipment/TDeptEquipData.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDate>

using namespace tarn;

namespace {

constexpr int ProcessesPerMachine = 5;
constexpr int WindowDays = 30;
long faults = 0;
std::unique_ptr<db::Connection> connection;

// Machine m (M1 ... M120) runs processes ((m - 1) * 5 + k) % 40 + 1, k = 0 ... 4: each process
// on 15 machines, machines 1 to 8 the benchmarks. The line with ID i of process p = (i * 7) % 40
// runs on one of those 15; it took 0 %, 10 % or 20 % more minutes than planned.
void PrepareCapacity(db::Connection& conn)
{
    const int machines = bench::RefCompany::RefMachines;
    const int processes = bench::RefCompany::RefProcesses;
    const int rows = machines * ProcessesPerMachine;
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM WIP_EQUIPMENT_Technics"));
    // The reference company has machines of its own (with the scheduler's calendars): this
    // measure's machines stand in their place, under the same keys.
    conn.exec(QStringLiteral("DELETE FROM WIP_EQUIPMENT"));
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State) "
                             "SELECT n, 1, 'M' || n, '设备' || n, 'INUSE' FROM s"),
              {machines});
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, UNIT_NAME, QUANTITY, "
                             "DEFAULT_TECH_EQUEIP, AllotNum) SELECT n, (n - 1) / %1 + 1, 'M' || ((n - 1) / %1 + 1), "
                             "'RP' || (1001 + (n - 1) % %2), '工序' || ((n - 1) % %2 + 1), 'SEC/PCS', 1, "
                             "CASE WHEN n <= %2 THEN 'Y' ELSE 'N' END, 100 FROM s")
                  .arg(ProcessesPerMachine)
                  .arg(processes),
              {rows});
    const QDate today = conn.scalar(QStringLiteral("SELECT ") + conn.dialect().dateOnly(conn.dialect().now())).toDate();
    const QDate day = today.isValid() ? today : QDate::currentDate();
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = 'M' || ((ID * 7) % %1 / %2 + 8 * (ID % 15) + 1), "
                             "DATE_PLAN_START = %3, TIME_NEED_IN_HOUR = 1 + ID % 5, QTY_PLAN = 100")
                  .arg(processes)
                  .arg(ProcessesPerMachine)
                  .arg(conn.dialect().addDays(QStringLiteral("?"), QStringLiteral("-(ID % 20)"))),
              {day.startOfDay()});
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET QTY_SEND_CHECK = 95, QtyChkErrSelf = 3, QtyChkErr = 2, actUsedMinite = "
                             "(SELECT a.TIME_NEED_IN_HOUR * 60 * (1 + 0.1 * (a.ID % 3)) FROM WIP_LINES a "
                             "WHERE a.ID = WIP_TECH_OPOR.WIP_LINE_ID)"));
    tx.commit();
}

db::Connection& Conn()
{
    if (!connection) {
        connection = bench::RefDatabase::Get().db().connect();
        PrepareCapacity(*connection);
    }
    return *connection;
}

// The coefficients the history gives, each from 1 (the benchmarks 1), compared with the table.
void Check(db::Connection& conn)
{
    const long wrong = conn.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics t LEFT JOIN (SELECT a.Equip_CODE, a.TechCODE, "
        "SUM(a.TIME_NEED_IN_HOUR) * 60 / SUM(a.QTY_PLAN) / (SUM(b.actUsedMinite) / "
        "SUM(b.QTY_SEND_CHECK + b.QtyChkErrSelf + b.QtyChkErr)) AS k FROM WIP_LINES a JOIN WIP_TECH_OPOR b "
        "ON b.WIP_LINE_ID = a.ID GROUP BY a.Equip_CODE, a.TechCODE) s ON s.Equip_CODE = t.Equip_CODE AND s.TechCODE = t.CODE "
        "WHERE ABS(t.QUANTITY - CASE WHEN t.DEFAULT_TECH_EQUEIP = 'Y' OR s.k IS NULL THEN 1 ELSE s.k END) > 0.0001"))
                           .toLongLong();
    if (wrong != 0) {
        std::fprintf(stderr, "%ld coefficients not as their history gives\n", wrong);
        ++faults;
    }
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Conn();
    const QDate from = QDate::currentDate().addDays(1 - WindowDays);
    long rows = 0;
    for (auto _ : state) {
        db::Query q = conn.query(QStringLiteral("SELECT a.Equip_CODE, a.TechCODE, a.TIME_NEED_IN_HOUR, a.QTY_PLAN, "
                                                "b.QTY_SEND_CHECK, b.QtyChkErrSelf, b.QtyChkErr, b.actUsedMinite "
                                                "FROM WIP_LINES a JOIN WIP_TECH_OPOR b ON b.WIP_LINE_ID = a.ID "
                                                "WHERE a.DATE_PLAN_START >= ? AND b.actUsedMinite > 0 AND a.TIME_NEED_IN_HOUR > 0"),
                                 {from.startOfDay()});
        double sum = 0;
        while (q.next()) {
            sum += q.value(2).toDouble() + q.value(7).toDouble();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void BM_CapacityRun(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Conn();
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    test::ScriptedOperator& op = s.op;
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetUserID(1);
    gp.SetLoginLogID(1);
    gp.SetSys1048(WindowDays);
    db::Connection& conn = dm.Data_01();
    basedata::TDeptEquipData data(dm);
    data.Open();
    long recomputed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conn.exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET QUANTITY = 1"));
        op.clear();
        state.ResumeTiming();
        recomputed = data.ComputeCapacity();
        state.PauseTiming();
        if (recomputed <= 0 || op.texts().size() != 1)
            ++faults;
        Check(conn);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(recomputed);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect}, {"BM_CapacityRun", BM_CapacityRun}},
         .summary =
             [](const bench::KeptReporter& reporter) {
                 const double run = reporter.figure("BM_CapacityRun", 1, "seconds");
                 const double plain = reporter.figure("BM_PlainSelect", 1, "seconds");
                 std::printf("capacity run over %d machine processes against a plain SELECT of the %.0f joined lines and "
                             "tickets (same database, same run):\n",
                             bench::RefCompany::RefMachines * ProcessesPerMachine,
                             reporter.figure("BM_PlainSelect", 1, "rows"));
                 if (run > 0 && plain > 0)
                     std::printf("  %.4f s against %.4f s, time ratio %.2f\n", run, plain, run / plain);
                 else
                     std::printf("  no figures\n");
                 std::printf("faults: %ld\n", faults);
                 return faults;
             },
         .cleanup = [] { connection.reset(); }});
}
