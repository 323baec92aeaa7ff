// The subcontract plan on the reference company (1,200 subcontract requirement lines of one run
// over the subcontracted items and their vendors' quotas):
//  - the generation (lines, quotas and the subcontract history read, the split in memory, the
//    suggestions, taken-up marks and run stamp written in one transaction, rolled back after
//    each round) against a plain SELECT of the requirement and quota rows plus a bare INSERT of
//    the same suggestions;
//  - the outstanding subcontract need per item and sales-order line that the conversion reads
//    with sales-order planning (3,000 sales-order lines with their planned sub-items, 15,000
//    component rows, 150,000 lots, 9,000 supply rows) against a plain SELECT of the same rows.
// Ratios in one run, on the database of TARN_TEST_DB. A wrong count is a fault.
#include "RefBench.h"
#include "RefCompanySubcontract.h"
#include "RefCompanyVendors.h"
#include "planning/purchase/PlanGeneration.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Transaction.h"
#include "shared/Tdm_MRP.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

// What the one-time fill leaves for the benchmarks: the run number, the row counts that turn
// rounds into lines per second, and the size of the need result that later rounds are held
// against.
struct Setup {
    bench::RefVendors vendors;
    bench::RefSubcontractPlan plan;
    int needRows = 0;
};

// Fills the database on the first call and hands every later caller the same Setup, so all four
// benchmarks work on one set of rows. The connection is used only during that first call; the
// returned reference stays valid until the program ends.
const Setup& Prepared(db::Connection& conn)
{
    // The static is initialised by calling the lambda in place. The language runs this once, even
    // when several threads arrive together, so the vendors and the plan are not added twice.
    static const Setup setup = [&conn] {
        Setup s;
        s.vendors = bench::AddVendors(conn);
        s.plan = bench::AddSubcontractPlan(conn);
        std::printf("subcontracted items: %d, requirement lines: %d, sales-order lines: %d with %d sub-items, "
                    "component rows: %d, lots: %d, supply rows: %d\n",
                    s.plan.items, s.plan.lines, s.plan.demandLines, s.plan.subItems, s.plan.componentRows, s.plan.lots,
                    s.plan.supplyRows);
        // The labels in main state 1,200 requirement lines, so another count would print a ratio
        // under the wrong description.
        if (s.plan.lines != 1200)
            bench::Fault("requirements", QStringLiteral("%1 lines, not 1200").arg(s.plan.lines));
        if (s.plan.componentRows != 15000 || s.plan.supplyRows != 9000 || s.plan.demandLines == 0)
            bench::Fault("need rows", QStringLiteral("%1 component rows, %2 supply rows")
                                          .arg(s.plan.componentRows)
                                          .arg(s.plan.supplyRows));
        // The first result sets the expected row count for BM_NeedQuery. Zero is a fault because
        // the later comparison would then hold with nothing summed at all.
        s.needRows = int(Tdm_APS::qrySolWipNdQty(conn, QStringLiteral("SC")).size());
        if (s.needRows == 0)
            bench::Fault("need rows", QStringLiteral("no outstanding need"));
        return s;
    }();
    return setup;
}

// Loads the run's requirement lines, the quotas and the history over the given connection and
// returns the split without storing it; WritePlan does the storing. BM_Generation calls it in
// every round, BM_PlainGeneration once before its loop.
PlanResult Split(db::Connection& conn, TdmUpdata& dm, int run)
{
    PlanInput in;
    // A fixed moment, the same as the stamp in BM_Generation, keeps the split independent of the
    // day on which the benchmark runs.
    in.sessionNow = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    in.plainSizing = true;
    in.lines = PlanInput::LoadLines(conn, PlanKind::Subcontract(), run, true);
    Tdm_MRP mrp(dm);
    // Both opens come before takeQuotas and takeHistory, which are handed the datasets of mrp.
    mrp.OpenItemAllot(conn);
    mrp.OpenScHistory(conn);
    in.takeQuotas(mrp.qryItemAllot);
    in.takeHistory(mrp.qry_sc_before, mrp.qry_sc_ven_bef);
    PlanPrompts keepAll;
    // Answers yes for each expired quota, so the split needs no operator.
    keepAll.keepExpired = [](const PlanLine&, const PlanQuota&) { return true; };
    return SplitAmongVendors(in, keepAll);
}

void BM_PlainGeneration(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    db::Connection& conn = session.dm.Data_01();
    const Setup& s = Prepared(conn);
    // Split outside the loop: the timed part holds only the reads and inserts, while the rows
    // inserted are still those a real generation suggests.
    const PlanResult result = Split(conn, session.dm, s.plan.run);
    for (auto _ : state) {
        db::Transaction round(conn);
        bench::ReadAll(conn, QStringLiteral("SELECT * FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = ?"), {s.plan.run});
        bench::ReadAll(conn, QStringLiteral("SELECT a.*, c.START_AUTO_LOT_NUMBER FROM inv_items_allot a JOIN VENDOR_items c "
                                            "ON c.VENDOR_ID = a.VENDOR_ID AND c.INV_ITEM_ID = a.ITEM_ID"), {});
        // Numbering restarts at 1 in each round. That works because the rollback below has removed
        // the rows that carried the same numbers in the round before.
        int id = 0;
        for (const PlanSuggestion& sug : result.suggestions)
            conn.exec(QStringLiteral("INSERT INTO SC_Requisition_ALL (ID, MRP_MAIN_ID, INV_ITEM_ID, VENDOR_ID, ALLOT_QTY, "
                                     "CHANGE_TO_QTY) VALUES (?, ?, ?, ?, ?, ?)"),
                      {++id, s.plan.run, sug.itemId, sug.quota.vendorId, sug.allotQty, sug.allotQty});
        // The rollback is only housekeeping between rounds, so it is kept out of the time here and
        // in BM_Generation alike. Neither side commits, so the ratio contains no commit cost.
        state.PauseTiming();
        round.rollback();
        state.ResumeTiming();
    }
    // Counts requirement lines, not suggestions: 10 rounds of 1,200 lines give 12,000, which
    // kIsRate divides by the measured time.
    state.counters["lines_per_s"] = benchmark::Counter(double(state.iterations()) * s.plan.lines, benchmark::Counter::kIsRate);
}

void BM_Generation(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    db::Connection& conn = session.dm.Data_01();
    const Setup& s = Prepared(conn);
    PlanSession stamp;
    stamp.sessionNow = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    stamp.userName = QStringLiteral("bench");
    for (auto _ : state) {
        // Opened before the split, so that reading and writing belong to one transaction and the
        // rollback returns the requirement lines to their state before the round.
        db::Transaction round(conn);
        const PlanResult result = Split(conn, session.dm, s.plan.run);
        const PlanWritten w = WritePlan(conn, PlanKind::Subcontract(), s.plan.run, result, stamp);
        // Each round must take up every line of the run. Marks surviving from an earlier round
        // would show here as a smaller count, and the rate would otherwise be credited with lines
        // that were not processed.
        if (w.conflict || w.taken != s.plan.lines || w.suggestions == 0)
            bench::Fault("generation", QStringLiteral("%1 taken, %2 suggestions").arg(w.taken).arg(w.suggestions));
        state.PauseTiming();
        round.rollback();
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(state.iterations()) * s.plan.lines, benchmark::Counter::kIsRate);
}

// The rows the need is summed over, read as they are.
void BM_PlainNeedRows(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    db::Connection& conn = session.dm.Data_01();
    const Setup& s = Prepared(conn);
    long rows = 0;
    for (auto _ : state) {
        rows += bench::ReadAll(conn, QStringLiteral("SELECT soLid, Itemid, PlanQty FROM OM_So_Lines_SubItemAll"), {});
        rows += bench::ReadAll(conn, QStringLiteral("SELECT SoLineID, INV_ITEM_ID, QTY_ALLOTED, backQty, QTY_NdBack "
                                                    "FROM WIP_SubItems_ALL WHERE QTY_ALLOTED > 0"), {});
        rows += bench::ReadAll(conn, QStringLiteral("SELECT d.SoLineID, d.ITEM_ID, d.Qty_LotCanUse FROM "
                                                    "inv_material_transactions_Detail d WHERE d.SoLineID > 0"), {});
        rows += bench::ReadAll(conn, QStringLiteral("SELECT SoLineID, INV_ITEM_ID, QUANTITY, QTY_RECEIVED FROM INV_ITEMS_SUPPLY "
                                                    "WHERE SoLineID > 0"), {});
        rows += bench::ReadAll(conn, QStringLiteral("SELECT DEMAND_SOURCE_LINE_id FROM INV_ITEMS_DEMAND"), {});
    }
    // The rate is per sales-order line although many more rows are read, because BM_NeedQuery
    // reports in the same unit and the two are divided by each other.
    state.counters["lines_per_s"] =
        benchmark::Counter(double(state.iterations()) * s.plan.demandLines, benchmark::Counter::kIsRate);
    // Average rows read per round; the lower bound of 1 avoids a division by zero when no round
    // ran.
    state.counters["rows"] = double(rows) / double(std::max<int64_t>(state.iterations(), 1));
}

// Times the same call that gave needRows in Prepared. It writes nothing, so it needs no
// transaction or rollback between rounds.
void BM_NeedQuery(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    db::Connection& conn = session.dm.Data_01();
    const Setup& s = Prepared(conn);
    for (auto _ : state) {
        const auto rows = Tdm_APS::qrySolWipNdQty(conn, QStringLiteral("SC"));
        // Compares the number of rows only; a changed quantity in an unchanged number of rows
        // would not be noticed.
        if (int(rows.size()) != s.needRows)
            bench::Fault("need", QStringLiteral("%1 rows, not %2").arg(rows.size()).arg(s.needRows));
    }
    state.counters["lines_per_s"] =
        benchmark::Counter(double(state.iterations()) * s.plan.demandLines, benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // Each summary entry names a label, the measured run, its plain counterpart and the counter to
    // compare. The names must match those registered in runs, and both benchmarks of a pair must
    // set that counter.
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainGeneration", BM_PlainGeneration},
                  {"BM_Generation", BM_Generation},
                  {"BM_PlainNeedRows", BM_PlainNeedRows},
                  {"BM_NeedQuery", BM_NeedQuery}},
         .summary = bench::RatioSummary("subcontract plan against plain statements (same database, same run)",
                                        {{"generation, 1,200 subcontract requirement lines", "BM_Generation",
                                          "BM_PlainGeneration", "lines_per_s"},
                                         {"outstanding need, 3,000 sales-order lines", "BM_NeedQuery", "BM_PlainNeedRows",
                                          "lines_per_s"}})});
}
