// The low-level codes of the reference company's product BOMs (2,500 made items, about 8
// components each, 7 levels): the rebuild "刷新所有节点_关联分解信息" over every active product
// against a plain SELECT of all component rows with their items, in the same run on the same
// database, both as items per second; and one enable of the product with the most nodes. Each
// run is rolled back, so every iteration starts from the same codes. A rebuild that fails or
// meets a recursion, or an enable that is refused, is a fault and ends the program with a failure.
#include "BomBench.h"
#include "RefBench.h"
#include "basedata/boms/TPdtBomCommands.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

using namespace tarn;

namespace {

using bench::Fault;

int ItemCount(db::Connection& conn)
{
    static const int n = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT INV_ITEM_ID) FROM BOM_BILL_OF_MATERIALS_PDT")).toInt();
    return n;
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const int items = ItemCount(*conn);
    long runs = 0;
    for (auto _ : state) {
        db::Query q = conn->query(QStringLiteral("SELECT a.PARENT, a.INV_ITEM_ID, b.BOM_ID, b.ITEM_SOURCE_TYPE, b.LOW_LEVEL_CODE "
                                                 "FROM BOM_BILL_OF_MATERIALS_PDT a, inv_items b WHERE b.ID = a.INV_ITEM_ID"));
        while (q.next())
            benchmark::DoNotOptimize(q.value(4));
        ++runs;
    }
    state.counters["items_per_s"] = benchmark::Counter(double(items) * double(runs), benchmark::Counter::kIsRate);
}

void BM_Rebuild(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    basedata::TPdtBomCommands commands(dm);
    const int items = ItemCount(dm.Data_01());
    long runs = 0;
    for (auto _ : state) {
        db::Transaction tx(dm.Data_01());
        if (commands.RebuildLowLevelCodes() < 0)
            Fault("rebuild", s.op.texts().join(QLatin1Char('|')));
        if (!commands.Cycles().isEmpty())
            Fault("cycle", commands.Cycles().first());
        tx.rollback();
        ++runs;
    }
    state.counters["items_per_s"] = benchmark::Counter(double(items) * double(runs), benchmark::Counter::kIsRate);
}

void BM_EnableDeepest(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    basedata::TPdtBomCommands commands(dm);
    const auto& products = bench::BomProducts(dm.Data_01());
    if (products.empty()) {
        Fault("products", QStringLiteral("no product BOM"));
        return;
    }
    const auto deepest = std::max_element(products.begin(), products.end(),
                                          [](const auto& a, const auto& b) { return a.nodes.size() < b.nodes.size(); });
    for (auto _ : state) {
        db::Transaction tx(dm.Data_01());
        if (!commands.EnableSubtree(deepest->node))
            Fault("enable", s.op.texts().join(QLatin1Char('|')));
        tx.rollback();
    }
    state.counters["nodes"] = double(deepest->nodes.size());
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect}, {"BM_Rebuild", BM_Rebuild}, {"BM_EnableDeepest", BM_EnableDeepest}},
         .minTime = 2.0,
         .summary = bench::RatioSummary(
             "low-level code rebuild against a plain SELECT of all component rows (same database, same "
             "run)",
             {{"Rebuild", "BM_Rebuild", "BM_PlainSelect", "items_per_s"}})});
}
