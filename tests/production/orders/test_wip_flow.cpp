// Preparation and approval of work orders on both databases: the states the flow letters
// give with the counters raised, return to plan, manual orders, approval by origin and
// refusal, each acting only on the ticked orders of the operator's list.
#include "AllocationCheck.h"
#include "WipFixture.h"
#include "platform/db/DbError.h"
#include "shared/FormKit.h"

using namespace tarn;
using namespace tarn::production;

namespace {

// Tests here seed items and orders straight into the tables, run a step of WipPrepare or
// WipApprove, and read states, work counters, lines and allocations back, so what is checked is
// what was stored as well as what the step returned. The steps are handed no order ids: they find
// their orders by state, by the tick ENABLE_TO_NEXT and by the department scope, so a test steers
// them only through the rows and parameters it sets first.
class WipFlowTest : public test::WipTest {};

// All cases run in one database, each with a new order under the next id, so what an earlier case
// left behind has to be kept out of the later ones.
TEST_F(WipFlowTest, SubmitFollowsTheFlowLetters)
{
    struct Case {
        const char* flow;
        const char* source;
        const char* editDept;
        const char* expected;
        int firm, approve, firmDept; // counters raised
    };
    // For OM orders, D without C leads to 4, while the other letter sets listed, the empty one
    // included, lead to 3. With AD an OM order goes to 4 and raises WIPFirm by 1; given the
    // editing department D1, it raises D1's counter and leaves the general one alone. A HAND order
    // under the same AD goes to 3 and raises both WIPFirm and WIPApprove.
    const Case cases[] = {
        {"", "OM", "", "3", 0, 1, 0},     {"ACD", "OM", "", "3", 0, 1, 0}, {"A", "OM", "", "3", 0, 1, 0},
        {"CD", "OM", "", "3", 0, 1, 0},   {"AD", "OM", "", "4", 1, 0, 0},  {"D", "OM", "", "4", 1, 0, 0},
        {"AD", "OM", "D1", "4", 0, 0, 1}, {"AD", "HAND", "", "3", 1, 1, 0},
    };
    item(1, QStringLiteral("P1"));
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(k.flow, k.source, k.editDept).toStdString());
        dm->GlobalParams().SetSys511005Text(QString::fromLatin1(k.flow));
        // Takes the tick off the orders of earlier cases, so the order created next is the only
        // ticked one and moved must be 1.
        c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'N'"));
        order(++id, QStringLiteral("NEW"), QString::fromLatin1(k.source), 1, 10, true, QString::fromLatin1(k.editDept));
        // The counters keep growing from case to case, so they are read before the submit and the
        // difference is compared, not the total.
        const int firm = workNum(QStringLiteral("WIPFirm")), approve = workNum(QStringLiteral("WIPApprove"));
        const int firmDept = deptWorkNum(QStringLiteral("WIPFirm"), QStringLiteral("D1"));
        const WipPrepare::Result result = WipPrepare(*dm, LoadedRights(*dm).canAdd).Submit();
        EXPECT_EQ(result.moved, 1);
        EXPECT_EQ(state(id), QString::fromLatin1(k.expected));
        EXPECT_EQ(workNum(QStringLiteral("WIPFirm")) - firm, k.firm);
        EXPECT_EQ(workNum(QStringLiteral("WIPApprove")) - approve, k.approve);
        EXPECT_EQ(deptWorkNum(QStringLiteral("WIPFirm"), QStringLiteral("D1")) - firmDept, k.firmDept);
    }
}

// Every order but 1 and 6 differs from a plain ticked OM order in one respect that decides whether
// submit may take it; 6 shows that the operator's own department is taken.
TEST_F(WipFlowTest, SubmitTakesTheTickedOrdersOfTheListOnce)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("NEW"), QStringLiteral("OM"), 1);
    order(2, QStringLiteral("NEW"), QStringLiteral("OM"), 1, 10, false);               // not ticked
    order(3, QStringLiteral("NEW"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("OTHER")); // another department's
    order(4, QStringLiteral("NEW"), QStringLiteral("ADD"), 1);                          // refused ADD: the rework form's
    order(5, QString(), QStringLiteral("ADD"), 1);                                      // manual, not yet submitted
    order(6, QStringLiteral("NEW"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("MINE"));
    TGlobalParams& gp = dm->GlobalParams();
    // These three settings together narrow the list to the operator's department: the scope is on,
    // the add right that would lift it is missing, and the department is MINE. They must be set
    // before WipPrepare is built, since the right is passed to its constructor.
    gp.SetSys500001(true);
    gp.SetCanAdd(false);
    gp.SetDeptCode(QStringLiteral("MINE"));
    EXPECT_EQ(WipPrepare(*dm, LoadedRights(*dm).canAdd).Submit().moved, 3);
    // Order 1 carries no department and is still taken, so the scope shuts out only orders of
    // another department. Orders 4 and 5 are both ADD: the one in NEW stays, the one with no state
    // yet moves.
    EXPECT_EQ(states(), QStringLiteral("1=3 2=NEW 3=NEW 4=NEW 5=3 6=3"));
    // A second submit finds nothing left.
    EXPECT_EQ(WipPrepare(*dm, LoadedRights(*dm).canAdd).Submit().moved, 0);
    EXPECT_EQ(workNum(QStringLiteral("WIPApprove")), 3 + 1);
}

// All three orders are ticked, so only their origin separates them: the OM orders go back to state
// 01, while the HAND order counts as refused and keeps NEW.
TEST_F(WipFlowTest, ReturnToPlanTakesPlanOrdersOnlyAndLogsThem)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("NEW"), QStringLiteral("OM"), 1);
    order(2, QStringLiteral("NEW"), QStringLiteral("HAND"), 1);
    order(3, QStringLiteral("NEW"), QStringLiteral("OM"), 1);
    const WipPrepare::Result result = WipPrepare(*dm, LoadedRights(*dm).canAdd).ReturnToPlan();
    EXPECT_EQ(result.moved, 2);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(states(), QStringLiteral("1=01 2=NEW 3=01"));
    EXPECT_EQ(workNum(QStringLiteral("WIPPlan")), 2);
    // One log entry covers the whole run. It lists the codes of the moved orders, each followed by
    // a comma, the last one too, between the two message texts; WO-002 must not appear.
    const QString text = msg("LogMes", "MSG08") + QStringLiteral("WO-001,WO-003,") + msg("LogMes", "MSG09");
    // The pattern has a wildcard in front only: other text may come before the message, but
    // nothing may follow it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = 3 AND COMMENT LIKE ?"),
                    {QString(QLatin1Char('%') + text)}),
              1);
}

// CheckManualOrder needs no database. It returns the name of the message that refuses the order,
// or an empty string when the order may be saved, and it changes the order it is given by dropping
// lines without a process code.
TEST_F(WipFlowTest, ManualOrderChecks)
{
    const auto line = [](const QString& code, double hours) {
        ManualLine l;
        l.techCode = code;
        l.hours = hours;
        return l;
    };
    struct Case {
        const char* name;
        int itemId;
        double planPor;
        QList<ManualLine> lines;
        const char* refusal;
        int linesLeft;
    };
    // Blank lines are dropped before hours are checked, so a blank line with 0 hours refuses
    // nothing, while T2 with 0 hours gives MSG04 and both lines stay. An empty list gives MSG03,
    // but a list holding just a blank line passes and ends with 0 lines: the test for no line
    // looks at the list as it was handed in.
    const Case cases[] = {
        {"no item", 0, 5, {line("T1", 1)}, "MSG01", 1},
        {"no quantity", 1, 0, {line("T1", 1)}, "MSG02", 1},
        {"negative quantity", 1, -2, {line("T1", 1)}, "MSG02", 1},
        {"no line", 1, 5, {}, "MSG03", 0},
        {"no hours", 1, 5, {line("T1", 1), line("T2", 0)}, "MSG04", 2},
        {"blank process dropped", 1, 5, {line("", 0), line("T1", 2)}, "", 1},
        {"every line blank", 1, 5, {line("", 0)}, "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ManualOrder order;
        order.itemId = k.itemId;
        order.itemCode = k.itemId ? QStringLiteral("P1") : QString();
        order.planPor = k.planPor;
        order.lines = k.lines;
        // This call must come before the size is compared, because it is what removes the blank
        // lines.
        EXPECT_EQ(WipPrepare::CheckManualOrder(order), QString::fromLatin1(k.refusal));
        EXPECT_EQ(order.lines.size(), k.linesLeft);
    }
}

// Follows one manual order from its creation through the routing, the check and the save to its
// submission.
TEST_F(WipFlowTest, ManualOrderTakesTheRoutingAndIsStoredReadyToSubmit)
{
    item(1, QStringLiteral("P1"), 50);
    // Item 1 belongs to BOM 50, so the row of 51 must not be taken. SN_NUM runs against the ids,
    // which shows that the lines follow the sequence number: DRL with 1 comes before CUT with 2.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, NAME, UNIT_NAME, SN_NUM) VALUES "
                            "(1, 50, 'CUT', '下料', '件', 2), (2, 50, 'DRL', '钻孔', '件', 1), (3, 51, 'X', 'x', 'x', 1)"));
    WipPrepare prepare(*dm, LoadedRights(*dm).canAdd);
    ManualOrder order = prepare.NewManualOrder();
    EXPECT_EQ(order.sourceType, QStringLiteral("HAND"));
    // Passing false here turns the origin from HAND into ADD; the item's code and routing are
    // filled in by the same call.
    prepare.ChooseItem(order, 1, false);
    EXPECT_EQ(order.sourceType, QStringLiteral("ADD"));
    EXPECT_EQ(order.itemCode, QStringLiteral("P1"));
    ASSERT_EQ(order.lines.size(), 2);
    EXPECT_EQ(order.lines[0].techCode, QStringLiteral("DRL"));
    EXPECT_EQ(order.lines[1].techUnit, QStringLiteral("件"));
    order.planPor = 4;
    order.lines[0].hours = 1.5;
    order.lines[1].hours = 2;
    ASSERT_EQ(WipPrepare::CheckManualOrder(order), QString());
    const int id = prepare.SaveManualOrder(order);
    // Planned and actual quantity both come from the order's planPor, 4 on each line. The lines
    // are stored with HAND although the order itself is ADD.
    EXPECT_EQ(rows(QStringLiteral("SELECT TechCODE, QTY_PLAN, QTY_ACTUAL, STD_HOUR, SOURCE_TYPE FROM WIP_LINES "
                                  "ORDER BY TECH_SN_NUM")),
              QStringList({"DRL/4/4/1.5/HAND", "CUT/4/4/2/HAND"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE MAIN_ID = ? AND WIP_TECH_CODE IS NOT NULL"), {id}), 2);
    // Listed by preparation, ticked, and submitted to approval like any manual order.
    const auto [sql, values] = WipListQuery(*dm, QString::fromLatin1(WipPrepare::ListStates), false);
    // The list query is wrapped as a subquery to count its rows, with its own bound values passed
    // along.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(sql), values), 1);
    EXPECT_EQ(prepare.Submit().moved, 1);
    EXPECT_EQ(state(id), QStringLiteral("3"));
}

// Orders 1 to 4 are ticked and within the department scope, one for each origin. OMR and HAND go
// to 5, OM and ADD to 4; order 5 lacks the tick and order 6 belongs to another department, so both
// stay in 3.
TEST_F(WipFlowTest, ApprovalDecidesTheRoadByOrigin)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("3"), QStringLiteral("OMR"), 1);
    order(2, QStringLiteral("3"), QStringLiteral("HAND"), 1, 7);
    order(3, QStringLiteral("3"), QStringLiteral("OM"), 1, 10, true, QStringLiteral("D1"));
    order(4, QStringLiteral("3"), QStringLiteral("ADD"), 1);
    order(5, QStringLiteral("3"), QStringLiteral("OM"), 1, 10, false);
    order(6, QStringLiteral("3"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("OTHER"));
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetSys500001(true);
    gp.SetDeptCode(QStringLiteral("MINE"));
    const WipApprove::Result result = WipApprove(*dm, LoadedRights(*dm).canAdd).Approve();
    EXPECT_EQ(result.ticked, 4);
    EXPECT_EQ(result.toFive, 2);
    EXPECT_EQ(result.toFour, 2);
    EXPECT_EQ(states(), QStringLiteral("1=5 2=5 3=4 4=4 5=3 6=3"));
    // Approving the HAND order writes its one line, item 1 for the full order quantity of 7. The
    // OMR order gets none made for it, which is why the whole table holds a single row.
    EXPECT_EQ(lines(2), QStringList({"1/-3/7"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, UNIT_CODE FROM WIP_SubItems_ALL")), QStringList({"P1/PCS"}));
    // Of the two orders sent to 4, order 4 raises the general counter and order 3 that of its
    // editing department D1. WIPCTRL stands at 1 although two orders reached 5, so it does not
    // count each of them.
    EXPECT_EQ(workNum(QStringLiteral("WIPFirm")), 1);
    EXPECT_EQ(deptWorkNum(QStringLiteral("WIPFirm"), QStringLiteral("D1")), 1);
    EXPECT_EQ(workNum(QStringLiteral("WIPCTRL")), 1);
    // A second approver finds nothing ticked in 3 in his list.
    EXPECT_EQ(WipApprove(*dm, LoadedRights(*dm).canAdd).Approve().ticked, 0);
    EXPECT_EQ(workNum(QStringLiteral("WIPCTRL")), 1);
}

// The lines approval makes issuable are planned use of their items, as firmed lines are: a
// repair order's line of the repaired item and the materials a rework order was given raise
// the allocation by their open need; an order that goes to firming has none to raise.
TEST_F(WipFlowTest, ApprovalAllocatesTheLinesItMakesIssuable)
{
    item(1, QStringLiteral("P1"), 0, 2);
    item(2, QStringLiteral("M2"), 0, 1);
    order(1, QStringLiteral("3"), QStringLiteral("HAND"), 1, 7);
    order(2, QStringLiteral("3"), QStringLiteral("OMR"), 1, 5);
    order(3, QStringLiteral("3"), QStringLiteral("OM"), 1, 10);
    // The rows are written directly, so no allocation was raised for them. All three belong to the
    // OMR order; the third has dept_id -9 and must not raise anything on approval.
    const test::AllocationBaseline seeded = DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                "QTY_ALLOTED) VALUES (1, 2, 3, 2, 'M2', 4, 0), (2, 2, 3, 1, 'P1', 1.5, 0), "
                                "(3, 2, -9, 2, 'M2', 8, 0)"));
    });
    const WipApprove::Result result = WipApprove(*dm, LoadedRights(*dm).canAdd).Approve();
    EXPECT_EQ(result.toFive, 2);
    EXPECT_EQ(result.toFour, 1);
    // Item 1 starts at 2, gains 7 from the line made for the HAND order and 1.5 from the OMR
    // order's row, 10.5 in all. Item 2 starts at 1 and gains 4; the need of 8 under -9 is left
    // out, as is the OM order that went to 4.
    EXPECT_DOUBLE_EQ(allocated(1), 2 + 7 + 1.5);
    EXPECT_DOUBLE_EQ(allocated(2), 1 + 4);
    seeded.ExpectUnchanged(c());
}

// Approval raises what the order's open rows hold: a closed row holds nothing. A row whose item
// is gone refuses the approval whole, naming the item.
TEST_F(WipFlowTest, ApprovalRaisesOnlyOpenRowsAndNamesAnItemGone)
{
    item(1, QStringLiteral("P1"));
    order(2, QStringLiteral("3"), QStringLiteral("OMR"), 1, 5);
    // Only the open row's 4 is raised, not 4 + 6. Rows inserted without CLOSEFLAG, as in the test
    // above, count as open.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                            "QTY_ALLOTED, CLOSEFLAG) VALUES (1, 2, 3, 1, 'P1', 4, 0, 'N'), (2, 2, 3, 1, 'P1', 6, 0, 'Y')"));
    EXPECT_EQ(WipApprove(*dm, LoadedRights(*dm).canAdd).Approve().toFive, 1);
    EXPECT_DOUBLE_EQ(allocated(1), 4);

    // Order 2 has left state 3 by now, so the next approval meets order 4 alone. Its second row is
    // sound and would raise P1 by 3 if the rows were handled one by one without undoing.
    order(4, QStringLiteral("3"), QStringLiteral("OMR"), 1, 5);
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                            "QTY_ALLOTED) VALUES (3, 4, 3, 99, 'GONE99', 2, 0), (4, 4, 3, 1, 'P1', 3, 0)"));
    try {
        WipApprove(*dm, LoadedRights(*dm).canAdd).Approve();
        ADD_FAILURE() << "approved an order whose item is gone";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), msg("dmUpdata", "err028").arg(QStringLiteral("GONE99"), QStringLiteral("99")));
    }
    // The order is still in 3 and P1 still at 4 instead of 7: the failure leaves neither the state
    // nor a part of the allocation behind.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = 4")).toString().trimmed(), "3");
    EXPECT_DOUBLE_EQ(allocated(1), 4);
    c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE id = 3"));
}

// Unlike approval, refusal does not look at the origin: OM and HAND both return to NEW and raise
// WIPPrepare by one each. The second call returns 0 because the only order left in 3 has no tick.
TEST_F(WipFlowTest, RefusalSendsTheTickedOrdersBack)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("3"), QStringLiteral("OM"), 1);
    order(2, QStringLiteral("3"), QStringLiteral("HAND"), 1);
    order(3, QStringLiteral("3"), QStringLiteral("OM"), 1, 10, false);
    EXPECT_EQ(WipApprove(*dm, LoadedRights(*dm).canAdd).Refuse(), 2);
    EXPECT_EQ(states(), QStringLiteral("1=NEW 2=NEW 3=3"));
    EXPECT_EQ(workNum(QStringLiteral("WIPPrepare")), 2);
    EXPECT_EQ(WipApprove(*dm, LoadedRights(*dm).canAdd).Refuse(), 0);
}

} // namespace
