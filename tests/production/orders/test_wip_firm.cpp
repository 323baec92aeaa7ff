// Firming of work orders on both databases: the one-level explosion (yield, product
// quantity, sales-order changes, rounding), the supply row, component lines and allocations
// written once per order in one transaction, the end of the run, the opening's housekeeping
// and the close at firming.
#include "AllocationCheck.h"
#include "WipFixture.h"
#include "shared/FormKit.h"
#include <QDir>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>
#include <vector>

using namespace tarn;
using namespace tarn::production;

namespace {

// Runs WipFirm over seeded orders and compares what it leaves in orders, supply rows, component
// lines and item allocations. The explosion is checked first on plain values through the static
// Explode; the other tests go through Run, Housekeep and CloseAtFirming on the database. Most
// orders are for 10 pieces of the made item, which needs 30 of component 11 and 5 of component 12.
// Run takes ticked orders in state 4 to 5, or to 6 when it writes no component lines for them.
class WipFirmTest : public test::WipTest {
protected:
    // Made item 1 (BOM node 100) of components 11 (3 each, operation T1) and 12 (0.5 each).
    void made()
    {
        item(1, QStringLiteral("P1"), 100);
        // The allocation starts at 2, so a test can tell adding to it (32) from overwriting it
        // (30).
        item(11, QStringLiteral("C11"), 0, 2);
        item(12, QStringLiteral("C12"));
        bomRow(1, 100, 11, QStringLiteral("C11"), 3);
        // Yield and product quantity are spelled out only to reach the operation argument after
        // them.
        bomRow(2, 100, 12, QStringLiteral("C12"), 0.5, 1, 1, QStringLiteral("T2"));
    }
};

TEST_F(WipFirmTest, ExplosionQuantities)
{
    // A substitute gets the component quantity times toNum over needQty: 30 * 2 / 3 = 20. With
    // both at 0 the full 30 passes over. A newItem of 0 keeps the component itself, at the changed
    // quantity and without a remainder line.
    const auto change = [](int newItem, double need, double toNum) {
        WipChangeRow r;
        r.subItemId = 11;
        r.newItemId = newItem;
        r.needQty = need;
        r.toNum = toNum;
        return r;
    };
    // The expected list is compared in the order Explode returns it, with substitutes before the
    // remainder of the component.
    struct Case {
        const char* name;
        double yield, productQty;
        QList<WipChangeRow> changes;
        int decimals;
        QStringList expected; // item:quantity
    };
    // The base is 10 * 3 = 30. A yield of 0.8 raises it to 37.5, while 0, 1 and 1.2 leave it
    // alone. A product quantity of 2 halves it; 0 and 1.0005 are ignored, since dividing by 1.0005
    // would show as 29.985. The remainder is what the rounded substitute does not cover: 13.333 *
    // 9 / 4 = 29.99925 leaves 0.00075, rounded to 0.001, while 6.667 * 9 / 2 = 30.0015 leaves less
    // than nothing. With 0 decimals, 37.5 / 7 becomes 5, which covers 35 and leaves 2.5.
    const Case cases[] = {
        {"yield 0.8", 0.8, 1, {}, 3, {"11:37.5"}},
        {"yield 0", 0, 1, {}, 3, {"11:30"}},
        {"yield 1", 1, 1, {}, 3, {"11:30"}},
        {"yield 1.2", 1.2, 1, {}, 3, {"11:30"}},
        {"product qty 2", 1, 2, {}, 3, {"11:15"}},
        {"product qty 1.0005", 1, 1.0005, {}, 3, {"11:30"}},
        {"product qty 0", 1, 0, {}, 3, {"11:30"}},
        {"change to itself", 1, 1, {change(0, 3, 2)}, 3, {"11:20"}},
        {"one change covers all", 1, 1, {change(20, 3, 2)}, 3, {"20:20"}},
        {"one change leaves a rounding remainder", 1, 1, {change(20, 9, 4)}, 3, {"20:13.333", "11:0.001"}},
        {"a remainder below 0 gives no own line", 1, 1, {change(20, 9, 2)}, 3, {"20:6.667"}},
        {"two changes leave nothing", 1, 1, {change(20, 3, 2), change(21, 3, 1)}, 3, {"20:20", "21:10"}},
        {"whole substitutes, the remainder keeps its decimals", 0.8, 1, {change(20, 7, 1)}, 0, {"20:5", "11:2.5"}},
        {"change without quantities", 1, 1, {change(20, 0, 0)}, 3, {"20:30"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WipBomRow row;
        row.itemId = 11;
        row.quantity = 3;
        row.yield = k.yield;
        row.productQty = k.productQty;
        QStringList got;
        // Twelve significant digits show a quantity that was not rounded, such as 13.3333333333,
        // instead of hiding it.
        for (const WipComponentLine& line : WipFirm::Explode(10, {row}, k.changes, k.decimals))
            got << QStringLiteral("%1:%2").arg(line.itemId).arg(line.quantity, 0, 'g', 12);
        EXPECT_EQ(got, k.expected);
    }
}

TEST_F(WipFirmTest, FirmingWritesSupplyLinesAndAllocationsOnce)
{
    made();
    item(2, QStringLiteral("P2")); // no BOM node
    dm->GlobalParams().SetSys711055(5);
    dm->GlobalParams().SetSys711901(2);
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("WS"), 40, 900);
    order(2, QStringLiteral("4"), QStringLiteral("ADD"), 2, 3);
    order(3, QStringLiteral("4"), QStringLiteral("OM"), 1, 10, false);
    const test::AllocationBaseline seeded = DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("INSERT INTO OM_so_items_comment (ID, so_lineID, inv_item_id, comment, refValue11) "
                                "VALUES (1, 900, 11, '镀锌', 2.5)"));
    });
    const WipFirm::Result result = WipFirm(*dm, LoadedRights(*dm).canAdd).Run();
    EXPECT_EQ(result.firmed, 2);
    EXPECT_TRUE(result.failure.isEmpty());
    // The order without lines goes on to 6; the unticked one waits.
    EXPECT_EQ(states(), QStringLiteral("1=5 2=6 3=4"));
    EXPECT_EQ(lines(1), QStringList({"11/40/30", "12/40/5"}));
    // The texts and unit come from the item, T1 from the BOM row, and the comment with its 2.5
    // from the sales-order row.
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, SPECIFICATION, UNIT_CODE, TechCODE, EngComment, refValue11, SoLineID, "
                                  "MAIN_ITEM_ID, COALESCE(Back_state, 'null') FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = 11")),
              QStringList({QStringLiteral("C11/规格C11/PCS/T1/镀锌/2.5/900/1/null")}));
    EXPECT_DOUBLE_EQ(allocated(11), 2 + 30);
    EXPECT_DOUBLE_EQ(allocated(12), 5);
    // Order 2 gets its supply row although it has no components.
    EXPECT_EQ(rows(QStringLiteral("SELECT SUPPLY_HEADER_ID, INV_ITEM_ID, MRP_PLAN_CODE, QUANTITY, refValue11, SoLineID "
                                  "FROM INV_ITEMS_SUPPLY WHERE SUPPLY_KIND = 'WIP' ORDER BY SUPPLY_HEADER_ID")),
              QStringList({"1/1/WO-001/10/1.5/900", "2/2/WO-002/3/1.5/0"}));
    EXPECT_EQ(c().query(QStringLiteral("SELECT NEED_BY_DATE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_HEADER_ID = 1")).next(), true);
    // Midnight, as in Periods_Date; the 17:30 seeded in DATE_PLAN_END would not match.
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT RECEIPT_DATE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_HEADER_ID = 1"))),
              QDateTime(QDate(2024, 6, 3), QTime()));
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemNamePy, QTY_RCV_TOLERANCE FROM WIP_Main WHERE id = 1")), QStringList({"WLP1/5"}));
    // A second run finds nothing in 4 ticked.
    EXPECT_EQ(WipFirm(*dm, LoadedRights(*dm).canAdd).Run().firmed, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")), 2);
    seeded.ExpectUnchanged(c());
}

// 0 and 11 lie just outside the range. The order is still firmed and keeps the tolerance of 3 it
// had.
TEST_F(WipFirmTest, ToleranceOutsideOneToTenLeavesTheOrders)
{
    made();
    for (const int t : {0, 11}) {
        SCOPED_TRACE(t);
        c().exec(QStringLiteral("DELETE FROM WIP_Main"));
        dm->GlobalParams().SetSys711055(t);
        order(1, QStringLiteral("4"), QStringLiteral("OM"), 1);
        c().exec(QStringLiteral("UPDATE WIP_Main SET QTY_RCV_TOLERANCE = 3"));
        EXPECT_EQ(WipFirm(*dm, LoadedRights(*dm).canAdd).Run().firmed, 1);
        EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QTY_RCV_TOLERANCE FROM WIP_Main WHERE id = 1")).toDouble(), 3);
    }
}

TEST_F(WipFirmTest, SubstitutesOfTheSalesOrderLine)
{
    made();
    item(20, QStringLiteral("S20"));
    dm->GlobalParams().SetSys711901(3);
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1, 10, true, {}, {}, 0, 900);
    // 9 of component 11 are replaced by 4 of item 20, so an order needing 30 gets 30 * 4 / 9 =
    // 13.333.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, SUB_ITEM_CODE, SUB_ITEM_NAME, "
                            "New_Item_id, New_ITEM_CODE, New_ITEM_NAME, UNIT_CODE, Need_QUANTITY, NdChgeToNum) "
                            "VALUES (1, 900, 11, 'C11', 'c', 20, 'S20', 's', 'KG', 9, 4)"));
    // Off: the BOM as it is.
    dm->GlobalParams().SetSys201040(false);
    {
        WipFirm firm(*dm, LoadedRights(*dm).canAdd);
        EXPECT_EQ(firm.Run().firmed, 1);
    }
    EXPECT_EQ(lines(1), QStringList({"11/0/30", "12/0/5"}));
    // On: the substitute line and the rounding remainder of the component.
    order(2, QStringLiteral("4"), QStringLiteral("OM"), 1, 10, true, {}, {}, 0, 900);
    // Order 1 is already in 5, so this run takes only order 2, which refers to the same
    // sales-order line.
    dm->GlobalParams().SetSys201040(true);
    EXPECT_EQ(WipFirm(*dm, LoadedRights(*dm).canAdd).Run().firmed, 1);
    EXPECT_EQ(lines(2), QStringList({"11/0/0.001", "12/0/5", "20/0/13.333"}));
    // The unit is that of the change row; item 20 itself is kept in PCS.
    EXPECT_EQ(rows(QStringLiteral("SELECT UNIT_CODE FROM WIP_SubItems_ALL WHERE WIP_ID = 2 AND INV_ITEM_ID = 20")),
              QStringList({"KG"}));
}

// Order 2 fails between two good ones. Order 1 must stay firmed, order 2 must leave no trace, and
// order 3 must not be reached.
TEST_F(WipFirmTest, FailingLineRollsBackItsOrderAndStopsTheRun)
{
    made();
    item(3, QStringLiteral("P3"), 300);
    // A valid component beside the failing one, which alone would add 10 to the allocation of item
    // 11.
    bomRow(3, 300, 11, QStringLiteral("C11"), 1);
    bomRow(4, 300, 99, QStringLiteral("C99"), 1); // no such item: its allocation cannot rise
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1);
    order(2, QStringLiteral("4"), QStringLiteral("OM"), 3);
    order(3, QStringLiteral("4"), QStringLiteral("OM"), 1);
    const WipFirm::Result result = WipFirm(*dm, LoadedRights(*dm).canAdd).Run();
    EXPECT_EQ(result.firmed, 1);
    EXPECT_EQ(result.failedCode, QStringLiteral("WO-002"));
    EXPECT_FALSE(result.failure.isEmpty());
    // Order 3 could be firmed but waits in 4, because the run ends at the first failure.
    EXPECT_EQ(states(), QStringLiteral("1=5 2=4 3=4"));
    EXPECT_TRUE(lines(2).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_HEADER_ID = 2")), 0);
    // Only order 1 counts; 42 would mean that the 10 of order 2 had survived the rollback.
    EXPECT_DOUBLE_EQ(allocated(11), 2 + 30);
}

// An existing supply row of kind WIP marks the set as written. The order still counts as firmed,
// but it gets no component lines and so goes to 6.
TEST_F(WipFirmTest, AnOrderWithSupplyGetsNoSecondSet)
{
    made();
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1);
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY) "
                            "VALUES (500, 1, 'WIP', 1, 1, 10)"));
    EXPECT_EQ(WipFirm(*dm, LoadedRights(*dm).canAdd).Run().firmed, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")), 1);
    EXPECT_TRUE(lines(1).isEmpty());
    EXPECT_EQ(state(1), QStringLiteral("6"));
}

// Several clients compete for the same orders, and each order must be firmed by exactly one of
// them. The totals show both a set written twice and an allocation update lost between two
// writers.
TEST_F(WipFirmTest, ClientsFirmingTheSameOrdersWriteEachSetOnce)
{
    made();
    constexpr int Orders = 12, Clients = 4;
    for (int id = 1; id <= Orders; ++id)
        order(id, QStringLiteral("4"), QStringLiteral("OM"), 1);
    // Holds each client until all four are connected, so that their runs overlap.
    std::latch start(Clients);
    std::atomic<int> firmed = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Clients; ++t) {
        // Each thread builds its own operator, company object and connection, so the clients share
        // nothing but the database and the two counters captured by reference.
        threads.emplace_back(QThread::create([&] {
            test::ScriptedOperator threadOp;
            TdmUpdata client(threadOp, QDir::tempPath());
            client.AttachConnection(db->connect());
            client.GlobalParams().SetCanEdit(true);
            start.arrive_and_wait();
            // A run stopped by the other writers is run again over what is left.
            for (int attempt = 0; attempt < 50; ++attempt) {
                try {
                    const WipFirm::Result r = WipFirm(client, false).Run();
                    // Added before the failure is looked at, because a run that stopped early
                    // keeps the orders it had already firmed.
                    firmed += r.firmed;
                    // A run without a failure has worked through what it found, so this client is
                    // done.
                    if (r.failure.isEmpty())
                        return;
                } catch (const db::DbError&) {
                }
            }
        }));
        threads.back()->start();
    }
    // The threads use the latch and the counter of this function, and a QThread must not be
    // destroyed while running, so all are joined before the results are read.
    for (auto& th : threads)
        th->wait();
    EXPECT_EQ(firmed, Orders);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '5'")), Orders);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")), 2 * Orders);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")), Orders);
    // 2 + 30 * 12 = 362; each lost update would leave it 30 short.
    EXPECT_DOUBLE_EQ(allocated(11), 2 + 30 * Orders);
    EXPECT_DOUBLE_EQ(allocated(12), 5 * Orders);
}

TEST_F(WipFirmTest, OpeningTidiesAnUnfinishedConfirmation)
{
    made();
    dm->GlobalParams().SetSys711055(4);
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1); // has lines already
    order(2, QStringLiteral("4"), QStringLiteral("OM"), 1); // a stale supply row
    DeclareAllocationBaseline([&] { // bare rows: the check keeps their offset
        // The line of order 1 in department 0 counts as written and takes the order on to 5. The
        // line of order 2 in department -9 does not, so that order stays in 4.
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY) VALUES (1, 1, 11, 0, 3), "
                                "(2, 2, 11, -9, 3)"));
        // Both rows carry the number of order 2, but only the one of kind WIP is its supply; the
        // PO row must survive.
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY) "
                                "VALUES (500, 1, 'WIP', 2, 2, 10), (501, 1, 'PO', 2, 2, 10)"));
    });
    WipFirm(*dm, LoadedRights(*dm).canAdd).Housekeep();
    EXPECT_EQ(states(), QStringLiteral("1=5 2=4"));
    // An order moved on by the housekeeping gets the tolerance setting just as one that Run firms.
    EXPECT_EQ(rows(QStringLiteral("SELECT QTY_RCV_TOLERANCE FROM WIP_Main WHERE id = 1")), QStringList({"4"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM INV_ITEMS_SUPPLY")), QStringList({"501"}));
}

TEST_F(WipFirmTest, CloseAtFirming)
{
    made();
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("WS"), 40);
    order(2, QStringLiteral("5"), QStringLiteral("OM"), 1);
    const test::AllocationBaseline seeded = DeclareAllocationBaseline([&] {
        // Three departments in one order: only the line in 40, the order's own issuing department,
        // is expected to be flagged as closed, while those in 0 and -9 keep N.
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY) VALUES "
                                "(1, 1, 11, 40, 3), (2, 1, 12, 0, 3), (3, 1, 12, -9, 3)"));
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY) "
                                "VALUES (500, 1, 'WIP', 1, 1, 10)"));
        // Both orders have a line with the same TIE_ID, so removing by that id instead of by the
        // order's lines would also take the row of order 2.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (10, 1), (20, 2)"));
        c().exec(QStringLiteral("INSERT INTO WIP_LINES_TIE_ADD (WIP_LINE_ID, TIE_ID) VALUES (10, 1), (20, 1)"));
    });
    EXPECT_TRUE(WipFirm(*dm, LoadedRights(*dm).canAdd).CloseAtFirming(1));
    EXPECT_EQ(states(), QStringLiteral("1=8 2=5"));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, CLOSEFLAG FROM WIP_SubItems_ALL ORDER BY id")), QStringList({"1/Y", "2/N", "3/N"}));
    // The supply row stays and only its quantity drops to 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY")), QStringList({"0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT WIP_LINE_ID FROM WIP_LINES_TIE_ADD")), QStringList({"20"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QStringLiteral("%在任务令确认时直接关闭了:WO-001 P1%")}),
              1);
    // Only from 4: a second close changes nothing.
    EXPECT_FALSE(WipFirm(*dm, LoadedRights(*dm).canAdd).CloseAtFirming(1));
    // Order 2 is already in 5, so the close is refused and its state is left alone.
    EXPECT_FALSE(WipFirm(*dm, LoadedRights(*dm).canAdd).CloseAtFirming(2));
    EXPECT_EQ(state(2), QStringLiteral("5"));
    // What order 1's two lines held went back with it, once.
    seeded.ExpectUnchanged(c());
}

} // namespace
