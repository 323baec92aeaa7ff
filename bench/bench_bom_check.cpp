// The cycle check of the product BOM (TBomRules::CheckBomRecursion) on every product of the
// reference company (2,500 made items, about 8 components each, 7 levels, sub-assemblies shared
// by many parents), against a plain SELECT of the same component rows (the check's statement run
// once per node of the structure), in the same run on the same database. Both report the component rows
// they read per second. The check must find no cycle and read exactly the rows of the plain
// query; anything else is a fault and ends the program with a failure.
#include "BomBench.h"
#include "RefBench.h"
#include "basedata/boms/TBomRules.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QSet>
#include <vector>

using namespace tarn;

namespace {

using bench::Fault;
using Product = bench::BomProduct;

// The component rows of one node with their items: the statement the check runs per node.
const QString NodeRows = QStringLiteral("SELECT b.ID, i.BOM_ID, i.ITEM_SOURCE_TYPE, i.CODE FROM BOM_BILL_OF_MATERIALS_PDT b "
                                        "JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.Ptype = 1 AND b.PARENT = ? "
                                        "ORDER BY b.ID");

// The same rows by a plain SELECT per node of the structure.
int PlainRows(db::Connection& conn, const Product& p)
{
    int n = 0;
    for (int node : p.nodes) {
        db::Query q = conn.query(NodeRows, {node});
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(3));
            ++n;
        }
    }
    return n;
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const auto& products = bench::BomProducts(*conn);
    long done = 0, rows = 0;
    for (auto _ : state) {
        rows += PlainRows(*conn, products.at(size_t(done) % products.size()));
        ++done;
    }
    state.counters["products_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["nodes_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_CheckBomRecursion(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    basedata::TBomRules rules(dm);
    const auto& products = bench::BomProducts(dm.Data_01());
    long done = 0, rows = 0;
    for (auto _ : state) {
        const Product& p = products.at(size_t(done) % products.size());
        dm.GlobalParams().SetBomEditFlag(false);
        QStringList path{p.code};
        if (!rules.CheckBomRecursion(p.node, path) || dm.GlobalParams().GetBomEditFlag())
            Fault("cycle", QStringLiteral("product node %1: %2").arg(p.node).arg(s.op.lastText()));
        rows += rules.NodesRead();
        ++done;
    }
    // Every product once more, outside the timing: the check reads exactly the plain query's rows.
    static bool verified = false;
    if (!verified && done >= long(products.size())) {
        verified = true;
        for (const Product& p : products) {
            QStringList path{p.code};
            rules.CheckBomRecursion(p.node, path);
            const int plain = PlainRows(dm.Data_01(), p);
            if (rules.NodesRead() != plain)
                Fault("rows", QStringLiteral("product node %1: %2 rows read, %3 in the structure").arg(p.node)
                                  .arg(rules.NodesRead()).arg(plain));
        }
    }
    state.counters["products_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["nodes_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect}, {"BM_CheckBomRecursion", BM_CheckBomRecursion}},
         .minTime = 2.0,
         .summary = bench::RatioSummary(
             "product BOM cycle check against a plain SELECT of the same component rows (same database, "
             "same run)",
             {{"cycle check", "BM_CheckBomRecursion", "BM_PlainSelect", "nodes_per_s"}})});
}
