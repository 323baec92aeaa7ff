// The extraction's purge of work orders never started, on both databases: a firmed order goes
// with what its lines held, so that no run leaves the allocation higher than what the open rows
// hold; an order whose issue was finished held nothing and releases nothing.
#include "AllocationCheck.h"
#include "MpsFixture.h"
#include "planning/demand/MpsExtraction.h"

using namespace tarn;

namespace {

class MpsPurgeAllocations : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("M1"));
        item(2, QStringLiteral("M2"));
        item(3, QStringLiteral("P"));
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE, Has_Change_Other) VALUES (1, ?, 'Y')"),
                 {test::MpsSession.addDays(-7)});
        sysFloat(302001, 30);
    }
    // An order of 10 P in `state` with its open expected supply.
    void order(int id, const char* state, const char* source = "OM")
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, SOURCE_TYPE, CUR_State, PLAN_POR, QTY_RECEIVED) "
                                "VALUES (?, ?, 3, ?, ?, 10, 0)"),
                 {id, QStringLiteral("WO%1").arg(id), QString::fromLatin1(source), QString::fromLatin1(state)});
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (?, 3, 'WIP', ?, ?, 10, 0)"),
                 {id, id, id});
    }
    // A component line; an order approved or firmed raised its item's allocation by its open need.
    void line(int id, int orderId, int itemId, double need, double issued = 0)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED, Qty_add, "
                                "QTY_used, CLOSEFLAG) VALUES (?, ?, 3, ?, ?, ?, 0, 0, 'N')"),
                 {id, orderId, itemId, need, issued});
        const QString state = text(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = ?"), {orderId});
        if (state == QLatin1String("4") || state == QLatin1String("5"))
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + ? WHERE ID = ?"),
                     {need - issued, itemId});
    }
    double allocated(int itemId)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items WHERE ID = ?"), {itemId}).toDouble();
    }
    planning::MpsExtractionResult run()
    {
        planning::MpsExtractionHooks hooks;
        hooks.confirm = [](const QString&) { return true; };
        return planning::MpsExtraction(*dm, c(), hooks).Run();
    }
};

// 50 firmed, never issued (M1 6, M2 4) and the ADD order 51 approved with its given M2 5, both
// with open supply: purged, what they held released. 52 partly issued keeps its 4 of M1. 53 finished
// issuing ('6') without an issue: purged, its rows released nothing then and nothing now.
TEST_F(MpsPurgeAllocations, APurgedOrderGivesBackWhatItHeldOnceOverRuns)
{
    TARN_REQUIRE_DB();
    order(50, "5");
    line(501, 50, 1, 6);
    line(502, 50, 2, 4);
    order(51, "4", "ADD");
    line(511, 51, 2, 5);
    order(52, "5");
    line(521, 52, 1, 6, 2);
    order(53, "6");
    line(531, 53, 1, 3);
    ASSERT_DOUBLE_EQ(allocated(1), 6 + 4);
    ASSERT_DOUBLE_EQ(allocated(2), 4 + 5);
    test::ExpectAllocationsMatchRows(c());
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto r = run();
        EXPECT_EQ(r.state, planning::MpsExtractionResult::State::NoSchedule) << r.message.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id IN (50, 51, 53)")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 52")), 1);
        EXPECT_DOUBLE_EQ(allocated(1), 4);
        EXPECT_DOUBLE_EQ(allocated(2), 0);
        test::ExpectAllocationsMatchRows(c());
    }
}

} // namespace
