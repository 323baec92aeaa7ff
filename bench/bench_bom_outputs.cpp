// The outputs of the product BOM for the reference company's product with the most nodes (its
// structure 7 levels deep): the multi-level list and the cost list written to a workbook
// (TPdtBomOutputs, the structure read once per output), against a plain SELECT of the same BOM
// rows plus a bare WorkbookWriter dump of the same cells (computed once, outside the timing); and
// its copy into the engineering BOM (TPdtBomOutputs::CopyToEngineering, keys reserved, one
// transaction), against a bare INSERT of the same rows. The copies are deleted after each round
// (untimed). Each reports rows per second; a list without lines, a workbook that cannot be
// written or a copy that is refused or writes other rows than the product holds is a fault and
// ends the program with a failure.
#include "BomBench.h"
#include "basedata/boms/TPdtBomOutputs.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QTemporaryDir>
#include <algorithm>

using namespace tarn;

namespace {

using bench::Fault;
using basedata::TBomOutputs;
using basedata::TPdtBomOutputs;
using CostLine = basedata::TBomCostData::CostLine;

// The product with the most nodes, its outputs as data and the rows its copy writes.
struct Deepest {
    // Stays 0 when the company has no products; WriteBooks and Copies test for that and return
    // before any round is timed.
    int node = 0;
    QString code;
    std::vector<TBomOutputs::ListBlock> blocks;
    std::vector<CostLine> costLines;
    long listLines = 0;
    // Structure rows plus their operation rows, the figure Copies holds every round's written rows
    // against.
    long copyRows = 0;
    int levels = 0;
};

// The product structure the copy takes (bind: the product node).
const QString CopyTree = QStringLiteral(
    "WITH RECURSIVE s(id) AS (SELECT ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"
    " UNION SELECT b.ID FROM BOM_BILL_OF_MATERIALS_PDT b JOIN s ON b.PARENT = s.id WHERE b.Ptype = 1)");

// Each benchmark call makes its own session, whose temporary directory is removed with the
// session, so no workbook outlives its benchmark.
struct Session : bench::RefSession {
    QTemporaryDir dir;
    Session()
    {
        dm.GlobalParams().SetUserID(1);
        dm.GlobalParams().SetUserName(QStringLiteral("bench"));
    }
    // All rounds of one session write to this same file name.
    QString path() const { return dir.filePath(QStringLiteral("out.xlsx")); }
};

// The first caller's session fills the static; later calls return the same object and do not look
// at their own `dm`. Callers fetch it before their timing loop, so the queries and list
// calculations here never count in a figure.
const Deepest& Product(TdmUpdata& dm)
{
    static const Deepest deepest = [&dm] {
        Deepest d;
        const auto& products = bench::BomProducts(dm.Data_01());
        // max_element returns the first of several equally large products, so a tie is settled by
        // the order of the product list.
        const auto most = std::max_element(products.begin(), products.end(), [](const auto& a, const auto& b) {
            return a.nodes.size() < b.nodes.size();
        });
        if (most == products.end())
            return d;
        d.node = most->node;
        d.code = most->code;
        TPdtBomOutputs outputs(dm);
        // The flag has to be the same as the one BM_BomList passes to WriteBomList: listLines is
        // the row count credited to both sides of that ratio.
        d.blocks = outputs.BomListBlocks(d.node, false);
        d.costLines = outputs.CostLines(d.node);
        for (const auto& block : d.blocks)
            d.listLines += long(block.lines.size());
        // The deepest level found among the cost lines; it serves the printed line only.
        for (const CostLine& line : d.costLines)
            d.levels = std::max(d.levels, line.level);
        db::Connection& c = dm.Data_01();
        // The count uses the same CopyTree as the bare INSERT, so both cover the same nodes. UNION
        // drops ids already found, so a node counts once and the recursion ends even if parents
        // form a loop. A structure of 40 nodes with 100 operations gives 140.
        d.copyRows = c.scalar(CopyTree + QStringLiteral(" SELECT COUNT(*) FROM s"), {d.node}).toLongLong()
                     + c.scalar(CopyTree + QStringLiteral(" SELECT COUNT(*) FROM BOM_PDT_items_Technics p "
                                                          "JOIN s ON p.BOM_PDT_ID = s.id"),
                                {d.node})
                           .toLongLong();
        std::printf("product %s (node %d): %zu list blocks of %ld lines, %zu cost lines %d levels below it, "
                    "%ld rows copied\n",
                    qPrintable(d.code), d.node, d.blocks.size(), d.listLines, d.costLines.size(), d.levels, d.copyRows);
        // Runs after the figures are printed, so they can be seen next to the fault. A cost list
        // of a single line counts as empty too, as it has nothing below its first line.
        if (d.listLines == 0 || d.costLines.size() < 2)
            Fault("empty", QStringLiteral("product %1: no lines").arg(d.code));
        return d;
    }();
    return deepest;
}

// Writes a workbook per round with `write`, counting the list's lines or the cost lines.
enum class Rows { ListLines, CostLines };
// Both sides of a ratio go through this one loop, so opening, adding the sheet and closing cost
// them the same and only `write` differs. `counted` has to name the list that `write` puts out, or
// the rate is worked out from the wrong number of lines.
template <class Write>
void WriteBooks(benchmark::State& state, Rows counted, Write write)
{
    // Tested first, because the product lookup below already queries the database.
    if (!bench::DatabaseAvailable(state))
        return;
    Session s;
    const Deepest& d = Product(s.dm);
    if (d.node == 0)
        return;
    long done = 0;
    for (auto _ : state) {
        // A new writer each round, opened and closed inside the timing, so the cost of producing
        // the file is part of the figure.
        sheet::WorkbookWriter book;
        book.open(s.path());
        book.addSheet();
        write(s.dm, book, d);
        // The result of close is the only one tested here, and errorString gives the reason for
        // the fault.
        if (!book.close())
            Fault("write", book.errorString());
        // Adds the line count found by Product, not a count of cells written: 200 lines over 50
        // rounds make 10,000 rows, which the counter divides by the measured time.
        done += counted == Rows::ListLines ? d.listLines : long(d.costLines.size());
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The BOM rows of the list (every component row below the product's nodes), read plainly.
void SelectRows(TdmUpdata& dm, const bench::BomProduct& p)
{
    // One placeholder per node, in step with the bound values: three nodes give "?,?,?" and three
    // ids.
    QStringList marks;
    QVariantList ids;
    for (int node : p.nodes) {
        marks << QStringLiteral("?");
        ids << node;
    }
    db::Query q = dm.Data_01().query(
        QStringLiteral("SELECT b.ID, b.PARENT, b.COMPONENT_QUANTITY, b.PRODUCT_QTY, b.PLANNING_FACTOR, "
                       "b.COMPONENT_YIELD_FACTOR, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, i.ITEM_SOURCE_TYPE, "
                       "i.BOM_ID FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                       "WHERE b.Ptype = 1 AND b.PARENT IN (")
            + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
        ids);
    // Every row is fetched, so the query is paid for in full; handing the count to DoNotOptimize
    // keeps the loop from being dropped.
    long n = 0;
    while (q.next())
        ++n;
    benchmark::DoNotOptimize(n);
}

// `node` has to be one that Product returned: it was taken from this same list, so the search
// finds it.
const bench::BomProduct& ProductNodes(TdmUpdata& dm, int node)
{
    const auto& products = bench::BomProducts(dm.Data_01());
    return *std::find_if(products.begin(), products.end(), [node](const auto& p) { return p.node == node; });
}

// Reads the rows but takes the cell contents from the blocks Product keeps. Its time is therefore
// one query plus the cell writes, without building the list from the rows.
void BM_BareList(benchmark::State& state)
{
    WriteBooks(state, Rows::ListLines, [](TdmUpdata& dm, sheet::WorkbookWriter& book, const Deepest& d) {
        SelectRows(dm, ProductNodes(dm, d.node));
        int row = 0;
        for (const TBomOutputs::ListBlock& block : d.blocks) {
            const TBomOutputs::BlockHeader& h = block.header;
            for (const QString& text : {h.code, h.name, h.model, h.unit, h.version})
                book.writeString(row, 0, text);
            // The lines of a block start six rows below the row of its header.
            row += 6;
            int lineNo = 0;
            for (const TBomOutputs::ListLine& line : block.lines) {
                // Line numbers run 10, 20, 30 and start again at 10 in each block.
                book.writeNumber(row, 0, lineNo += 10);
                book.writeString(row, 1, line.code);
                book.writeString(row, 2, line.name);
                book.writeString(row, 3, line.model);
                book.writeString(row, 4, line.unit);
                book.writeNumber(row, 5, line.componentQty);
                book.writeNumber(row, 6, line.productQty);
                book.writeNumber(row, 7, line.planning);
                book.writeString(row, 8, line.sourceType);
                // A line without this quantity leaves its cell unwritten instead of showing 0.
                if (line.useQty)
                    book.writeNumber(row, 9, *line.useQty);
                ++row;
            }
            // `row` already stands one past the last line, hence the minus 1. With lines in rows 6
            // to 8 it is 9 here, and the next header goes to row 8 + BlockGap.
            row += TBomOutputs::BlockGap - 1;
        }
    });
}

// The outputs object is made anew each round, so nothing it may hold from one round can shorten
// the next.
void BM_BomList(benchmark::State& state)
{
    WriteBooks(state, Rows::ListLines, [](TdmUpdata& dm, sheet::WorkbookWriter& book, const Deepest& d) {
        TPdtBomOutputs outputs(dm);
        if (!outputs.WriteBomList(book, d.node, false))
            Fault("list", QStringLiteral("node %1: nothing written").arg(d.node));
    });
}

// The kept cost lines go through the line writer of TBomOutputs itself, so this side pays for the
// query and the cells but not for working out the costs.
void BM_BareCostList(benchmark::State& state)
{
    WriteBooks(state, Rows::CostLines, [](TdmUpdata& dm, sheet::WorkbookWriter& book, const Deepest& d) {
        SelectRows(dm, ProductNodes(dm, d.node));
        TBomOutputs(dm).WriteCostLines(book, d.costLines, 2);
    });
}

void BM_CostList(benchmark::State& state)
{
    WriteBooks(state, Rows::CostLines, [](TdmUpdata& dm, sheet::WorkbookWriter& book, const Deepest& d) {
        TPdtBomOutputs outputs(dm);
        // The result has to be the number of kept lines plus 2: for 40 cost lines, 42. This ties
        // each timed round to the line count its rate is based on.
        if (outputs.WriteCostSheet(book, d.node) != int(d.costLines.size()) + 2)
            Fault("cost", QStringLiteral("node %1: other lines than before").arg(d.node));
    });
}

// Empties the tables as a whole, not just the copied keys. Copies depends on that, since it counts
// whole tables, so nothing that must be kept may stand in them.
void ClearCopies(db::Connection& c)
{
    db::Transaction tx(c);
    for (const char* table : {"BOM_BILL_OF_MATERIALS", "inv_items_Technics", "inv_items_special_Tech"})
        bench::ClearTable(c, QString::fromLatin1(table));
    tx.commit();
}

// Runs one copy per round, then counts and clears with the clock stopped. `copy` has to commit its
// own work before it returns, as its transaction is part of what is measured.
template <class Copy>
void Copies(benchmark::State& state, Copy copy)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Session s;
    const Deepest& d = Product(s.dm);
    if (d.node == 0)
        return;
    db::Connection& c = s.dm.Data_01();
    // Rows already in these tables would be counted as part of the first round's copy.
    ClearCopies(c);
    long rows = 0;
    for (auto _ : state) {
        copy(s.dm, d);
        state.PauseTiming();
        const long written = c.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")).toLongLong()
                             + c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")).toLongLong();
        // Rows of inv_items_special_Tech are cleared but not counted, in line with copyRows, which
        // holds structure and operation rows only.
        if (written != d.copyRows)
            Fault("copy", QStringLiteral("%1 rows written for %2").arg(written).arg(d.copyRows));
        ClearCopies(c);
        rows += d.copyRows;
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The rows keep the product's own ids as keys, so no keys are reserved. That works only because
// the target tables are empty at the start of each round; a second copy would bring the same ids
// again.
void BM_BareInsert(benchmark::State& state)
{
    Copies(state, [](TdmUpdata& dm, const Deepest& d) {
        db::Connection& c = dm.Data_01();
        db::Transaction tx(c);
        c.exec(CopyTree + QStringLiteral(" INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                         "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY) "
                                         "SELECT b.ID, b.PARENT, b.NAME, b.INV_ITEM_ID, b.INV_ITEM_CODE, b.COMPONENT_QUANTITY, "
                                         "b.COMPONENT_YIELD_FACTOR, b.PLANNING_FACTOR, b.PRODUCT_QTY "
                                         "FROM BOM_BILL_OF_MATERIALS_PDT b JOIN s ON s.id = b.ID"),
               {d.node});
        c.exec(CopyTree + QStringLiteral(" INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, QUANTITY, "
                                         "UNIT_PRICE, MAKE_PRICE) SELECT p.id, p.BOM_PDT_ID, p.SN_NUM, p.CODE, p.NAME, "
                                         "p.QUANTITY, p.UNIT_PRICE, p.MAKE_PRICE FROM BOM_PDT_items_Technics p "
                                         "JOIN s ON p.BOM_PDT_ID = s.id"),
               {d.node});
        tx.commit();
    });
}

// A result of 0 or less is taken as a refusal. How many rows were really written is checked
// afterwards in Copies.
void BM_CopyToEngineering(benchmark::State& state)
{
    Copies(state, [](TdmUpdata& dm, const Deepest& d) {
        if (TPdtBomOutputs(dm).CopyToEngineering(d.node) <= 0)
            Fault("refused", QStringLiteral("node %1 not copied").arg(d.node));
    });
}

} // namespace

// The summary pairs runs by name, so these names must match the run list, and "rows_per_s" must
// match the counter set in WriteBooks and Copies.
int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareList", BM_BareList},
                  {"BM_BomList", BM_BomList},
                  {"BM_BareCostList", BM_BareCostList},
                  {"BM_CostList", BM_CostList},
                  {"BM_BareInsert", BM_BareInsert},
                  {"BM_CopyToEngineering", BM_CopyToEngineering}},
         .summary = bench::RatioSummary(
             "product BOM outputs against a plain SELECT of the BOM rows with a bare WorkbookWriter dump "
             "of the same cells, and the copy against a bare INSERT (same run)",
             {{"multi-level list", "BM_BomList", "BM_BareList", "rows_per_s"},
              {"cost list", "BM_CostList", "BM_BareCostList", "rows_per_s"},
              {"copy to the engineering BOM", "BM_CopyToEngineering", "BM_BareInsert", "rows_per_s"}})});
}
