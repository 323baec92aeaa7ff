// Pasting an engineering BOM branch of 500 nodes with 5 operations each under a node of another
// product (TBomBranchData::PasteBranch, its checks included), against a bare INSERT of the same
// 3,000 rows, in the same run. The pasted rows are deleted after each round (untimed). A last
// paste is checked: every node and operation copied once, the source left as it was; anything
// else ends the program with a failure.
#include "BenchDatabase.h"
#include "BenchReporter.h"
#include "ScriptedOperator.h"
#include "basedata/boms/TBomBranchData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <cstdio>
#include <memory>

using namespace tarn;

namespace {

constexpr int Nodes = 500;         // the branch: node 2 and 499 nodes below it, four children each
constexpr int OpsPerNode = 5;
constexpr int SourceProduct = 1;   // node 1 > node 2 > nodes 3 .. 501
constexpr int BranchTop = 2;
constexpr int TargetProduct = 1001;
// Lies above all seeded keys (nodes up to 1001, operations up to 2500), so shifted rows cannot
// meet existing ones: node 2 becomes 100002, operation 2500 becomes 102500.
constexpr int BareOffset = 100000; // keys of the bare INSERT's rows
// 500 * (1 + 5) = 3,000 rows, credited to each accepted round on both sides.
constexpr int Rows = Nodes * (1 + OpsPerNode);

// `conn` is opened from `db`, so it is declared after it and goes first when the struct is
// destroyed.
struct Setup {
    std::unique_ptr<test::TestDb> db;
    std::unique_ptr<db::Connection> conn;
};

// The first call creates and fills the database; later calls return the same one. Node, item and
// operation keys are fixed here, and DeleteCopies and the final check rely on these ranges.
Setup& Company()
{
    static Setup setup = [] {
        Setup s;
        s.db = std::make_unique<test::TestDb>();
        s.conn = s.db->connect();
        db::Connection& c = *s.conn;
        db::Transaction tx(c);
        // Items 1 to 1001 cover both products and every branch node, since each node uses the item
        // with its own number.
        c.exec(bench::Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                                          "SELECT n, 'I' || CAST(n AS VARCHAR(10)), 'item', 'WIP', 'PCS' FROM s"),
               {TargetProduct});
        c.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                              "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY) VALUES "
                              "(?, 0, 'source', ?, 'I1', 1, 1, 100, 1), (?, 0, 'target', ?, 'I1001', 1, 1, 100, 1)"),
               {SourceProduct, SourceProduct, TargetProduct, TargetProduct});
        // Row n becomes node n + 1. Node 2 hangs under the source product; after that, integer
        // division puts four nodes under each parent: n = 2 to 5 gives nodes 3 to 6 under node 2,
        // n = 6 gives node 7 under node 3, and n = 500 gives node 501 under node 126.
        c.exec(bench::Numbers() + QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                          "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY) "
                                          "SELECT n + 1, CASE WHEN n = 1 THEN 1 ELSE 2 + (n - 2) / 4 END, 'node', n + 1, "
                                          "'I' || CAST(n + 1 AS VARCHAR(10)), 2, 0.95, 100, 1 FROM s"),
               {Nodes});
        // Five operations in a row share a node: n = 1 to 5 belong to node 2, n = 2,500 to node
        // 501. The first bound value is the row count, the second the divisor.
        c.exec(bench::Numbers() + QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, QUANTITY, "
                                          "UNIT_PRICE) SELECT n, 2 + (n - 1) / ?, n, 'OP', 'operation', 1, 0.5 FROM s"),
               {Nodes * OpsPerNode, OpsPerNode});
        tx.commit();
        return s;
    }();
    return setup;
}

// Tells copies from seeded rows by key alone: nodes above 501 except the target product 1001, and
// operations above 2,500. It serves both benchmarks, whatever keys the paste gave out. A change to
// the seeded keys has to be carried over here.
void DeleteCopies(db::Connection& c)
{
    db::Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS WHERE ID > ? AND ID <> ?"), {Nodes + 1, TargetProduct});
    c.exec(QStringLiteral("DELETE FROM inv_items_Technics WHERE ID > ?"), {Nodes * OpsPerNode});
    tx.commit();
}

// Opens a connection of its own to the shared database. Callers declare `op` before the result, so
// the operator is destroyed after the TdmUpdata that was given it.
std::unique_ptr<TdmUpdata> NewDm(test::ScriptedOperator& op)
{
    auto dm = std::make_unique<TdmUpdata>(op, QDir::tempPath());
    dm->AttachConnection(Company().db->connect());
    dm->GlobalParams().SetUserID(1);
    return dm;
}

// `work` writes one committed copy and returns false if it was refused. Only the row total is
// assumed here; the summary in main checks what a paste really writes.
template <class Work>
void Rounds(benchmark::State& state, db::Connection& c, Work work)
{
    long rows = 0;
    for (auto _ : state) {
        if (!work()) {
            // SkipWithError does not leave the loop by itself, so the break has to follow.
            state.SkipWithError("the paste was refused");
            break;
        }
        state.PauseTiming();
        DeleteCopies(c);
        rows += Rows;
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& c = *Company().conn;
    Rounds(state, c, [&] {
        db::Transaction tx(c);
        // ID and PARENT move by the same offset, so the branch keeps its shape: node 3 under node
        // 2 becomes 100003 under 100002. The range 2 to 501 leaves out both product rows.
        c.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                              "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY) "
                              "SELECT ID + ?, PARENT + ?, NAME, INV_ITEM_ID, INV_ITEM_CODE, COMPONENT_QUANTITY, "
                              "COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, 1 FROM BOM_BILL_OF_MATERIALS WHERE ID BETWEEN ? AND ?"),
               {BareOffset, BareOffset, BranchTop, Nodes + 1});
        // The node reference gets the nodes' offset, so each copied operation belongs to the
        // copied node.
        c.exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, QUANTITY, UNIT_PRICE) "
                              "SELECT ID + ?, Inv_item_id + ?, SN_NUM, CODE, NAME, QUANTITY, UNIT_PRICE "
                              "FROM inv_items_Technics WHERE ID <= ?"),
               {BareOffset, BareOffset, Nodes * OpsPerNode});
        tx.commit();
        return true;
    });
}

void BM_PasteBranch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::ScriptedOperator op;
    auto dm = NewDm(op);
    basedata::TBomBranchData branch(*dm);
    // The copies are deleted through the same connection that pasted them. CopyBranch runs inside
    // the timing, so a round measures copy and paste together.
    Rounds(state, dm->Data_01(), [&] {
        branch.CopyBranch(BranchTop);
        return branch.PasteBranch(TargetProduct).has_value();
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunProgram(
        argc, argv,
        {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_PasteBranch", BM_PasteBranch}},
         .summary =
             [](const bench::KeptReporter& reporter) {
                 long faults = 0;
                 // Returns before NewDm, which would create the database through Company.
                 if (!bench::DatabaseConfigured())
                     return faults;
                 test::ScriptedOperator op;
                 auto dm = NewDm(op);
                 basedata::TBomBranchData branch(*dm);
                 branch.CopyBranch(BranchTop);
                 // Each accepted round has deleted its copies, so the rows counted below come from
                 // this paste alone. They are not deleted again.
                 const auto pasted = branch.PasteBranch(TargetProduct);
                 db::Connection& c = dm->Data_01();
                 const auto count = [&](const char* sql, const QVariantList& values = {}) {
                     return c.scalar(QString::fromLatin1(sql), values).toLongLong();
                 };
                 // The same key ranges as in DeleteCopies, so the check sees exactly the rows a
                 // round would clear.
                 const long nodes =
                     count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE ID > ? AND ID <> ?", {Nodes + 1, TargetProduct});
                 const long ops = count("SELECT COUNT(*) FROM inv_items_Technics WHERE ID > ?", {Nodes * OpsPerNode});
                 // Keys 1 to 501 are the source product and its branch, so 501 rows must still be
                 // there.
                 const long source = count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE ID <= ?", {Nodes + 1});
                 // Only the top of the branch may hang directly under the target, so 1 is
                 // expected; a refused paste gives 0.
                 const long underTarget =
                     pasted ? count("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ?", {TargetProduct}) : 0;
                 std::printf("PasteBranch of %d nodes with %d operations each against a bare INSERT of the same rows "
                             "(same database, same run):\n",
                             Nodes, OpsPerNode);
                 bench::PrintRatio(reporter, "rows", "BM_PasteBranch", "BM_BareInsert", 1, "rows_per_s");
                 std::printf("checked paste: %ld nodes, %ld operations copied, %ld under the target; source rows %ld\n",
                             nodes, ops, underTarget, source);
                 // Each comparison adds 0 or 1. A refused paste that wrote nothing makes three
                 // faults: no nodes, no operations and nothing under the target.
                 faults += (nodes != Nodes) + (ops != Nodes * OpsPerNode) + (underTarget != 1) + (source != Nodes + 1);
                 std::printf("invariant violations: %ld\n", faults);
                 return faults;
             },
         .cleanup =
             [] {
                 // The connection is closed before the database it was opened from is released.
                 Company().conn.reset();
                 Company().db.reset();
             }});
}
