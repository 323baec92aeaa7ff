// The return audit and approval actions on both databases: what each does to the state, the
// tick and the work lists, the empty choice, the department filter of the audit list and the
// returns another operator moved meanwhile.
#include "ReturnFixture.h"
#include "sales/returns/TSoReturnAudit.h"

using namespace tarn;
using sales::ReturnStep;
using sales::TSoReturnAudit;

namespace {

// Seeds returns in chosen states and ticks, runs an action of TSoReturnAudit on them and reads the
// result back from the return headers, the menu's work counts and the messages shown. The step
// given to the constructor picks the state the object works on, "2" for the audit and "3" for the
// approval, and an action returns how many returns it moved. The operator's rights and department
// come from the global parameters, which the tests set before they build the object.
class ReturnAudit : public test::ReturnTest {};

// Three returns per case: one ticked at the step, one unticked at the step and one ticked in
// another state. Only the first may move, so both the tick and the state have to match.
TEST_F(ReturnAudit, EachActionMovesTheTickedReturnsOfItsStep)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* name;
        ReturnStep step;
        int (TSoReturnAudit::*action)();
        const char* state;
        const char* tick;
        const char* raised;
    };
    // The tick after the move differs by case: forwarding keeps it at "Y", so the return reaches
    // the approval already chosen. Approving keeps it from the audit but clears it from the
    // approval, and a return for edit clears it.
    const Case cases[] = {
        {"forward at audit", ReturnStep::Audit, &TSoReturnAudit::Forward, "3", "Y", "OMRAPROVE"},
        {"approve at audit", ReturnStep::Audit, &TSoReturnAudit::Approve, "4", "Y", "CHKSOQUIT"},
        {"approve at approval", ReturnStep::Approve, &TSoReturnAudit::Approve, "4", "N", "CHKSOQUIT"},
        {"return at audit", ReturnStep::Audit, &TSoReturnAudit::ReturnForEdit, "NEW", "N", "OMRINPUT"},
        {"return at approval", ReturnStep::Approve, &TSoReturnAudit::ReturnForEdit, "NEW", "N", "OMRINPUT"},
    };
    order(1, {{11, 1, 5}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM OM_So_QUIT_Lines"));
        c().exec(QStringLiteral("DELETE FROM OM_So_QUIT_Headers"));
        // Zeroed for each case, so that the count read below comes from this case's action alone.
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0"));
        const QString from = k.step == ReturnStep::Audit ? QStringLiteral("2") : QStringLiteral("3");
        returnOf(1, 1, from, QStringLiteral("Y"));
        returnOf(2, 1, from, QStringLiteral("N"));
        returnOf(3, 1, QStringLiteral("NEW"), QStringLiteral("Y"));   // another step's tick
        TSoReturnAudit audit(*dm, k.step);
        EXPECT_TRUE(audit.HasTickedReturns());
        EXPECT_EQ((audit.*k.action)(), 1);
        EXPECT_EQ(returnState(1), QString::fromLatin1(k.state));
        EXPECT_EQ(returnTick(1), QString::fromLatin1(k.tick));
        EXPECT_EQ(QStringList({returnState(2), returnState(3)}), QStringList({from, QStringLiteral("NEW")}));
        // After a return for edit both 1 and 3 stand at NEW, yet 1 is expected: the figure is not
        // the number of headers in that state.
        EXPECT_EQ(work(k.raised), 1);
        EXPECT_EQ(shown(), QStringList{});
    }
}

// The step also picks the message section, so the same MSG01 comes from frmOrderR_Audit or from
// frmOrderR_Aprove.
TEST_F(ReturnAudit, NothingTickedSaysSoInTheFormsOwnSection)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    returnOf(1, 1, QStringLiteral("2"));
    returnOf(2, 1, QStringLiteral("3"));
    TSoReturnAudit audit(*dm, ReturnStep::Audit);
    EXPECT_FALSE(audit.HasTickedReturns());
    EXPECT_EQ(audit.Approve(), 0);
    // Two texts for two calls: the bare check HasTickedReturns reports the empty choice just as
    // the action does.
    EXPECT_EQ(shown(), (QStringList{msg("frmOrderR_Audit", "MSG01"), msg("frmOrderR_Audit", "MSG01")}));
    TSoReturnAudit approval(*dm, ReturnStep::Approve);
    EXPECT_EQ(approval.ReturnForEdit(), 0);
    EXPECT_EQ(approval.Forward(), 0);   // no forward from the approval
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_Aprove", "MSG01")});
    EXPECT_EQ(QStringList({returnState(1), returnState(2)}), QStringList({"2", "3"}));
}

TEST_F(ReturnAudit, TheAuditKeepsToTheOperatorsDepartmentWithoutTheAdvancedRight)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    returnOf(1, 1, QStringLiteral("2"), QStringLiteral("Y"), 7, 1, 1, QStringLiteral("D2"));
    returnOf(2, 1, QStringLiteral("2"), QStringLiteral("Y"), 7, 1, 1, QStringLiteral("D2,D3"));
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetSys200001(true);
    gp.SetDeptCode(QStringLiteral("D2"));
    gp.SetCanAdd(false);
    TSoReturnAudit audit(*dm, ReturnStep::Audit);
    EXPECT_EQ(audit.DeptFilter(), QStringLiteral("D2"));
    // The select is wrapped as a subquery and run with its own bound values. Return 2, of "D2,D3",
    // stays out because the department is compared whole, not as a part of the text.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (") + audit.ListSelect() + QStringLiteral(") x"), audit.ListValues()), 1);
    EXPECT_EQ(audit.Forward(), 1);
    EXPECT_EQ(QStringList({returnState(1), returnState(2)}), QStringList({"3", "2"}));

    gp.SetCanAdd(true);
    EXPECT_EQ(TSoReturnAudit(*dm, ReturnStep::Audit).Forward(), 1);
    EXPECT_EQ(returnState(2), QStringLiteral("3"));
    gp.SetCanAdd(false);
    // The approval has no department filter, even without the advanced right.
    EXPECT_TRUE(TSoReturnAudit(*dm, ReturnStep::Approve).DeptFilter().isEmpty());
}

// The return is ticked and at the right step, so only the missing right can keep it in place.
TEST_F(ReturnAudit, NothingMovesWithoutTheEditRight)
{
    TARN_REQUIRE_DB();
    order(1, {{11, 1, 5}});
    returnOf(1, 1, QStringLiteral("2"), QStringLiteral("Y"));
    dm->GlobalParams().SetCanEdit(false);
    TSoReturnAudit audit(*dm, ReturnStep::Audit);
    EXPECT_EQ(audit.Forward(), 0);
    EXPECT_EQ(audit.ReturnForEdit(), 0);
    EXPECT_EQ(returnState(1), QStringLiteral("2"));
}

} // namespace
