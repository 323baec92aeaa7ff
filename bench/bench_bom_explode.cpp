// The product BOM explosions on every product of the reference company (2,500 made items, about
// 8 components each, 7 levels, sub-assemblies shared by many parents): ExplodeBomForSo per
// product, and EnsureSoSubItems for one sales-order line per product (its rows rolled back after
// each product), against a plain SELECT of the same component rows (one statement per node of
// the structure), in the same run on the same database. Each reports rows per second. An
// explosion that reports a cycle, or a line left without rows, is a fault and ends the program
// with a failure.
#include "BomBench.h"
#include "RefBench.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <vector>

using namespace tarn;

namespace {

using bench::Fault;
using Product = bench::BomProduct;

const QString NodeRows = QStringLiteral("SELECT b.ID, b.INV_ITEM_ID, b.COMPONENT_QUANTITY, b.PLANNING_FACTOR, "
                                        "b.COMPONENT_YIELD_FACTOR, b.PRODUCT_QTY, b.QUANTITY_RELATED, i.BOM_ID, "
                                        "i.ITEM_SOURCE_TYPE, i.LOW_LEVEL_CODE FROM BOM_BILL_OF_MATERIALS_PDT b "
                                        "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.Ptype = 1 AND b.PARENT = ? "
                                        "ORDER BY b.ID");

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const auto& products = bench::BomProducts(*conn);
    long done = 0, rows = 0;
    for (auto _ : state) {
        for (int node : products.at(size_t(done) % products.size()).nodes) {
            db::Query q = conn->query(NodeRows, {node});
            while (q.next()) {
                benchmark::DoNotOptimize(q.value(9));
                ++rows;
            }
        }
        ++done;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_ExplodeBomForSo(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    const auto& products = bench::BomProducts(dm.Data_01());
    long done = 0, rows = 0;
    for (auto _ : state) {
        const Product& p = products.at(size_t(done) % products.size());
        db::DataSet cdssubItem;
        TdmUpdata::SetupSubItemDataSet(cdssubItem);
        QString list;
        try {
            dm.ExplodeBomForSo(p.item, p.node, cdssubItem, list);
        } catch (const TdmUpdata::BomCycleError& e) {
            Fault("cycle", QString::fromStdString(e.what()));
        }
        rows += cdssubItem.rowCount();
        ++done;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_EnsureSoSubItems(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    db::Connection& conn = dm.Data_01();
    const auto& products = bench::BomProducts(conn);
    long done = 0, rows = 0;
    for (auto _ : state) {
        const Product& p = products.at(size_t(done) % products.size());
        const int line = 5000000 + int(done % long(products.size()));
        db::Transaction tx(conn); // rolled back: every product starts from a line without rows
        if (!dm.EnsureSoSubItems(line, p.item, 10))
            Fault("insert", QStringLiteral("line %1 of product node %2").arg(line).arg(p.node));
        const int n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll WHERE soLid = ?"), {line}).toInt();
        if (n == 0)
            Fault("rows", QStringLiteral("line %1 of product node %2 has no rows").arg(line).arg(p.node));
        rows += n;
        tx.rollback();
        ++done;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect},
                  {"BM_ExplodeBomForSo", BM_ExplodeBomForSo},
                  {"BM_EnsureSoSubItems", BM_EnsureSoSubItems}},
         .minTime = 2.0,
         .summary = bench::RatioSummary(
             "product BOM explosions against a plain SELECT of the same component rows (same database, "
             "same run)",
             {{"ExplodeBomForSo", "BM_ExplodeBomForSo", "BM_PlainSelect", "rows_per_s"},
              {"EnsureSoSubItems", "BM_EnsureSoSubItems", "BM_PlainSelect", "rows_per_s"}})});
}
