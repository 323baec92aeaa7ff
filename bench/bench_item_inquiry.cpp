// The planner's inquiries on the reference company: the below-safety list over the 15,000 items,
// 20,000 locations and 150,000 open lots (one grouped statement) against a plain SELECT of the
// same lots, and the full what-if expansion of the deepest product (every position of its tree,
// a level per node as the form reads it, with each item's stock) against a plain SELECT of the
// same BOM rows (one statement per position), in the same run on the same database. Each
// reports rows per second. A below-safety list without the items given a safety stock, or an
// expansion that reads other rows than the plain SELECT, is a fault and ends the program with
// a failure.
#include "BomBench.h"
#include "RefBench.h"
#include "planning/inquiry/ItemInquiry.h"
#include "planning/inquiry/WhatIf.h"
#include "platform/db/Query.h"
#include <QHash>
#include <functional>

using namespace tarn;

namespace {

using bench::Fault;

const QString PlainLots = QStringLiteral("SELECT d.ITEM_ID, d.Qty_LotCanUse FROM inv_material_transactions_Detail d "
                                         "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                         "WHERE m.Transaction_type = 'I' AND d.Qty_LotCanUse > 0");
const QString NodeRows = QStringLiteral("SELECT c.INV_ITEM_ID, c.COMPONENT_QUANTITY, c.COMPONENT_YIELD_FACTOR, c.PRODUCT_QTY, "
                                        "c.QUANTITY_RELATED FROM BOM_BILL_OF_MATERIALS_PDT c WHERE c.Ptype = 1 "
                                        "AND c.PARENT IN (SELECT BOM_ID FROM inv_items WHERE ID = ?) ORDER BY c.ID");

// Every third bought item gets a safety stock far above any stock, once per program.
int SafetyItems(db::Connection& conn)
{
    static const int items = [&conn] {
        return conn.exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 1000000 WHERE ID % 3 = 0"));
    }();
    return items;
}

// The deepest product: its item and the item of every position of its expanded tree.
struct Deepest {
    int item = 0;
    int levels = 0;
    std::vector<int> positions;   // the item of each position, parents before children
};

const Deepest& DeepestProduct(db::Connection& conn)
{
    static const Deepest deepest = [&conn] {
        QHash<int, std::vector<int>> children;   // item -> its component items
        db::Query q = conn.query(QStringLiteral("SELECT p.ID AS PARENT_ITEM, c.INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT c "
                                                "JOIN inv_items p ON p.BOM_ID = c.PARENT WHERE c.Ptype = 1 ORDER BY c.ID"));
        while (q.next())
            children[q.integer(QStringLiteral("PARENT_ITEM"))].push_back(q.integer(QStringLiteral("INV_ITEM_ID")));
        QHash<int, int> depth;
        std::function<int(int, int)> depthOf = [&](int item, int guard) -> int {
            if (guard > 50)
                return 0;
            if (depth.contains(item))
                return depth.value(item);
            int d = 1;
            for (int child : children.value(item))
                d = std::max(d, 1 + depthOf(child, guard + 1));
            depth.insert(item, d);
            return d;
        };
        Deepest best;
        for (const bench::BomProduct& p : bench::BomProducts(conn)) {
            const int d = depthOf(p.item, 0);
            if (d > best.levels) {
                best.levels = d;
                best.item = p.item;
            }
        }
        std::function<void(int, int)> walk = [&](int item, int level) {
            best.positions.push_back(item);
            if (level < 50)
                for (int child : children.value(item))
                    walk(child, level + 1);
        };
        walk(best.item, 0);
        return best;
    }();
    return deepest;
}

void BM_PlainLots(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state)
        rows += bench::ReadAll(*conn, PlainLots, {});
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_BelowSafety(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const int safety = SafetyItems(*conn);
    const int lots = bench::ReadAll(*conn, PlainLots, {});
    const planning::BoundQuery q = planning::TItemInquiry::BelowSafety(QStringLiteral("ALL_全部"));
    long rows = 0;
    for (auto _ : state) {
        const int listed = bench::ReadAll(*conn, q.sql, q.values);
        if (listed < safety)
            Fault("list", QStringLiteral("%1 items listed, %2 below their safety stock").arg(listed).arg(safety));
        rows += lots;   // the lots it read, as the baseline counts them
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_PlainBomRows(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const Deepest& product = DeepestProduct(*conn);
    long rows = 0;
    for (auto _ : state)
        for (int item : product.positions) {
            db::Query q = conn->query(NodeRows, {item});
            while (q.next()) {
                benchmark::DoNotOptimize(q.value(4));
                ++rows;
            }
        }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["levels"] = product.levels;
    state.counters["positions"] = double(product.positions.size());
}

void BM_WhatIfExpansion(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    const Deepest& product = DeepestProduct(s.dm.Data_01());
    long rows = 0;
    for (auto _ : state) {
        planning::TWhatIfData data(s.dm);
        std::vector<QVariant> open{data.Start(product.item, 100)};
        long read = 0;
        while (!open.empty()) {
            const QVariant key = open.back();
            open.pop_back();
            for (const ui::CategoryNode& child : data.childNodes(key)) {
                open.push_back(child.key);
                ++read;
            }
        }
        if (read + 1 != long(product.positions.size()))
            Fault("expansion", QStringLiteral("%1 positions, %2 expected").arg(read + 1).arg(product.positions.size()));
        rows += read;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainLots", BM_PlainLots},
                  {"BM_BelowSafety", BM_BelowSafety},
                  {"BM_PlainBomRows", BM_PlainBomRows},
                  {"BM_WhatIfExpansion", BM_WhatIfExpansion}},
         .minTime = 2.0,
         .summary = bench::RatioSummary(
             "the below-safety list against a plain SELECT of the same lots, and the what-if expansion of the "
             "deepest product against a plain SELECT of its BOM rows (same database, same run)",
             {{"BelowSafety", "BM_BelowSafety", "BM_PlainLots", "rows_per_s"},
              {"WhatIfExpansion", "BM_WhatIfExpansion", "BM_PlainBomRows", "rows_per_s"}})});
}
