// The count sheet by location on the reference company: StockCount::NewSheet over the
// warehouse holding the most open lots (its header and one line per lot, keys reserved as a
// block, one INSERT ... SELECT in one transaction), the sheet deleted again after each round,
// against a bare INSERT ... SELECT of the same rows rolled back, in the same run. Every sheet
// must hold exactly the warehouse's open lots on stocked locations; a sheet short of them or a
// sheet that failed ends the program with a failure.
#include "RefBench.h"
#include "inventory/counts/StockCount.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

QString countWarehouse;
long countLots = 0;
std::mutex countMutex;

// The open lots of stocked locations of the warehouse, as the sheet selects them.
const char* const CountedLots =
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND "
    "m.Transaction_type = 'I' JOIN inv_warehouse_LOCATION l ON l.CODE = d.WAREHOUSE_AREA_LOCATION_CODE AND "
    "COALESCE(l.current_Number, 0) <> 0 JOIN inv_warehouse w ON w.ID = l.WH_ID WHERE d.Qty_LotCanUse > 0 AND w.CODE = ?";

void PrepareCount()
{
    std::lock_guard lock(countMutex);
    if (!countWarehouse.isEmpty())
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    countWarehouse = conn->scalar(QStringLiteral("SELECT w.CODE ") + QString::fromLatin1(CountedLots).replace(
                                                                           QStringLiteral(" AND w.CODE = ?"), QString())
                                  + QStringLiteral(" GROUP BY w.CODE ORDER BY COUNT(*) DESC, w.CODE"))
                         .toString()
                         .trimmed();
    countLots = conn->scalar(QStringLiteral("SELECT COUNT(*) ") + QString::fromLatin1(CountedLots), {countWarehouse}).toLongLong();
}

void BM_CountSheet(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareCount();
    bench::RefSession s;
    s.dm.LoadSysParams();
    s.dm.GlobalParams().SetUserID(1);
    inventory::StockCount count(s.dm);
    db::Connection& c = s.dm.Data_01();
    for (auto _ : state) {
        state.PauseTiming();
        s.op.clear();
        s.op.answerConfirm(true); // the whole warehouse
        state.ResumeTiming();
        const int sheet = count.NewSheet(countWarehouse, QString());
        state.PauseTiming();
        const long lines = sheet > 0 ? c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_CheckDetail_new WHERE MAIN_ID = ?"),
                                                {sheet}).toLongLong()
                                     : -1;
        bench::Check(lines == countLots, "count sheet",
                     QStringLiteral("%1 lines for %2 open lots").arg(lines).arg(countLots));
        if (sheet > 0)
            count.DeleteSheet(sheet);
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(countLots), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BareInsertSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareCount();
    auto conn = bench::RefDatabase::Get().db().connect();
    for (auto _ : state) {
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("INSERT INTO inv_CheckDetail_new (id, MAIN_ID, WAREHOUSE_AREA_LOCATION_CODE, ITEM_ID, inLineid, "
                                  "locLotCode, Location_QUANTITY, Location_Check_QUANTITY) SELECT -d.id, -1, l.CODE, d.ITEM_ID, d.id, "
                                  "d.locLotCode, d.Qty_LotCanUse, d.Qty_LotCanUse ")
                       + QString::fromLatin1(CountedLots),
                   {countWarehouse});
        tx.rollback();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(countLots), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareInsertSelect", BM_BareInsertSelect}, {"BM_CountSheet", BM_CountSheet}},
                                 .threads = {1},
                                 .summary = bench::RatioSummary("a count sheet over the open lots of a warehouse against a bare "
                                                                "INSERT ... SELECT of the same rows",
                                                                {{"count sheet", "BM_CountSheet", "BM_BareInsertSelect", "lines_per_s"}})});
}
