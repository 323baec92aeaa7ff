// Each kind of work order (normal, repair, rework, ADD) walked from approval to each way it can
// end, on both databases: the allocation its lines raise is released once, whichever road it
// takes, and after every step each item's figure equals what the open rows still hold.
#include "../../purchasing/ConcurrentClients.h"
#include "AllocationCheck.h"
#include "WipIssueFixture.h"
#include "planning/demand/MpsExtraction.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "production/issue/WipIssue.h"
#include "production/orders/WipOrders.h"
#include "production/receipt/WipReceipt.h"
#include "shared/StockDocs.h"

using namespace tarn;
using production::WipIssue;

namespace {

enum class ChainKind { Normal, Repair, Rework, Add };
enum class ChainEnd { IssuedFully, FinishedThenForceComplete, FinishedThenCloseZero, ForceCompleteFirmed, CloseAtFirming, Purged };

class WipAllocationChains : public test::WipIssueTest {
protected:
    // P (9, BOM node 100: 2 of M1 each), stock of M1, M2 and P for every order of the case table.
    void stock()
    {
        item(1, QStringLiteral("M1"));
        item(2, QStringLiteral("M2"));
        item(9, QStringLiteral("P"), 5, QStringLiteral("WIP"));
        item(8, QStringLiteral("Q")); // a product without BOM, for the ADD orders
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 100 WHERE ID = 9"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PRODUCT_QTY, TechCODE) "
                                "VALUES (1, 100, 1, 'M1', 1, 'M1', 2, 1, 1, 'T1')"));
        for (const auto& [code, itemId] : {std::pair{"L1", 1}, {"L2", 2}, {"L9", 9}}) {
            location(QString::fromLatin1(code), itemId, 1000);
            lot(itemId, QString::fromLatin1(code), 1000);
        }
    }
    // An order of `kind` submitted for approval ('3', ticked), issued by department 3; rework and
    // ADD orders with 5 of M2 given in the rework form.
    void submitted(int id, ChainKind kind)
    {
        const char* source = kind == ChainKind::Normal ? "OM" : kind == ChainKind::Repair ? "HAND" : kind == ChainKind::Rework ? "OMR" : "ADD";
        const int product = kind == ChainKind::Add ? 8 : 9;
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, POR, ENABLE_TO_NEXT, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, "
                                "QTY_RECEIVED, QTY_ACCEPT) SELECT ?, ?, '3', ?, 0, ID, CODE, NAME, 4, 4, 'Y', 3, 'D03', "
                                "'装配车间', 0, 0 FROM inv_items WHERE ID = ?"),
                 {id, QStringLiteral("WO%1").arg(id), QString::fromLatin1(source), product});
        if (kind == ChainKind::Rework || kind == ChainKind::Add)
            component(id * 10, id, 2, 5);
    }
    // Yes to every question of the next action.
    void yes()
    {
        op.clear();
        for (int i = 0; i < 6; ++i)
            op.answerConfirm(true);
    }
    double allocation(int itemId)
    {
        return number(QStringLiteral("SELECT COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items WHERE ID = ?"), {itemId});
    }
    // Builds the order's whole document, sets every line to `quantity` (0: as built) and posts it.
    bool issue(WipIssue& wi, int orderId, double quantity = 0)
    {
        yes();
        if (wi.BuildWholeOrder(orderId) != WipIssue::Result::Done)
            return false;
        if (quantity > 0)
            for (int r = 0; r < wi.Lines().rowCount(); ++r)
                if (!wi.SetQuantity(r, quantity))
                    return false;
        return wi.PostIssueDoc() == WipIssue::Result::Done;
    }
};

// Case: approve a repair order of 4 P (P +4), issue 1, 出库完成 (P 0), 结束任务令: P stays 0,
// not −3. Every kind reaches each end open to it; the check runs after each step.
TEST_F(WipAllocationChains, EachOrderReleasesWhatItHeldOnceWhicheverWayItEnds)
{
    stock();
    struct Case {
        const char* name;
        ChainKind kind;
        ChainEnd end;
    };
    const Case cases[] = {
        {"normal issued fully", ChainKind::Normal, ChainEnd::IssuedFully},
        {"normal 出库完成 then 结束任务令", ChainKind::Normal, ChainEnd::FinishedThenForceComplete},
        {"normal 出库完成 then 关闭零可入库", ChainKind::Normal, ChainEnd::FinishedThenCloseZero},
        {"normal firmed, 结束任务令", ChainKind::Normal, ChainEnd::ForceCompleteFirmed},
        {"normal 关闭 at firming", ChainKind::Normal, ChainEnd::CloseAtFirming},
        {"normal purged by the extraction", ChainKind::Normal, ChainEnd::Purged},
        {"repair issued fully", ChainKind::Repair, ChainEnd::IssuedFully},
        {"repair 出库完成 then 结束任务令", ChainKind::Repair, ChainEnd::FinishedThenForceComplete},
        {"repair 出库完成 then 关闭零可入库", ChainKind::Repair, ChainEnd::FinishedThenCloseZero},
        {"repair 结束任务令", ChainKind::Repair, ChainEnd::ForceCompleteFirmed},
        {"rework issued fully", ChainKind::Rework, ChainEnd::IssuedFully},
        {"rework 出库完成 then 结束任务令", ChainKind::Rework, ChainEnd::FinishedThenForceComplete},
        {"rework 结束任务令", ChainKind::Rework, ChainEnd::ForceCompleteFirmed},
        {"ADD issued fully", ChainKind::Add, ChainEnd::IssuedFully},
        {"ADD 出库完成 then 关闭零可入库", ChainKind::Add, ChainEnd::FinishedThenCloseZero},
        {"ADD 关闭 at firming", ChainKind::Add, ChainEnd::CloseAtFirming},
        {"ADD purged by the extraction", ChainKind::Add, ChainEnd::Purged},
    };
    int id = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ++id;
        const double before1 = allocation(1), before2 = allocation(2), before9 = allocation(9);
        submitted(id, k.kind);
        c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'N' WHERE id <> ?"), {id});
        ASSERT_EQ(production::WipApprove(*dm, true).Approve().ticked, 1);
        test::ExpectAllocationsMatchRows(c());
        if (k.end == ChainEnd::CloseAtFirming) {
            ASSERT_EQ(orderState(id), QStringLiteral("4"));
            ASSERT_TRUE(production::WipFirm(*dm, true).CloseAtFirming(id));
        } else {
            if (orderState(id) == QLatin1String("4")) {
                ASSERT_EQ(production::WipFirm(*dm, true).Run().firmed, 1);
                test::ExpectAllocationsMatchRows(c());
            }
            ASSERT_EQ(orderState(id), QStringLiteral("5"));
            WipIssue wi(*dm);
            switch (k.end) {
            case ChainEnd::IssuedFully:
                ASSERT_TRUE(issue(wi, id)) << op.lastText().toStdString();
                EXPECT_EQ(orderState(id), QStringLiteral("6"));
                break;
            case ChainEnd::FinishedThenForceComplete:
            case ChainEnd::FinishedThenCloseZero: {
                if (k.end == ChainEnd::FinishedThenForceComplete) {
                    ASSERT_TRUE(issue(wi, id, 1)) << op.lastText().toStdString();
                }
                test::ExpectAllocationsMatchRows(c());
                yes();
                ASSERT_EQ(wi.FinishIssue(id), WipIssue::Result::Done) << op.lastText().toStdString();
                test::ExpectAllocationsMatchRows(c());
                production::WipReceipt receipt(*dm);
                yes();
                if (k.end == ChainEnd::FinishedThenForceComplete) {
                    ASSERT_TRUE(receipt.ForceComplete(id)) << op.lastText().toStdString();
                } else {
                    ASSERT_EQ(receipt.CloseZero({id}), 1) << op.lastText().toStdString();
                }
                break;
            }
            case ChainEnd::ForceCompleteFirmed: {
                production::WipReceipt receipt(*dm);
                yes();
                ASSERT_TRUE(receipt.ForceComplete(id)) << op.lastText().toStdString();
                break;
            }
            case ChainEnd::Purged: {
                db::Transaction tx(c());
                EXPECT_EQ(planning::MpsExtraction(*dm, c(), {}).PurgeUnstartedOrders(), 1);
                tx.commit();
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = ?"), {id}), 0);
                break;
            }
            default:
                break;
            }
        }
        test::ExpectAllocationsMatchRows(c());
        // The order holds nothing any more: every item's figure is back where it stood.
        EXPECT_NEAR(allocation(1), before1, 1e-9);
        EXPECT_NEAR(allocation(2), before2, 1e-9);
        EXPECT_NEAR(allocation(9), before9, 1e-9);
    }
}

// An issue beyond the open need lowers the allocation by what this order still held, not by all
// it issued: another order's 6 of M1 stay allocated.
TEST_F(WipAllocationChains, AnIssueBeyondTheNeedLowersOnlyWhatTheOrderHeld)
{
    stock();
    order(1, 9, 4);
    component(101, 1, 1, 8);
    order(2, 9, 3);
    component(201, 2, 1, 6);
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 14 WHERE ID = 1"));
    });
    test::ExpectAllocationsMatchRows(c());
    // The department keeps what is issued beyond the need.
    dm->GlobalParams().SetSys712060(true);
    WipIssue wi(*dm);
    ASSERT_TRUE(issue(wi, 1, 12)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(101), 12);
    EXPECT_DOUBLE_EQ(allocation(1), 6);
    test::ExpectAllocationsMatchRows(c());
}

} // namespace

namespace {

// A line whose item is gone raises nothing: the approval is refused whole and the order waits.
TEST_F(WipAllocationChains, AnApprovalThatCannotRaiseALineIsRefusedWhole)
{
    stock();
    submitted(31, ChainKind::Rework);
    submitted(32, ChainKind::Repair);
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET INV_ITEM_ID = 77 WHERE WIP_ID = 31"));
    EXPECT_THROW(production::WipApprove(*dm, true).Approve(), db::DbError);
    EXPECT_EQ(orderState(31), QStringLiteral("3"));
    EXPECT_EQ(orderState(32), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(allocation(9), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 32")), 0);
}

} // namespace

namespace {

// Received while still firmed (712030): the receipt that completes order 41 and the
// sweep on closing that takes order 42 give back what each still held; order 43, whose issue
// was finished ('6'), released it then and releases nothing now.
TEST_F(WipAllocationChains, ReceivedInFullBeforeItsIssueEndedAnOrderGivesBackWhatItHeld)
{
    stock();
    dm->GlobalParams().SetSys712030(true);
    location(QStringLiteral("F1"), 0, 0);
    for (int id : {41, 42, 43}) {
        order(id, 9, 4, id == 43 ? QStringLiteral("6") : QStringLiteral("5"));
        component(id * 10 + 1, id, 1, 8, 2);
        // 1 receivable of the 2 issued; a receipt within the tolerance completes the order.
        c().exec(QStringLiteral("UPDATE WIP_Main SET Qty_CanDo = 1, QTY_ACCEPT = 0, QTY_RCV_TOLERANCE = 100 WHERE id = ?"), {id});
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (?, 9, 'WIP', ?, ?, 4, 0)"),
                 {id, id, id});
    }
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 12 WHERE ID = 1"));
    });
    test::ExpectAllocationsMatchRows(c());

    production::WipReceipt receipt(*dm);
    yes(); // 此任务令的物料还没有全部出库，继续入库吗？
    ASSERT_EQ(receipt.Prepare(41), production::WipReceipt::Prepared::Done) << op.lastText().toStdString();
    SetCell(receipt.Lines(), 0, "Trans_QUANTITY", 1);
    SetCell(receipt.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
    yes();
    ASSERT_EQ(receipt.Post(), production::WipReceipt::Posted::Done) << op.lastText().toStdString();
    EXPECT_EQ(orderState(41), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(allocation(1), 6);
    test::ExpectAllocationsMatchRows(c());

    c().exec(QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = 4 WHERE id IN (42, 43)"));
    production::WipReceipt::SweepFullyReceived(*dm);
    EXPECT_EQ(orderState(42), QStringLiteral("8"));
    EXPECT_EQ(orderState(43), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(allocation(1), 0);
    test::ExpectAllocationsMatchRows(c());
}

} // namespace

#include "production/extra/ExtraMaterial.h"

namespace {

class WipAllocationReopened : public WipAllocationChains {
protected:
    // A request for `quantity` more of the item, waiting for its final approval ('4').
    void extraWaiting(int requestId, int orderId, int itemId, double quantity)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_item_change_main (ID, Transaction_type, WIP_ID, CUR_STATE) VALUES (?, 'A', ?, '4')"),
                 {requestId, orderId});
        c().exec(QStringLiteral("INSERT INTO WIP_item_change_detail (ID, Main_id, WIP_ID, ITEM_ID, QUANTITY) VALUES (?, ?, ?, ?, ?)"),
                 {requestId, requestId, orderId, itemId, quantity});
    }
};

// Row need 8, 3 issued (holds 5); 出库完成 ('6', 0); 补料 +2 approved puts it back to '5' and it
// holds its open need again; whichever way it then ends, the figure comes back to 0, never below.
TEST_F(WipAllocationReopened, AnOrderReopenedByExtraMaterialHoldsItsOpenNeedAgainAndEndsAtZero)
{
    stock();
    enum class Then { CloseOrder, ForceComplete, IssueTheRest };
    const std::pair<const char*, Then> ends[] = {
        {"关闭", Then::CloseOrder}, {"结束任务令", Then::ForceComplete}, {"issuing the rest", Then::IssueTheRest}};
    int id = 60;
    for (const auto& [name, then] : ends) {
        SCOPED_TRACE(name);
        ++id;
        order(id, 9, 4);
        component(id * 10, id, 1, 8);
        DeclareAllocationBaseline([&] {
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 8 WHERE ID = 1"));
        });
        test::ExpectAllocationsMatchRows(c());
        WipIssue wi(*dm);
        ASSERT_TRUE(issue(wi, id, 3)) << op.lastText().toStdString();
        EXPECT_DOUBLE_EQ(allocation(1), 5);
        yes();
        ASSERT_EQ(wi.FinishIssue(id), WipIssue::Result::Done) << op.lastText().toStdString();
        EXPECT_DOUBLE_EQ(allocation(1), 0);

        extraWaiting(id, id, 1, 2);
        ASSERT_EQ(production::ExtraMaterial(*dm).Approve(id), production::ExtraMaterial::Approval::Approved);
        ASSERT_EQ(orderState(id), QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(allocation(1), 5);
        test::ExpectAllocationsMatchRows(c());

        switch (then) {
        case Then::CloseOrder:
            yes();
            ASSERT_EQ(wi.CloseOrder(id), WipIssue::Result::Done) << op.lastText().toStdString();
            break;
        case Then::ForceComplete: {
            production::WipReceipt receipt(*dm);
            yes();
            ASSERT_TRUE(receipt.ForceComplete(id)) << op.lastText().toStdString();
            break;
        }
        case Then::IssueTheRest:
            // The extra 2 beyond the first need, in the same document.
            dm->GlobalParams().SetSys712060(true);
            ASSERT_TRUE(issue(wi, id, 7)) << op.lastText().toStdString();
            EXPECT_DOUBLE_EQ(allotted(id * 10), 10);
            EXPECT_EQ(orderState(id), QStringLiteral("6"));
            break;
        }
        EXPECT_DOUBLE_EQ(allocation(1), 0);
        test::ExpectAllocationsMatchRows(c());
    }
}

// Two BOM lines of one item: the issue is recorded on each up to its need, the last taking any
// excess, so that together they show what left stock once.
TEST_F(WipAllocationChains, TwoLinesOfOneItemEachRecordTheirShareOfTheIssue)
{
    stock();
    dm->GlobalParams().SetSys712060(true);
    order(1, 9, 4);
    component(101, 1, 1, 4);
    component(102, 1, 1, 6);
    order(2, 9, 4);
    component(201, 2, 1, 4);
    component(202, 2, 1, 6);
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 20 WHERE ID = 1"));
    });
    // The second line of each document takes another lot.
    location(QStringLiteral("L1B"), 1, 1000);
    const int second = lot(1, QStringLiteral("L1B"), 1000);
    WipIssue wi(*dm);
    const auto issueTwoLots = [&](int orderId, double quantity) {
        yes();
        if (wi.BuildWholeOrder(orderId) != WipIssue::Result::Done || wi.Lines().rowCount() != 2)
            return false;
        SetCell(wi.Lines(), 1, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L1B"));
        SetCell(wi.Lines(), 1, "intransLineID", second);
        if (quantity > 0)
            for (int r = 0; r < 2; ++r)
                if (!wi.SetQuantity(r, quantity))
                    return false;
        return wi.PostIssueDoc() == WipIssue::Result::Done;
    };
    ASSERT_TRUE(issueTwoLots(1, 0)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(101), 4);
    EXPECT_DOUBLE_EQ(allotted(102), 6);
    EXPECT_EQ(orderState(1), QStringLiteral("6"));
    // 7 on each line, 14 in all: the first line filled to 4, the second taking the other 10.
    ASSERT_TRUE(issueTwoLots(2, 7)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(201), 4);
    EXPECT_DOUBLE_EQ(allotted(202), 10);
    EXPECT_DOUBLE_EQ(allocation(1), 0);
    test::ExpectAllocationsMatchRows(c());
}

// Extra material approved on both lines of one item (Qty_add) is no part of what they hold:
// the issue fills the lines up to their need, as the allocation counts it, so the figure and
// the rows still agree.
TEST_F(WipAllocationChains, LinesWithExtraMaterialAreFilledUpToTheNeedTheAllocationCounts)
{
    stock();
    dm->GlobalParams().SetSys712060(true);
    order(3, 9, 4);
    component(301, 3, 1, 5);
    component(302, 3, 1, 5);
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Qty_add = 2 WHERE id IN (301, 302)"));
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 10 WHERE ID = 1"));
    });
    test::ExpectAllocationsMatchRows(c());
    location(QStringLiteral("L1B"), 1, 1000);
    const int second = lot(1, QStringLiteral("L1B"), 1000);
    WipIssue wi(*dm);
    yes();
    ASSERT_EQ(wi.BuildWholeOrder(3), WipIssue::Result::Done) << op.lastText().toStdString();
    ASSERT_EQ(wi.Lines().rowCount(), 2);
    SetCell(wi.Lines(), 1, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L1B"));
    SetCell(wi.Lines(), 1, "intransLineID", second);
    for (int r = 0; r < 2; ++r)
        ASSERT_TRUE(wi.SetQuantity(r, 3.5));
    ASSERT_EQ(wi.PostIssueDoc(), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(301), 5);
    EXPECT_DOUBLE_EQ(allotted(302), 2);
    EXPECT_DOUBLE_EQ(allocation(1), 3);
    test::ExpectAllocationsMatchRows(c());

    // A second document issues what the lines have left, extra material included (2 and 5):
    // both lines are issued whole and the order's issuing ends.
    yes();
    ASSERT_EQ(wi.BuildWholeOrder(3), WipIssue::Result::Done) << op.lastText().toStdString();
    ASSERT_EQ(wi.Lines().rowCount(), 2);
    SetCell(wi.Lines(), 1, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L1B"));
    SetCell(wi.Lines(), 1, "intransLineID", second);
    ASSERT_TRUE(wi.SetQuantity(0, 2));
    ASSERT_TRUE(wi.SetQuantity(1, 5));
    ASSERT_EQ(wi.PostIssueDoc(), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(301), 7);
    EXPECT_DOUBLE_EQ(allotted(302), 7);
    EXPECT_EQ(orderState(3), QStringLiteral("6"));
    EXPECT_NEAR(allocation(1), 0, 1e-9);
    test::ExpectAllocationsMatchRows(c());
}

// A document that completes its order while a line keeps a rest below the shown precision (or
// a need lowered by a negative addition) moves it to '6' and gives back what that rest held.
TEST_F(WipAllocationChains, APostingThatCompletesTheOrderReleasesTheRestItLeaves)
{
    stock();
    order(1, 9, 4);
    component(101, 1, 1, 10);
    component(102, 1, 2, 5, 4.99999);
    order(2, 9, 4);
    component(201, 2, 1, 10, 0, -2);
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 20 WHERE ID = 1"));
    });
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 0.00001 WHERE ID = 2"));
    });
    test::ExpectAllocationsMatchRows(c());
    WipIssue wi(*dm);
    yes();
    ASSERT_EQ(wi.BuildWholeOrder(1), WipIssue::Result::Done) << op.lastText().toStdString();
    ASSERT_EQ(wi.Lines().rowCount(), 1);
    // The line as the location picker fills it.
    SetCell(wi.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L1"));
    SetCell(wi.Lines(), 0, "Trans_Location_QUANTITY", 1000);
    SetCell(wi.Lines(), 0, "Qty_LotCanUse", 1000);
    SetCell(wi.Lines(), 0, "Trans_QUANTITY", 10);
    SetCell(wi.Lines(), 0, "intransLineID",
            count(QStringLiteral("SELECT id FROM inv_material_transactions_Detail WHERE WAREHOUSE_AREA_LOCATION_CODE = 'L1'")));
    yes();
    ASSERT_EQ(wi.PostIssueDoc(), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(orderState(1), QStringLiteral("6"));
    EXPECT_NEAR(allocation(2), 0, 1e-9);
    ASSERT_TRUE(issue(wi, 2)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(201), 8);
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    EXPECT_NEAR(allocation(1), 0, 1e-9);
    test::ExpectAllocationsMatchRows(c());
}

// The sweep of fully issued orders moves an order whose rests are all below the threshold to
// '6' with their release; an order with a rest above it stays.
TEST_F(WipAllocationChains, TheSweepOfFullyIssuedOrdersReleasesTheRestsItPasses)
{
    stock();
    dm->GlobalParams().SetSys711901(3);
    order(1, 9, 4);
    component(101, 1, 1, 10, 9.9996);
    order(2, 9, 4);
    component(201, 2, 1, 10, 9);
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 1.0004 WHERE ID = 1"));
    });
    test::ExpectAllocationsMatchRows(c());
    WipIssue wi(*dm);
    EXPECT_EQ(wi.SweepFullyIssued(), 1);
    EXPECT_EQ(orderState(1), QStringLiteral("6"));
    EXPECT_EQ(orderState(2), QStringLiteral("5"));
    EXPECT_NEAR(allocation(1), 1, 1e-9);
    test::ExpectAllocationsMatchRows(c());
}

// A line drawn from what the workshop holds for another order covers this order's need as
// stock would: the allocation comes down by what this order held of it.
TEST_F(WipAllocationChains, AWorkshopLineLowersTheAllocationAsAStockLineDoes)
{
    stock();
    order(1, 9, 4, QStringLiteral("6"));
    component(101, 1, 1, 8, 11);
    c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, qry_used, Loc_code) "
                            "VALUES (1, 3, 1, 1, 11, 8, 'L1')"));
    order(2, 9, 4);
    component(201, 2, 1, 8);
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 8 WHERE ID = 1"));
    });
    test::ExpectAllocationsMatchRows(c());
    WipIssue wi(*dm);
    yes();
    ASSERT_EQ(wi.BuildWholeOrder(2), WipIssue::Result::Done) << op.lastText().toStdString();
    ASSERT_EQ(wi.Lines().rowCount(), 1);
    ASSERT_TRUE(wi.SetQuantity(0, 3));
    SetCell(wi.Lines(), 0, "Material_Source_type", QStringLiteral("WKSP"));
    SetCell(wi.Lines(), 0, "WORKSHOP_ITEM_ID", 1);
    SetCell(wi.Lines(), 0, "SoLineID", 1);
    yes();
    ASSERT_EQ(wi.PostIssueDoc(), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(201), 3);
    EXPECT_DOUBLE_EQ(allotted(101), 8);
    EXPECT_DOUBLE_EQ(allocation(1), 5);
    test::ExpectAllocationsMatchRows(c());
}

// Two issues drawing on each other's orders (PostgreSQL): one to order 1 from what the workshop
// holds for order 2, one to order 2 from what it holds for order 1. The first has taken order 1
// (the lower ID first, as every posting takes orders) and goes on to order 2 only once the
// second issue waits. The second waits for order 1 holding nothing of order 2, so the first
// gets it and commits, then the second posts: neither is refused as a deadlock.
TEST_F(WipAllocationChains, TwoIssuesDrawingOnEachOthersOrdersDoNotWaitCrosswise)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    stock();
    order(1, 9, 4);
    component(101, 1, 1, 8, 11);
    order(2, 9, 4);
    component(201, 2, 1, 8);
    c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, qry_used, Loc_code) "
                            "VALUES (1, 3, 1, 1, 11, 8, 'L1'), (2, 3, 2, 1, 11, 0, 'L1')"));
    DeclareAllocationBaseline([&] { c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 8 WHERE ID = 1")); });
    test::ExpectAllocationsMatchRows(c());
    WipIssue wi(*dm);
    yes();
    ASSERT_EQ(wi.BuildWholeOrder(2), WipIssue::Result::Done) << op.lastText().toStdString();
    ASSERT_EQ(wi.Lines().rowCount(), 1);
    ASSERT_TRUE(wi.SetQuantity(0, 3));
    SetCell(wi.Lines(), 0, "Material_Source_type", QStringLiteral("WKSP"));
    SetCell(wi.Lines(), 0, "WORKSHOP_ITEM_ID", 1);
    SetCell(wi.Lines(), 0, "SoLineID", 1);
    test::HeldOnAThread first([&](const test::HeldOnAThread::Keep& keep) {
        try {
            std::unique_ptr<db::Connection> other = db->connect();
            db::Transaction tx(*other);
            other->exec(QStringLiteral("SELECT id FROM WIP_Main WHERE id = 1 FOR UPDATE"));
            keep();
            other->exec(QStringLiteral("SELECT id FROM WIP_Main WHERE id = 2 FOR UPDATE"));
            other->exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID = 1 FOR UPDATE"));
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "the first issue: " << e.message().toStdString();
        }
    });
    WipIssue::Result posted = WipIssue::Result::Failed;
    yes();
    test::ActWhileHeld(*db, first, [&] { posted = wi.PostIssueDoc(); });
    EXPECT_EQ(posted, WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(201), 3);
    EXPECT_DOUBLE_EQ(allotted(101), 8);
    EXPECT_DOUBLE_EQ(allocation(1), 5);
    test::ExpectAllocationsMatchRows(c());
}

} // namespace
