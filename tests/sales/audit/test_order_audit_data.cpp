// The audit, approval, price hold and return of ticked sales orders on both databases: where
// each order goes with which stamps, what the price control holds, which counters rise, and
// that an action works on the orders ticked in its step only.
#include "AuditFixture.h"
#include "platform/db/Dialect.h"
#include "sales/audit/TOrderAuditData.h"
#include "shared/TdmUpdata.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

// Takes its whole set-up from AuditTest: customer C01 with entry department 0101 and approval
// department 0401, and flow ABCDEF. C99 has no customer row. The tests put orders in a state,
// build a TOrderAuditData for one step, run an action and compare its outcome with the order rows,
// the counters and the log.
class OrderAuditData : public test::AuditTest {};

// Runs the same three orders through three flows; only the ticked order of a known customer may
// move.
TEST_F(OrderAuditData, TheAuditPassFollowsTheFlowLetters)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* flow;
        const QString& state;
        const char* counter;
        const char* editDept;
    };
    // With C and D in the flow the order goes to the planning review. Without them it goes to
    // approval and is given the customer's approval department 0401. Without E as well it is
    // approved at once, and OMPLAN is the counter that rises.
    const Case cases[] = {
        {"ABCDEF", SoStatePlanReview, "PLANSOADT", ""},
        {"ABEF", SoStateApprove, "ORDERAPROVE", "0401"},
        {"ABF", SoStateApproved, "OMPLAN", ""},
    };
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flow);
        SetFlow(k.flow);
        // The rounds use ids 10, 20 and 30, so the order codes differ (SO0010, SO0020, SO0030) and
        // the log check of one round cannot match an order of another.
        const int passed = ++id * 10;
        AddOrder(passed, SoStateAudit);
        AddOrder(passed + 1, SoStateAudit, "C99");         // no customer row: stays
        AddOrder(passed + 2, SoStateAudit, "C01", "N");     // not ticked
        const int before = WorkNum(k.counter);
        TOrderAuditData data(*dm, AuditStep::Audit);
        const AuditOutcome out = data.AuditPass(Code(passed));
        // The C99 order counts as ticked but not as moved, so the two figures differ by the orders
        // that had to stay.
        EXPECT_EQ(out.ticked, 2);
        EXPECT_EQ(out.moved, 1);
        EXPECT_EQ(State(passed), k.state);
        EXPECT_EQ(Column(passed, "EditDept"), QString::fromLatin1(k.editDept));
        EXPECT_EQ(Column(passed, "Audit1_code"), QStringLiteral("U07"));
        EXPECT_EQ(Column(passed, "Audit1_Name"), QStringLiteral("shen"));
        EXPECT_TRUE(Stamped(passed, "Audit1_date"));
        EXPECT_EQ(Column(passed, "opState"), SoTicked);     // arrives ticked at the next step
        EXPECT_EQ(State(passed + 1), SoStateAudit);
        EXPECT_EQ(State(passed + 2), SoStateAudit);
        // One more, not two: the order that stayed behind does not raise the counter of the next
        // step.
        EXPECT_EQ(WorkNum(k.counter), before + 1);
        EXPECT_EQ(Logged(QStringLiteral("frmOrderAudit"), "MSG07", passed), 1);
        // The C99 order is still ticked and waiting for audit. Left in place, it would make the
        // next round count three ticked orders instead of two.
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers"));
    }
}

// Ticked orders split into held and moved, here 3 = 1 + 2.
TEST_F(OrderAuditData, ThePriceControlHoldsAnOrderWithALineBelowCostAtAudit)
{
    TARN_REQUIRE_DB();
    PriceControl(true);
    SetFlow("ABF");
    AddOrder(1, SoStateAudit);   // its second line is below cost
    AddLine(11, 1, 100, 80);
    AddLine(12, 1, 50, 60);
    AddOrder(2, SoStateAudit);   // priced above cost everywhere
    AddLine(21, 2, 100, 80, 4);
    AddOrder(3, SoStateAudit);   // without lines: never held
    // Change rows of order 2's line: one is recomputed, one without a needed quantity keeps its figure.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, Need_QUANTITY, NdChgeToNum, "
                            "NdChgeToQty) VALUES (1, 21, 0, 2, 3, 0), (2, 21, 0, 0, 5, 7)"));

    TOrderAuditData data(*dm, AuditStep::Audit);
    const AuditOutcome out = data.AuditPass(Code(1));
    EXPECT_EQ(out.ticked, 3);
    EXPECT_EQ(out.held, 1);
    EXPECT_EQ(out.moved, 2);
    EXPECT_EQ(State(1), SoStatePriceHeld);
    EXPECT_EQ(Column(1, "Audit_code_other"), QStringLiteral("U07"));
    EXPECT_EQ(Column(1, "Audit_Name_other"), QStringLiteral("shen"));
    EXPECT_TRUE(Stamped(1, "Audit_date_other"));
    // A hold at audit is stamped in the "other" columns alone; the audit columns stay empty
    // because the order did not pass.
    EXPECT_EQ(Column(1, "Audit1_code"), QString());
    EXPECT_EQ(State(2), SoStateApproved);
    EXPECT_EQ(State(3), SoStateApproved);
    // The product has no BOM row above the change: 1 per unit x NdChgeToNum 3 x 4 ordered.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT NdChgeToQty FROM OM_So_Lines_Item_Changes WHERE ID = 1")).toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT NdChgeToQty FROM OM_So_Lines_Item_Changes WHERE ID = 2")).toDouble(), 7.0);
    // One for each moved order; the held one adds nothing.
    EXPECT_EQ(WorkNum("OMPLAN"), 2);
}

// The price control works at approval too, so a ticked order ends up either approved or held.
TEST_F(OrderAuditData, ApprovalApprovesTheTickedOrdersAndDropsTheirSubItemsHeldOrNot)
{
    TARN_REQUIRE_DB();
    PriceControl(true);
    dm->GlobalParams().SetSys201070(true);
    AddOrder(1, SoStateApprove);
    AddLine(11, 1, 100, 80);
    AddOrder(2, SoStateApprove);
    AddLine(21, 2, 10, 80);          // below cost
    AddOrder(3, SoStateApprove, "C01", "N");
    AddLine(31, 3, 100, 80);
    // One sub-item for a line of each order, so the rows left afterwards show which orders were
    // worked on.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid) VALUES (11, 0, 1), (21, 0, 2), (31, 0, 3)"));

    TOrderAuditData data(*dm, AuditStep::Approve);
    const AuditOutcome out = data.Approve(Code(1));
    EXPECT_EQ(out.ticked, 2);
    EXPECT_EQ(State(1), SoStateApproved);
    EXPECT_EQ(Column(1, "Audit2_code"), QStringLiteral("U07"));
    EXPECT_EQ(Column(1, "Audit2_Name"), QStringLiteral("shen"));
    EXPECT_TRUE(Stamped(1, "Audit2_date"));
    EXPECT_EQ(Column(1, "opState"), SoUnticked);
    EXPECT_EQ(State(2), SoStatePriceHeld);
    // Unlike a hold at audit, a hold at approval does write the operator into the columns of its
    // own step.
    EXPECT_EQ(Column(2, "Audit2_code"), QStringLiteral("U07"));
    EXPECT_EQ(Column(2, "opState"), SoTicked);    // held orders arrive ticked in the held list
    EXPECT_EQ(State(3), SoStateApprove);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll WHERE soLid = 31")), 1);
    // The held order 2 raises neither this counter nor ORDERSEND, or they would stand at 2.
    EXPECT_EQ(WorkNum("OMPLAN"), 1);
    EXPECT_EQ(WorkNum("ORDERSEND"), 1);
    EXPECT_EQ(Logged(QStringLiteral("frmOrderAPROVE"), "MSG02", 1), 1);
}

// The entry department comes from the customer row, and parameter 200001 decides whether the
// department's counter or the global one rises.
TEST_F(OrderAuditData, AReturnSendsTheOrderBackToItsEntryDepartment)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys200001(true);
    dm->GlobalParams().SetCanAdd(true);   // no department filter
    AddOrder(1, SoStateAudit);
    AddOrder(2, SoStateAudit, "C99");
    AddOrder(3, SoStateApprove);
    // An auditor is filled in first, so that finding the columns empty after the return means
    // something.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET Audit1_code = 'A01', Audit1_Name = 'li' WHERE ID = 3"));

    TOrderAuditData audit(*dm, AuditStep::Audit);
    AuditOutcome out = audit.ReturnForEdit(Code(1));
    EXPECT_EQ(out.ticked, 2);
    // C99 has no customer row to give an entry department, so its order stays in audit.
    EXPECT_EQ(out.moved, 1);
    EXPECT_EQ(State(1), SoStateReedit);
    EXPECT_EQ(Column(1, "opState"), SoUnticked);
    EXPECT_EQ(Column(1, "EditDept"), QStringLiteral("0101"));
    EXPECT_EQ(Column(1, "Audit1_code"), QStringLiteral("U07"));
    EXPECT_EQ(Column(1, "Audit1_Name"), QStringLiteral("shen"));
    // A return at audit leaves the operator's code and name but no date, whereas a pass sets all
    // three.
    EXPECT_FALSE(Stamped(1, "Audit1_date"));
    EXPECT_EQ(State(2), SoStateAudit);
    EXPECT_EQ(DeptWorkNum("ORDERINPUT", "0101"), 1);
    EXPECT_EQ(Logged(QStringLiteral("frmOrderAudit"), "MSG06", 1), 1);

    // At approval the auditor is emptied; without 200001 the global counter rises.
    dm->GlobalParams().SetSys200001(false);
    TOrderAuditData approve(*dm, AuditStep::Approve);
    out = approve.ReturnForEdit(Code(3));
    EXPECT_EQ(out.moved, 1);
    EXPECT_EQ(State(3), SoStateReedit);
    EXPECT_EQ(Column(3, "Audit1_code"), QString());
    EXPECT_EQ(Column(3, "Audit1_Name"), QString());
    EXPECT_EQ(Column(3, "EditDept"), QStringLiteral("0101"));
    // It started at 0, so 1 also shows that the first return, made with 200001 on, left the global
    // counter alone.
    EXPECT_EQ(WorkNum("ORDERINPUT"), 1);
    EXPECT_EQ(Logged(QStringLiteral("frmOrderAPROVE"), "MSG04", 3), 1);
}

// Release and return both start from the held state, and both take ticked orders only.
TEST_F(OrderAuditData, AHeldOrderIsReleasedStraightToApprovedOrReturned)
{
    TARN_REQUIRE_DB();
    AddOrder(1, SoStatePriceHeld);
    AddOrder(2, SoStatePriceHeld, "C01", "N");
    TOrderAuditData held(*dm, AuditStep::PriceHold);
    AuditOutcome out = held.ReleaseHeld(Code(1));
    EXPECT_EQ(out.moved, 1);
    EXPECT_EQ(State(1), SoStateApproved);
    EXPECT_EQ(Column(1, "opState"), SoUnticked);
    EXPECT_EQ(Column(1, "Audit_code_other"), QStringLiteral("U07"));
    EXPECT_TRUE(Stamped(1, "Audit_date_other"));
    EXPECT_FALSE(Stamped(1, "Audit2_date"));   // no approval passed
    EXPECT_EQ(WorkNum("OMPLAN"), 1);

    // Order 2 was left unticked so that the release would pass it by. The same data object then
    // finds it once ticked, so the ticks are read when an action runs.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET opState = 'Y' WHERE ID = 2"));
    out = held.ReturnForEdit(Code(2));
    EXPECT_EQ(out.moved, 1);
    EXPECT_EQ(State(2), SoStateReedit);
    EXPECT_EQ(Column(2, "Audit1_code"), QStringLiteral("U07"));
    EXPECT_EQ(Column(2, "EditDept"), QStringLiteral("0101"));

    // Without the edit right nothing is read nor changed.
    AddOrder(3, SoStatePriceHeld);
    dm->GlobalParams().SetCanEdit(false);
    TOrderAuditData readOnly(*dm, AuditStep::PriceHold);
    EXPECT_TRUE(readOnly.ReleaseHeld(Code(3)).refused);
    EXPECT_TRUE(readOnly.ReturnForEdit(Code(3)).refused);
    EXPECT_EQ(State(3), SoStatePriceHeld);
}

TEST_F(OrderAuditData, NothingTickedChangesNothingAndTheDepartmentFilterKeepsToItsOrders)
{
    TARN_REQUIRE_DB();
    AddOrder(1, SoStateAudit, "C01", "N");
    AddOrder(2, SoStateApprove, "C01", "Y", "0302");   // ticked, another department
    TOrderAuditData audit(*dm, AuditStep::Audit);
    // Order 2 is ticked, but in the approval step, so the audit does not count it either.
    EXPECT_EQ(audit.AuditPass(Code(1)).ticked, 0);
    EXPECT_EQ(audit.ReturnForEdit(Code(1)).ticked, 0);
    EXPECT_EQ(State(1), SoStateAudit);
    EXPECT_TRUE(logs().isEmpty());

    // 200001 on, no advanced right, department 0301: order 2 of 0302 is neither listed nor approved.
    dm->GlobalParams().SetSys200001(true);
    TOrderAuditData approve(*dm, AuditStep::Approve);
    // The checks below rest on this filter, so the test stops here if it is not set.
    ASSERT_EQ(approve.DeptFilter(), QStringLiteral("0301"));
    // The list is wrapped as a subquery to count its rows; its placeholders take their values from
    // ListValues.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (") + approve.ListSelect() + QStringLiteral(") f"), approve.ListValues()), 0);
    EXPECT_EQ(approve.Approve(Code(2)).ticked, 0);
    EXPECT_EQ(State(2), SoStateApprove);
    // The advanced right lifts the filter.
    dm->GlobalParams().SetCanAdd(true);
    // A new data object is built after the right is granted, and the order refused a moment ago
    // now moves.
    TOrderAuditData all(*dm, AuditStep::Approve);
    EXPECT_EQ(all.Approve(Code(2)).moved, 1);
    EXPECT_EQ(State(2), SoStateApproved);
}

// The mark is worked out per order over its lines, so an order must appear once however many lines
// it has.
TEST_F(OrderAuditData, TheListMarksOrdersDueWithinADayInOneAggregate)
{
    TARN_REQUIRE_DB();
    const QDate today = c().serverNow().date();
    AddOrder(1, SoStateAudit);
    AddLine(11, 1, 100, 80, 1, today.addDays(30));
    AddLine(12, 1, 100, 80, 1, today.addDays(1));   // due tomorrow
    AddOrder(2, SoStateAudit);
    AddLine(21, 2, 100, 80, 1, today.addDays(5));
    AddOrder(3, SoStateAudit);                        // no lines
    TOrderAuditData data(*dm, AuditStep::Audit);
    // The finished SQL goes to rows, so each placeholder is replaced by the state '2' as text. The
    // replacement works on a copy because QString::replace changes its string in place.
    const QStringList due = rows(QStringLiteral("SELECT f.ID, f.DueSoon FROM (")
                                 + QString(data.ListSelect()).replace(QLatin1Char('?'), QStringLiteral("'2'"))
                                 + QStringLiteral(") f ORDER BY f.ID"));
    // Order 1 is marked by its line due tomorrow despite the other one due in 30 days. Order 2,
    // due in 5 days, is not marked. Order 3 has no day at all and still gets Y.
    EXPECT_EQ(due, (QStringList{QStringLiteral("1/Y"), QStringLiteral("2/N"), QStringLiteral("3/Y")}));
}

// A line an older version left with no requested day, or (SQLite) with one kept as a text, counts
// as no day in the mark: the order's other line decides it.
TEST_F(OrderAuditData, TheDueMarkReadsAKeptTextAsNoDay)
{
    TARN_REQUIRE_DB();
    const QDate today = c().serverNow().date();
    // A missing day is tried on both databases. The texts are added on SQLite only, which can keep
    // a text in a date column.
    QVariantList days{QVariant()};
    if (c().dialect().isSQLite())
        days << QStringLiteral("12/20") << QStringLiteral("2024/1/1");
    AddOrder(1, SoStateAudit);
    AddLine(11, 1, 100, 80, 1, today.addDays(5));
    AddLine(12, 1, 100, 80, 1, today.addDays(5));
    TOrderAuditData data(*dm, AuditStep::Audit);
    for (const QVariant& day : days) {
        SCOPED_TRACE(day.toString().toStdString());
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = ? WHERE id = 12"), {day});
        EXPECT_EQ(rows(QStringLiteral("SELECT f.ID, f.DueSoon FROM (")
                       + QString(data.ListSelect()).replace(QLatin1Char('?'), QStringLiteral("'2'")) + QStringLiteral(") f")),
                  QStringList{QStringLiteral("1/N")});
    }
}

// The orders are approved, unticked and without a department, so the query depends neither on a
// step nor on ticks.
TEST_F(OrderAuditData, TheBelowCostQueryListsAnOrderOnceAndBindsItsSearch)
{
    TARN_REQUIRE_DB();
    const QDate today(2024, 5, 20);
    AddOrder(1, SoStateApproved, "C01", "N", "", today.addDays(-3));
    AddLine(11, 1, 10, 80);   // taxed 11.3 below 80
    AddLine(12, 1, 20, 80);
    AddLine(13, 1, 100, 80);
    AddOrder(2, SoStateApproved, "C01", "N", "", today);   // the end date itself is left out
    AddLine(21, 2, 10, 80);
    AddOrder(3, SoStateApproved, "C01", "N", "", today.addDays(-2));   // nothing below cost
    AddLine(31, 3, 100, 80);

    // Runs the query for 30 days back from 2024-05-20 and returns the order ids. ORDER BY is
    // appended to the select, so the select must end where that clause may follow.
    auto found = [this, today](const QString& column, const QString& text) {
        const BelowCostQuery q = TOrderAuditData::BelowCostSelect(c(), today.addDays(-30), today, column, text);
        QStringList ids;
        db::Query r = c().query(q.select + QStringLiteral(" ORDER BY ID"), q.values);
        while (r.next())
            ids << r.value(QStringLiteral("ID")).toString();
        return ids;
    };
    // An empty text does not narrow the search. Order 1 has two lines below cost (11.3 and 22.6
    // taxed, against 80) and is still listed once.
    EXPECT_EQ(found(QStringLiteral("CUSTOMER_CODE"), QString()), QStringList{QStringLiteral("1")});
    // The text matches a part of the code, here the end of SO0001.
    EXPECT_EQ(found(QStringLiteral("ORDER_CODE"), QStringLiteral("0001")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(found(QStringLiteral("ORDER_CODE"), QStringLiteral("'x")).isEmpty());          // bound, not spliced
    // An unknown column name never reaches the SQL: the search falls back to the customer code,
    // and C01 finds order 1.
    EXPECT_EQ(found(QStringLiteral("1=1) OR (1"), QStringLiteral("C01")), QStringList{QStringLiteral("1")});   // customer code
    EXPECT_EQ(TOrderAuditData::BelowCostSearchColumn(QStringLiteral("COMMENT")), QStringLiteral("CUSTOMER_CODE"));
}

} // namespace
