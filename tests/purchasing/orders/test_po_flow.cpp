// The purchase-order flow on both databases: the states the flow letters give with the acting
// department and the counter raised, the quantity hold, the run and department scopes and the
// clean-ups.
#include "PoFixture.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Drives PoFlow through the order states and its clean-ups. A step has two halves: NextTarget() or
// ApproveTarget() works out the state, department and counter from the parameters and the order,
// then Move() applies that target if the order is still in the state the caller names. The tests
// set the parameters, seed orders with the fixture, and read back the state, the department and
// the counters. Vendor 5 gives each step its own department code.
class PoFlowTest : public test::PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        if (IsSkipped())
            return;
        flowVendor(5, QStringLiteral("V05"));
        for (const char* code : {"POPREPARE", "POAPPROVE", "POAPPROVE2", "POFIRM", "CTRLPOQTY"})
            menu(QString::fromLatin1(code));
    }
};

TEST_F(PoFlowTest, FlowLettersGiveStateDepartmentAndCounter)
{
    // "done" is the letter of the step just finished, and the letters after it in "flow" decide
    // where Continue leads. "from" is the state the order is stored in and the one Move() is told
    // to expect.
    struct Case {
        const char* flow;
        const char* done;
        PoMoveKind kind;
        const char* from;
        const char* expected; // state/EditDept
        const char* counter;
    };
    // With ABCD, finishing A leads to B, state 2 at AUD. With ABD, finishing B skips C and lands
    // in state 4 at once. State 4 reached by Continue goes to CNF, but reached by Approve it goes
    // to PRN.
    const Case cases[] = {
        {"ABCD", "A", PoMoveKind::Continue, "PREPARE", "2/AUD", "POApprove"},
        {"ABCD", "B", PoMoveKind::Continue, "2", "3/APP", "POApprove2"},
        {"ABCD", "", PoMoveKind::Approve, "3", "4/PRN", "POFirm"},
        {"ABD", "B", PoMoveKind::Continue, "2", "4/CNF", "POFirm"},
        {"AD", "A", PoMoveKind::Continue, "PREPARE", "4/CNF", "POFirm"},
        {"", "A", PoMoveKind::Continue, "PREPARE", "2/AUD", "POApprove"},
        {"ABCD", "", PoMoveKind::Approve, "2", "4/PRN", "POFirm"},
        {"ABCD", "", PoMoveKind::Return, "3", "PREPARE/INP", "POPrepare"},
    };
    int id = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 after %2 from %3").arg(k.flow, k.done, k.from).toStdString());
        dm->GlobalParams().SetSys401020Text(QString::fromLatin1(k.flow));
        order(++id, 5, QString::fromLatin1(k.from), 1);
        PoFlow flow(*dm, c());
        // Several cases raise the same counter and it is not reset between them, so the rise is
        // checked rather than the value.
        const int before = workNum(QString::fromLatin1(k.counter));
        // The target is worked out before anything is written; the order changes only in Move().
        const PoTarget target = flow.NextTarget(QString::fromLatin1(k.done), k.kind, id);
        EXPECT_TRUE(flow.Move(id, QString::fromLatin1(k.from), target));
        EXPECT_EQ(state(id), QString::fromLatin1(k.expected));
        EXPECT_EQ(workNum(QString::fromLatin1(k.counter)), before + 1);
    }
}

TEST_F(PoFlowTest, AuditContinueOfTwoLetterFlowGoesToApproval)
{
    // No letter follows B here, yet the order goes to approval and does not jump to state 4.
    dm->GlobalParams().SetSys401020Text(QStringLiteral("AB"));
    order(1, 5, QStringLiteral("2"), 1);
    PoFlow flow(*dm, c());
    ASSERT_TRUE(flow.Move(1, QStringLiteral("2"), flow.NextTarget(QStringLiteral("B"), PoMoveKind::Continue, 1)));
    EXPECT_EQ(state(1), QStringLiteral("3/APP"));
}

TEST_F(PoFlowTest, MoveTakesOnlyAnOrderStillInItsState)
{
    order(1, 5, QStringLiteral("3"), 1);
    PoFlow flow(*dm, c());
    // The order is in state 3 while the caller believes it is in 2, as when someone else has moved
    // it meanwhile. Move() answers false and touches neither the order nor the counter.
    EXPECT_FALSE(flow.Move(1, QStringLiteral("2"), flow.NextTarget(QStringLiteral("A"), PoMoveKind::Continue, 1)));
    EXPECT_EQ(state(1), QStringLiteral("3/"));
    EXPECT_EQ(workNum(QStringLiteral("POApprove")), 0);
}

TEST_F(PoFlowTest, DepartmentCounterWhenScopedByDepartment)
{
    // The count now goes to the Menu_dept row of the department that acts next, AUD, and the
    // global counter stays at 0.
    dm->GlobalParams().SetSys400001(true);
    order(1, 5, QStringLiteral("PREPARE"), 1);
    PoFlow flow(*dm, c());
    ASSERT_TRUE(flow.Move(1, QStringLiteral("PREPARE"), flow.NextTarget(QStringLiteral("A"), PoMoveKind::Continue, 1)));
    EXPECT_EQ(deptWorkNum(QStringLiteral("POAPPROVE"), QStringLiteral("AUD")), 1);
    EXPECT_EQ(workNum(QStringLiteral("POApprove")), 0);
}

TEST_F(PoFlowTest, QuantityHold)
{
    // 401025 turns the quantity hold on; 400001 makes the counters departmental, which shows below
    // that the hold's counter ignores that setting.
    dm->GlobalParams().SetSys401025(true);
    dm->GlobalParams().SetSys400001(true);
    order(1, 5, QStringLiteral("3"), 1, true); // manual
    line(1, 1, 10, 20);
    order(2, 5, QStringLiteral("3"), 1); // lines at or above
    line(2, 2, 10, 10);
    line(3, 2, 10, 12);
    order(3, 5, QStringLiteral("2"), 1); // one line ordered beyond its share
    line(4, 3, 10, 10);
    line(5, 3, 11, 10);
    PoFlow flow(*dm, c());
    // Order 3 is approved straight from state 2, so the hold applies whichever state the approval
    // starts from.
    for (int id : {1, 2, 3})
        ASSERT_TRUE(flow.Move(id, id == 3 ? QStringLiteral("2") : QStringLiteral("3"), flow.ApproveTarget(id)));
    // Held for being manual, although its 10 is well under the 20 allotted.
    EXPECT_EQ(state(1), QStringLiteral("31/PRN"));
    // 10 against 10 and 10 against 12: a quantity equal to the share is not beyond it.
    EXPECT_EQ(state(2), QStringLiteral("4/PRN"));
    // One line is enough: 11 against 10 holds the order although its other line fits.
    EXPECT_EQ(state(3), QStringLiteral("31/PRN"));
    EXPECT_EQ(workNum(QStringLiteral("CTRLPOQTY")), 2); // always the global counter
    // Only order 2 reached state 4. The two held orders do not raise the confirmation counter when
    // they come from an approval.
    EXPECT_EQ(deptWorkNum(QStringLiteral("POFirm"), QStringLiteral("PRN")), 1);

    // The release from the hold is not held again; with 401025 off nothing is held.
    ASSERT_TRUE(flow.Move(1, QStringLiteral("31"), flow.ApproveTarget(1, true)));
    EXPECT_EQ(state(1), QStringLiteral("4/PRN"));
    dm->GlobalParams().SetSys401025(false);
    // Order 3 still has its line of 11 against 10, so the answer is down to the parameter alone,
    // which is read at the call and not when the PoFlow is made.
    EXPECT_FALSE(flow.HoldsForQuantity(3));
}

TEST_F(PoFlowTest, AuditContinueHeldAlsoRaisesConfirmation)
{
    dm->GlobalParams().SetSys401025(true);
    dm->GlobalParams().SetSys401020Text(QStringLiteral("ABD"));
    order(1, 5, QStringLiteral("2"), 1, true);
    line(1, 1, 5, 5);
    PoFlow flow(*dm, c());
    // The order is manual, so the move to state 4 that ABD gives after B turns into the hold, 31,
    // while keeping the department CNF.
    ASSERT_TRUE(flow.Move(1, QStringLiteral("2"), flow.NextTarget(QStringLiteral("B"), PoMoveKind::Continue, 1)));
    EXPECT_EQ(state(1), QStringLiteral("31/CNF"));
    EXPECT_EQ(workNum(QStringLiteral("CTRLPOQTY")), 1);
    // Unlike a held approval, a held Continue raises both counters.
    EXPECT_EQ(workNum(QStringLiteral("POFirm")), 1);
}

TEST_F(PoFlowTest, RunAndDepartmentScopes)
{
    run(1);
    run(2);
    order(1, 5, QStringLiteral("2"), 1);       // older run: gone from the lists
    order(2, 5, QStringLiteral("2"), 1, true); // manual of an older run: listed
    order(3, 5, QStringLiteral("2"), 2);
    // Order 2 keeps a null department, which is what makes the scopes below tell the two orders
    // apart.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET EditDept = 'AUD' WHERE id = 3"));
    PoFlow flow(*dm, c());
    EXPECT_EQ(flow.LatestRun(), 2);
    auto listed = [&](const PoCondition& extra) {
        const PoCondition run = flow.RunScope();
        // The placeholders are filled by position, so the run's values must come before the extra
        // ones, just as the conditions stand in the SQL.
        QVariantList values = run.values;
        values << extra.values;
        QStringList ids;
        db::Query q = c().query(QStringLiteral("SELECT h.id FROM PO_HEADERS_ALL h WHERE h.STATUS_CODE = '2' AND ") + run.sql
                                    + QStringLiteral(" AND ") + extra.sql + QStringLiteral(" ORDER BY h.id"),
                                values);
        while (q.next())
            ids << q.value(0).toString();
        return ids.join(u',');
    };
    // Departments are not in use yet, but DeptScope() must still return a condition that can
    // follow AND. Order 1 is missing because of the run scope.
    EXPECT_EQ(listed(flow.DeptScope(true)), QStringLiteral("2,3"));

    TGlobalParams& gp = dm->GlobalParams();
    gp.SetSys400001(true);
    gp.SetCanAdd(false);
    gp.SetDeptCode({});
    EXPECT_EQ(listed(flow.DeptScope(true)), QStringLiteral("2,3")); // no department: every order
    gp.SetDeptCode(QStringLiteral("AUD"));
    // Order 2 has no department and drops out, even though it is manual.
    EXPECT_EQ(listed(flow.DeptScope(true)), QStringLiteral("3"));
    gp.SetCanAdd(true);
    EXPECT_EQ(listed(flow.DeptScope(true)), QStringLiteral("2,3")); // the add right sees all in lists
    EXPECT_EQ(listed(flow.DeptScope(false)), QStringLiteral("3"));  // but steps stay scoped
}

TEST_F(PoFlowTest, TaxPriceWhereMissing)
{
    order(1, 5, QStringLiteral("PREPARE"), 1);
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET TAXVALUE = 13 WHERE id = 1"));
    line(1, 1, 1, 1);
    line(2, 1, 1, 1);
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET UNIT_PRICE = 10"));
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET UNIT_PRICE_TAX = 12 WHERE id = 2"));
    PoFlow flow(*dm, c());
    EXPECT_EQ(flow.FillTaxPrices(1), 1);
    EXPECT_NEAR(value(QStringLiteral("SELECT UNIT_PRICE_TAX FROM PO_LINE_ALL WHERE id = 1")), 11.3, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("SELECT UNIT_PRICE_TAX FROM PO_LINE_ALL WHERE id = 2")), 12, 1e-9);
    EXPECT_NEAR(PoFlow::TaxPrice(100, 17), 117, 1e-9);
}

TEST_F(PoFlowTest, EmptyOrdersAreDeletedExceptAManualOneBeingEntered)
{
    const QDateTime today(QDate(2024, 5, 20), QTime(0, 0));
    order(1, 5, QStringLiteral("PREPARE"), 1, true, today);              // being entered: kept
    order(2, 5, QStringLiteral("PREPARE"), 1, true, today.addDays(-1)); // left yesterday
    order(3, 5, QStringLiteral("PREPARE"), 1, false, today);            // from suggestions
    order(4, 5, QStringLiteral("2"), 1, true, today);
    order(5, 5, QStringLiteral("PREPARE"), 1, false, today);
    line(1, 5, 1, 1);
    PoFlow flow(*dm, c());
    // Orders 2, 3 and 4 go: one is manual but a day old, one is not manual, and one is manual but
    // already past PREPARE. Order 5 stays because it has a line.
    EXPECT_EQ(flow.DeleteEmptyPurchaseOrders(), 3);
    EXPECT_EQ(cells(QStringLiteral("SELECT id FROM PO_HEADERS_ALL ORDER BY id")), QStringList({"1", "5"}));
}

TEST_F(PoFlowTest, ConfirmationCleanUp)
{
    order(1, 5, QStringLiteral("4"), 1);
    line(1, 1, 0, 0);
    order(2, 5, QStringLiteral("4"), 1);
    line(2, 2, 0, 0);
    line(3, 2, 4, 4);
    order(3, 5, QStringLiteral("5"), 1);
    line(4, 3, 0, 0);
    PoFlow flow(*dm, c());
    dm->GlobalParams().SetViaInternet(true);
    // Same data as in the next call, so the 0 comes from the ViaInternet setting alone.
    EXPECT_EQ(flow.CleanUpForConfirmation(), 0);
    dm->GlobalParams().SetViaInternet(false);
    EXPECT_EQ(flow.CleanUpForConfirmation(), 3);
    EXPECT_EQ(cells(QStringLiteral("SELECT id FROM PO_HEADERS_ALL ORDER BY id")), QStringList({"2", "3"}));
    EXPECT_EQ(cells(QStringLiteral("SELECT id FROM PO_LINE_ALL ORDER BY id")), QStringList({"3", "4"}));
}

TEST_F(PoFlowTest, RebuiltTablesKeepWidthsAndDefaults)
{
    // Header 9 is never inserted; the line is there only to show the column default.
    line(1, 9, 1, 1);
    EXPECT_EQ(cells(QStringLiteral("SELECT CLOSED_FLAG FROM PO_LINE_ALL")), QStringList({"N"}));
    c().exec(QStringLiteral("INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (1, 1)"));
    c().exec(QStringLiteral("INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (1, 2)")); // numbers restart per run
    EXPECT_EQ(cells(QStringLiteral("SELECT UPDATE_TO_NEXT FROM PO_Requisition_ALL")), QStringList({"N", "N"}));
    // Long enough to show that the list of sales-order lines is stored whole. The 0 reported for
    // this column further down therefore means no limit, not a width of zero.
    const QString longList = QString(600, u'7');
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET SOLine_IDStr = ?"), {longList});
    EXPECT_EQ(value(QStringLiteral("SELECT LENGTH(SOLine_IDStr) FROM PO_LINE_ALL")), 600);
    db::ColumnFacts& facts = c().columnFacts();
    EXPECT_EQ(facts.maxLength(QStringLiteral("PO_LINE_ALL"), QStringLiteral("SOLine_IDStr")), 0);
    EXPECT_EQ(facts.maxLength(QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("VENDOR_NAME")), 100);
    EXPECT_EQ(facts.maxLength(QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("EditDept")), 255);
    EXPECT_EQ(facts.maxLength(QStringLiteral("PO_Requisition_ALL"), QStringLiteral("SOLine_IDStr")), 0);
}

} // namespace
