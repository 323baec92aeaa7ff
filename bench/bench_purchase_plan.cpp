// The purchase plan on the reference company (15,000 requirement lines of one run, the vendors
// and quotas of AddVendors, 6,000 purchase lines confirmed within 60 days):
//  - the generation (requirement lines, quotas and histories read, the split in memory, the
//    suggestions, taken-up marks and run stamp written in one transaction, rolled back after
//    each round) against a plain SELECT of the requirement and quota rows plus a bare INSERT of
//    the same suggestions;
//  - the reorder point over the 15,000 items and 20,000 locations (candidates read, one line
//    each written, rolled back) against a plain SELECT of the items and locations.
// Ratios in one run, on the database of TARN_TEST_DB. A wrong count is a fault.
#include "RefBench.h"
#include "RefCompanyPurchasePlan.h"
#include "RefCompanyVendors.h"
#include "planning/purchase/PlanGeneration.h"
#include "planning/purchase/PlanLines.h"
#include "platform/db/Transaction.h"
#include "shared/Tdm_MRP.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

struct Setup {
    bench::RefVendors vendors;
    bench::RefPurchasePlan plan;
};

// Fills the database once per process: the static initialiser runs on the first call, and later
// calls return the same figures and ignore conn. The benchmarks call it before they open a round's
// transaction, so rolling back a round leaves these rows in place.
const Setup& Prepared(db::Connection& conn)
{
    static const Setup setup = [&conn] {
        Setup s;
        s.vendors = bench::AddVendors(conn);
        s.plan = bench::AddPurchasePlan(conn);
        std::printf("vendors: %d, quotas: %d, requirement lines: %d, history lines: %d, ROP items: %d\n", s.vendors.vendors,
                    s.vendors.quotas, s.plan.lines, s.plan.historyLines, s.plan.ropItems);
        // The ratio labels in main speak of 15,000 lines, so a fixture of another size has to be
        // reported.
        if (s.plan.lines != 15000)
            bench::Fault("requirements", QStringLiteral("%1 lines, not 15000").arg(s.plan.lines));
        return s;
    }();
    return setup;
}

// Reads the run's lines, the quotas and both histories, then divides the lines in memory.
// BM_Generation repeats this inside the timing; BM_PlainGeneration calls it once beforehand, just
// to know which suggestions to insert.
PlanResult Split(db::Connection& conn, TdmUpdata& dm, int run)
{
    PlanInput in;
    // A fixed moment, the same as the stamp in BM_Generation, keeps the result from shifting with
    // the day the program runs.
    in.sessionNow = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    in.lines = PlanInput::LoadLines(conn, PlanKind::Purchase(), run, true);
    Tdm_MRP mrp(dm);
    // Both opens have to precede the take calls below, which draw on the data sets opened here.
    mrp.OpenItemAllot(conn);
    mrp.OpenPoHistory(conn);
    in.takeQuotas(mrp.qryItemAllot);
    in.takeHistory(mrp.qry_PO_before, mrp.qry_PO_VEN_bef);
    PlanPrompts keepAll;
    // Answers yes for each expired quota, so the split needs no operator and follows the same rule
    // in both benchmarks.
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
    // Done outside the loop, so the baseline pays for the reads and the inserts but not for the
    // split.
    const PlanResult result = Split(conn, session.dm, s.plan.run);
    for (auto _ : state) {
        db::Transaction round(conn);
        bench::ReadAll(conn, QStringLiteral("SELECT * FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = ?"), {s.plan.run});
        bench::ReadAll(conn, QStringLiteral("SELECT a.*, c.START_AUTO_LOT_NUMBER, c.MIN_PACK_NUMBER, c.CanUselevel "
                                            "FROM inv_items_allot a JOIN VENDOR_items c ON c.VENDOR_ID = a.VENDOR_ID "
                                            "AND c.INV_ITEM_ID = a.ITEM_ID"), {});
        // The keys restart at 1 in each round; by then the rollback has removed the rows of the
        // round before.
        int id = 0;
        for (const PlanSuggestion& sug : result.suggestions)
            conn.exec(QStringLiteral("INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID, INV_ITEM_ID, VENDOR_ID, ALLOT_QTY, "
                                     "CHANGE_TO_QTY, MRP_POR_ALLot) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {++id, s.plan.run, sug.itemId, sug.quota.vendorId, sug.allotQty, sug.allotQty, sug.share});
        // Undoing the round is kept out of the timing, here and in BM_Generation, so the ratio
        // compares the work up to the rollback.
        state.PauseTiming();
        round.rollback();
        state.ResumeTiming();
    }
    // Rounds times lines over the measured time: 10 rounds of 15,000 lines in 5 seconds give
    // 150,000 / 5 = 30,000 lines per second.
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
        // The rollback of this transaction also takes back the taken-up marks, so the next round
        // starts from the same requirement lines.
        db::Transaction round(conn);
        const PlanResult result = Split(conn, session.dm, s.plan.run);
        const PlanWritten w = WritePlan(conn, PlanKind::Purchase(), s.plan.run, result, stamp);
        // A round that wrote nothing would be quick and would lift the rate, so a conflict, no
        // line taken or no suggestion counts as a fault.
        if (w.conflict || w.taken == 0 || w.suggestions == 0)
            bench::Fault("generation", QStringLiteral("%1 taken, %2 suggestions").arg(w.taken).arg(w.suggestions));
        state.PauseTiming();
        round.rollback();
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(state.iterations()) * s.plan.lines, benchmark::Counter::kIsRate);
}

void BM_PlainRopSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    db::Connection& conn = session.dm.Data_01();
    // Called for its effect alone: the fixture must be in place whichever benchmark runs first.
    Prepared(conn);
    for (auto _ : state) {
        bench::ReadAll(conn, QStringLiteral("SELECT ID, CODE, NAME, ITEM_SOURCE_TYPE, MRP_MIN_STOCK_NUM FROM inv_items"), {});
        bench::ReadAll(conn, QStringLiteral("SELECT ITEM_ID, current_Number FROM inv_warehouse_LOCATION"), {});
    }
    // Locations are not counted, and BM_ReorderPoint uses the same constant, so the ratio reflects
    // time per round alone: 0.5 s against 2 s gives 30,000 against 7,500 items per second.
    state.counters["items_per_s"] = benchmark::Counter(double(state.iterations()) * 15000, benchmark::Counter::kIsRate);
}

void BM_ReorderPoint(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    db::Connection& conn = session.dm.Data_01();
    const Setup& s = Prepared(conn);
    RopHooks hooks;
    int key = 90000000, code = 0;
    // Returns 90000000 on every call and ignores its int argument, as key never moves. A later
    // round can use the same keys because the rollback has removed their rows.
    hooks.reserveKeys = [&key](db::Connection&, int) { return key; };
    // The codes run on across the rounds (ROP1, ROP2 and so on), since code is never set back.
    hooks.nextCode = [&code](db::Connection&) { return QStringLiteral("ROP%1").arg(++code); };
    for (auto _ : state) {
        db::Transaction round(conn);
        const int added = AddReorderPointLines(conn, PlanKind::Purchase(), s.plan.run, {1, QStringLiteral("bench"), {}},
                                               QDateTime(QDate(2024, 5, 20), QTime(9, 0)), hooks);
        if (added != s.plan.ropItems)
            bench::Fault("reorder point", QStringLiteral("%1 lines, not %2").arg(added).arg(s.plan.ropItems));
        state.PauseTiming();
        round.rollback();
        state.ResumeTiming();
    }
    state.counters["items_per_s"] = benchmark::Counter(double(state.iterations()) * 15000, benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // The summary refers to benchmarks and counters by these strings, so renaming one means
    // changing it in both places.
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainGeneration", BM_PlainGeneration},
                  {"BM_Generation", BM_Generation},
                  {"BM_PlainRopSelect", BM_PlainRopSelect},
                  {"BM_ReorderPoint", BM_ReorderPoint}},
         .summary = bench::RatioSummary("purchase plan against plain statements (same database, same run)",
                                        {{"generation, 15,000 requirement lines", "BM_Generation", "BM_PlainGeneration",
                                          "lines_per_s"},
                                         {"reorder point, 15,000 items, 20,000 locations", "BM_ReorderPoint",
                                          "BM_PlainRopSelect", "items_per_s"}})});
}
