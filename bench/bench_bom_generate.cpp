// The product BOM generation (TBomGenerate::CopyToProductBom) of an engineering structure of
// 2,000 nodes with 5 operations each, built on the reference company's items, against a bare
// INSERT ... SELECT of the same product rows and operations, in the same run on the same
// database. Each run is rolled back, so that every one starts from the same tables; both report
// the rows they wrote per second. A generation that writes another number of rows than the
// structure holds is a fault and ends the program with a failure.
#include "RefBench.h"
#include "basedata/boms/TBomCheck.h"
#include "basedata/boms/TBomGenerate.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

constexpr int Nodes = 2000;
constexpr int OperationsPerNode = 5;
constexpr int Branching = 8;

struct Structure {
    int first = 0;   // the top node; the nodes are first .. first + Nodes - 1
    int item = 0;    // the top node's item
    int firstOp = 0; // the operations are firstOp .. firstOp + Nodes * OperationsPerNode - 1
};

// The engineering structure, written once (outside the timing): node k hangs under node
// (k - 1) / Branching, each carries an item of the company without a product BOM and five
// operations.
const Structure& Build(db::Connection& conn)
{
    static const Structure s = [&conn] {
        Structure out;
        out.first = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1000 FROM BOM_BILL_OF_MATERIALS")).toInt();
        out.firstOp = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1000 FROM inv_items_Technics")).toInt();
        out.item = conn.scalar(QStringLiteral("SELECT MIN(id) FROM inv_items WHERE COALESCE(BOM_ID, 0) = 0")).toInt();
        if (out.item == 0)
            return out;
        db::Transaction tx(conn);
        // Node k (n = k + 1) takes the k-th of the first Nodes such items, over again where fewer.
        conn.exec(bench::Numbers()
                      + QStringLiteral(", it(id, r) AS (SELECT id, ROW_NUMBER() OVER (ORDER BY id) - 1 FROM inv_items "
                                       "WHERE COALESCE(BOM_ID, 0) = 0 ORDER BY id LIMIT ?) "
                                       "INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                       "COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY, TechCODE) "
                                       "SELECT ? + n - 1, CASE WHEN n = 1 THEN 0 ELSE ? + (n - 2) / ? END, 'N' || (n - 1), "
                                       "it.id, 2, 1, 1, 1, 'T1' FROM s JOIN it ON it.r = (n - 1) % (SELECT COUNT(*) FROM it)"),
                  {Nodes, Nodes, out.first, out.first, Branching});
        conn.exec(bench::Numbers()
                      + QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, "
                                       "UNIT_PRICE, MAKE_PRICE, QUANTITY) SELECT ? + n - 1, ? + (n - 1) / ?, "
                                       "((n - 1) % ? + 1) * 10, 'T1', '车', 'MINUTE/PCS', 1, 1, 1 FROM s"),
                  {Nodes * OperationsPerNode, out.firstOp, out.first, OperationsPerNode, OperationsPerNode});
        tx.commit();
        return out;
    }();
    return s;
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const Structure& s = Build(*conn);
    const int offset = 50000000;
    long rows = 0;
    for (auto _ : state) {
        db::Transaction tx(*conn);
        rows += conn->exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, "
                                          "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY, TechCODE) "
                                          "SELECT ID + ?, PARENT + ?, 1, NAME, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                          "COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY, TechCODE "
                                          "FROM BOM_BILL_OF_MATERIALS WHERE ID >= ? AND ID < ?"),
                           {offset, offset, s.first, s.first + Nodes});
        rows += conn->exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, "
                                          "UNIT_NAME, UNIT_PRICE, MAKE_PRICE, QUANTITY) SELECT ID + ?, Inv_item_id + ?, 0, "
                                          "SN_NUM, CODE, NAME, UNIT_NAME, UNIT_PRICE, MAKE_PRICE, QUANTITY "
                                          "FROM inv_items_Technics WHERE ID >= ? AND ID < ?"),
                           {offset, offset, s.firstOp, s.firstOp + Nodes * OperationsPerNode});
        tx.rollback();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_CopyToProductBom(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    TdmUpdata& dm = session.dm;
    db::Connection& conn = dm.Data_01();
    const Structure& s = Build(conn);
    basedata::TBomCheck check(dm);
    basedata::TBomGenerate generate(dm, check);
    long rows = 0;
    for (auto _ : state) {
        db::Transaction tx(conn); // the generation runs in a savepoint of it
        if (!generate.CopyToProductBom(s.item, s.first))
            bench::Fault("generation", session.op.lastText());
        const int written = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID >= "
                                                       "(SELECT BOM_ID FROM inv_items WHERE id = ?)"),
                                        {s.item})
                                .toInt();
        if (written != Nodes)
            bench::Fault("rows", QStringLiteral("%1 product rows for %2 nodes").arg(written).arg(Nodes));
        rows += written + Nodes * OperationsPerNode;
        tx.rollback();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_CopyToProductBom", BM_CopyToProductBom}},
         .minTime = 2.0,
         .summary = bench::RatioSummary(
             "product BOM generation of 2,000 nodes with 5 operations each against a bare INSERT of the "
             "same rows (same database, same run)",
             {{"generation", "BM_CopyToProductBom", "BM_BareInsert", "rows_per_s"}})});
}
