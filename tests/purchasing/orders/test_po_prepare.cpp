// Order preparation on both databases: the orders listed, the continue step through the flow
// (state, department, buyer, log) with its run and department scopes, the ordered quantity of a
// line and the line totals.
#include "OrderMakingFixture.h"
#include "purchasing/orders/PoPrepare.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Seeds two runs, an item and a vendor, but no orders. Each test writes its own orders straight
// into the tables, so that state, run, tick and department can be combined freely, and then works
// with PoPrepare without its form.
class PoPrepareTest : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"));
        flowVendor(5, QStringLiteral("VA"));
    }
    // An order of the latest run with one line, ticked or not.
    void prepared(int id, const QString& state, bool ticked, int run = 2, bool hand = false)
    {
        order(id, 5, state, run, hand);
        // The line takes the order's id as its own. Without a line the order would be purged by
        // the continue step instead of being moved.
        line(id, id, 4, 4);
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = ?, EditDept = 'INP' WHERE id = ?"),
                 {ticked ? QStringLiteral("Y") : QStringLiteral("N"), id});
    }
    QStringList listed()
    {
        PoPrepare prepare(*dm);
        const auto [sql, values] = prepare.ListQuery(c(), {QStringLiteral("PREPARE"), QString()});
        QStringList ids;
        // The list's query is wrapped in an outer one, so that the expected ids do not depend on
        // the order in which the form shows its rows.
        db::Query q = c().query(QStringLiteral("SELECT k.ID FROM (") + sql + QStringLiteral(") k ORDER BY k.ID"), values);
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }
};

TEST_F(PoPrepareTest, ListsPreparedAndStatelessOrdersOfTheRun)
{
    prepared(1, QStringLiteral("PREPARE"), false);
    prepared(2, QStringLiteral(""), false);
    prepared(3, QStringLiteral("2"), false);
    prepared(4, QStringLiteral("PREPARE"), false, 1);       // older run
    prepared(5, QStringLiteral("PREPARE"), false, 1, true); // manual, older run
    // Order 3 has already moved on to state 2. Orders 4 and 5 are both of the older run, but only
    // the manual one stays listed, as the run limits generated orders alone.
    EXPECT_EQ(listed(), QStringList({"1", "2", "5"}));
}

TEST_F(PoPrepareTest, ContinueMovesTheTickedOrdersThroughTheFlow)
{
    dm->GlobalParams().SetSys401020Text(QStringLiteral("ABD"));
    prepared(1, QStringLiteral("PREPARE"), true);
    prepared(2, QStringLiteral("PREPARE"), false);
    prepared(3, QStringLiteral(""), true); // listed, never moved
    prepared(4, QStringLiteral("PREPARE"), true, 1); // older run
    // This order belongs to the older run, so the purge of orders without lines reaches further
    // than the step, which leaves order 4 of that run as it is.
    order(9, 5, QStringLiteral("PREPARE"), 1); // without lines: purged
    PoPrepare prepare(*dm);
    // Of the three ticked orders only order 1 both is in PREPARE and belongs to the latest run.
    EXPECT_EQ(prepare.Continue(c()), 1);
    EXPECT_EQ(state(1), QStringLiteral("2/AUD"));
    EXPECT_EQ(state(2), QStringLiteral("PREPARE/INP"));
    // The stateless order keeps its empty state and its department even though it is ticked.
    EXPECT_EQ(state(3), QStringLiteral("/INP"));
    EXPECT_EQ(state(4), QStringLiteral("PREPARE/INP"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT BuyerName FROM PO_HEADERS_ALL WHERE id = 1")).toString().trimmed(),
              QStringLiteral("王采购"));
    EXPECT_EQ(workNum(QStringLiteral("POApprove")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE id = 9")), 0);
    // One log row for the one order moved; the orders left alone and the purged one write none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 1);

    // Without the B in the setting the order skips state 2 and goes straight from PREPARE to 4
    // with department CNF. The work count then grows at POFirm instead of POApprove.
    dm->GlobalParams().SetSys401020Text(QStringLiteral("AD"));
    // Order 1 is in state 2 by now, so order 2 is the only one this second call can move.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE id = 2"));
    EXPECT_EQ(prepare.Continue(c()), 1);
    EXPECT_EQ(state(2), QStringLiteral("4/CNF"));
    EXPECT_EQ(workNum(QStringLiteral("POFirm")), 1);
}

TEST_F(PoPrepareTest, DepartmentScopeMovesOnlyTheOperatorsOrders)
{
    prepared(1, QStringLiteral("PREPARE"), true);
    prepared(2, QStringLiteral("PREPARE"), true);
    // Both orders are ticked and in the same state, so the department is all that can keep order 2
    // back.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET EditDept = 'OTH' WHERE id = 2"));
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetSys400001(true);
    gp.SetCanAdd(true); // the add right does not widen a step
    gp.SetDeptCode(QStringLiteral("INP"));
    PoPrepare prepare(*dm);
    EXPECT_EQ(prepare.Continue(c()), 1);
    EXPECT_EQ(state(1), QStringLiteral("2/AUD"));
    EXPECT_EQ(state(2), QStringLiteral("PREPARE/OTH"));
}

TEST_F(PoPrepareTest, OrderedQuantitySetsTheVendorQuantityAndTotals)
{
    prepared(1, QStringLiteral("PREPARE"), false);
    // The rate turns ordered pieces into the vendor's quantity: 5 ordered at a rate of 12 give 60.
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET VenUnitChgeRate = 12, Ven_Unit_PRICE = 2.34, "
                            "Ven_Unit_PRICE_Notax = 2 WHERE id = 1"));
    line(2, 1, 1, 1);
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET VenUnitChgeRate = 0, Ven_Unit_Qty = 1, Ven_Unit_PRICE = 1.13, "
                            "Ven_Unit_PRICE_Notax = 1 WHERE id = 2"));
    PoPrepare::LineEdits edits;
    // Writing the ordered quantity must also store the vendor quantity, which the totals below are
    // built from.
    edits.writeValue(c(), 1, QStringLiteral("QUANTITY_COMMITTED"), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT Ven_Unit_Qty FROM PO_LINE_ALL WHERE id = 1")), 60);
    edits.writeValue(c(), 2, QStringLiteral("QUANTITY_COMMITTED"), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT Ven_Unit_Qty FROM PO_LINE_ALL WHERE id = 2")), 3); // rate 0 counts as 1
    const PoPrepare::Totals totals = PoPrepare(*dm).LineTotals(c(), 1);
    // Untaxed: 60 x 2 + 3 x 1 = 123. Taxed: 60 x 2.34 + 3 x 1.13 = 140.40 + 3.39 = 143.79. Totals
    // made from the ordered quantity would give only 13 untaxed.
    EXPECT_NEAR(totals.untaxed, 123, 1e-9);
    EXPECT_NEAR(totals.taxed, 143.79, 1e-9);
}

} // namespace
