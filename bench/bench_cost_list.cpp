// The cost and quote list of the engineering BOM (TBomOutputs::WriteCostSheet) for the products
// of the reference company, 7 levels deep, each given an engineering node without children so
// that the list walks its product BOM, against writing the same cells with WorkbookWriter alone
// (the lines computed once, outside the timing), in the same run on the same database. Both
// write a workbook per product and report the lines per second. A product whose list is empty,
// or a workbook that cannot be written, is a fault and ends the program with a failure.
#include "RefBench.h"
#include "basedata/boms/TBomCostData.h"
#include "basedata/boms/TBomOutputs.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"
#include <QTemporaryDir>
#include <vector>

using namespace tarn;

namespace {

using bench::Fault;

// The first 20 products: the engineering node of each (made outside the timing) and its lines.
struct CostProduct {
    qint64 node = 0;
    std::vector<basedata::TBomCostData::CostLine> lines;
};

const std::vector<CostProduct>& Products(TdmUpdata& dm)
{
    static const std::vector<CostProduct> products = [&dm] {
        db::Connection& conn = dm.Data_01();
        std::vector<CostProduct> out;
        qint64 next = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM BOM_BILL_OF_MATERIALS")).toLongLong();
        basedata::TBomCostData cost(dm);
        int deepest = 0;
        std::vector<std::pair<int, QString>> items;
        {
            db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_ID, INV_ITEM_CODE FROM BOM_BILL_OF_MATERIALS_PDT "
                                                    "WHERE Ptype = 0 ORDER BY ID LIMIT 20"));
            while (q.next())
                items.emplace_back(q.integer(QStringLiteral("INV_ITEM_ID")), q.text(QStringLiteral("INV_ITEM_CODE")));
        }
        for (const auto& [item, code] : items) {
            conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID, INV_ITEM_CODE, "
                                     "COMPONENT_QUANTITY, PLANNING_FACTOR, PRODUCT_QTY) VALUES (?, 0, ?, ?, 1, 1, 1)"),
                      {++next, item, code});
            CostProduct c{next, cost.CostLines(next)};
            if (c.lines.size() < 2) {
                Fault("empty", QStringLiteral("product %1: no lines").arg(code));
                continue;
            }
            for (const auto& line : c.lines)
                deepest = std::max(deepest, line.level);
            out.push_back(std::move(c));
        }
        std::printf("cost lists of %zu products, %d levels below the product at the deepest\n", out.size(), deepest);
        return out;
    }();
    return products;
}

struct Session : bench::RefSession {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("cost.xlsx")); }
};

// Writes a workbook per product in turn with `write` (the last row it wrote), counting lines.
template <class Write>
void WriteBooks(benchmark::State& state, Write write)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Session s;
    const auto& products = Products(s.dm);
    if (products.empty())
        return;
    basedata::TBomOutputs outputs(s.dm);
    long done = 0, lines = 0;
    for (auto _ : state) {
        const CostProduct& p = products.at(size_t(done) % products.size());
        sheet::WorkbookWriter book;
        book.open(s.path());
        book.addSheet();
        const int last = write(outputs, book, p);
        if (!book.close())
            Fault("write", book.errorString());
        if (last != int(p.lines.size()) + 2)
            Fault("lines", QStringLiteral("node %1: last row %2 for %3 lines").arg(p.node).arg(last).arg(p.lines.size()));
        lines += long(p.lines.size());
        ++done;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_WriterAlone(benchmark::State& state)
{
    WriteBooks(state, [](basedata::TBomOutputs& outputs, sheet::WorkbookWriter& book, const CostProduct& p) {
        book.mergeCells(0, 0, 0, 6, QStringLiteral("工程BOM成本清单(PO件采购成本，WIP及SC为加工成本)"), true);
        book.writeTitleRow(1, {QStringLiteral("子件层次")});
        return outputs.WriteCostLines(book, p.lines, 2);
    });
}

void BM_WriteCostSheet(benchmark::State& state)
{
    WriteBooks(state, [](basedata::TBomOutputs& outputs, sheet::WorkbookWriter& book, const CostProduct& p) {
        return outputs.WriteCostSheet(book, p.node);
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_WriterAlone", BM_WriterAlone}, {"BM_WriteCostSheet", BM_WriteCostSheet}},
         .minTime = 2.0,
         .summary = bench::RatioSummary(
             "engineering BOM cost list against writing the same cells with WorkbookWriter alone (same "
             "run)",
             {{"cost list", "BM_WriteCostSheet", "BM_WriterAlone", "lines_per_s"}})});
}
