// Subcontract orders through pass-on, approval and return, and the subcontractor's
// confirmation with its supply rows and material list, on both databases.
#include "ScFixture.h"
#include "platform/db/DbError.h"
#include "purchasing/subcontract/ScConfirm.h"
#include "purchasing/subcontract/ScFlow.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Takes subcontract orders through their states on a real database: PREPARE to 2 or 4 by pass-on,
// 2 to 4 by approval, 2 back to PREPARE by return, and 4 to 5 or 6 by confirmation. The first
// fixture inserts orders directly in the state a test needs and runs one step over a list of shown
// ids. The second adds items, a one-level product BOM and order lines, then checks the supply,
// material and allocation rows a confirmation writes. Failures are forced midway and just before
// the commit, to show that a confirmation is written whole or not at all.
class ScStepsTest : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        // A skip in the base set-up does not leave this function, so it is tested before the
        // database is used.
        if (IsSkipped())
            return;
        flowVendor(5, QStringLiteral("V05"));
        // Two runs, so that orders of run 1 count as an older run's and those of run 2 as the
        // latest's.
        run(1);
        run(2);
        dm->GlobalParams().SetUserCode(QStringLiteral("U7"));
    }
    // The tick is opState 'Y' or 'N', and a manual order is marked HAND in its source type, NULL
    // otherwise. All orders belong to vendor 5, which SetUp creates.
    void order(int id, const QString& state, int run, bool ticked = true, bool hand = false, const QString& dept = {})
    {
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, STATUS_CODE, MRP_ID, opState, "
                                "FROM_TYPE_LOOKUP_CODE, EditDept) VALUES (?, 5, 'V05', ?, ?, ?, ?, ?)"),
                 {id, state, run, ticked ? QStringLiteral("Y") : QStringLiteral("N"),
                  hand ? QVariant(QStringLiteral("HAND")) : QVariant(), dept});
    }
    // State and department as "2/AUD". NULLs read as empty text, so "4/" is an order in 4 without
    // a department.
    QString scState(int id)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(STATUS_CODE, '') || '/' || COALESCE(EditDept, '') "
                                         "FROM SC_HEADERS_ALL WHERE id = ?"),
                          {id})
            .toString();
    }
    // The ids stand for the rows the list shows. An order outside them is not touched even when
    // ticked, so a test with other ids must pass its own list.
    ScStepResult step(ScStep s, const QList<int>& shown = {1, 2, 3, 4, 5, 6})
    {
        ScFlow flow(*dm, c());
        return flow.RunStep(s, shown);
    }
};

TEST_F(ScStepsTest, PassOnFollowsTheFlowLettersAndTakesManualOrdersOfAnyRun)
{
    struct Case {
        const char* flow;
        const char* state;
        const char* code;
    };
    // The flow letters choose the target: with "ABD" the orders stop at 2 for approval, with "AD"
    // they go straight to 4.
    for (const Case& k : {Case{"ABD", "2/AUD", "SCApprove"}, Case{"AD", "4/CNF", "SCFirm"}}) {
        SCOPED_TRACE(k.flow);
        // Orders and work counts are reset for each flow, or the second case would meet duplicate
        // ids and add to the first one's work.
        c().exec(QStringLiteral("DELETE FROM SC_HEADERS_ALL"));
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0"));
        dm->GlobalParams().SetSys402001Text(QString::fromLatin1(k.flow));
        order(1, QStringLiteral("PREPARE"), 2);
        order(2, QString(), 2);                   // blank state counts as PREPARE
        order(3, QStringLiteral("PREPARE"), 1, true, true); // manual order of an older run
        order(4, QStringLiteral("PREPARE"), 1);   // an older run's order is not listed
        order(5, QStringLiteral("PREPARE"), 2, false);
        order(6, QStringLiteral("PREPARE"), 2);   // ticked but not shown (filtered away)
        const ScStepResult r = step(ScStep::PassOn, {1, 2, 3, 4, 5});
        // Of the five shown, 1 to 4 are ticked. Order 4 counts as ticked but does not move, which
        // leaves 3 moved.
        EXPECT_EQ(r.ticked, 4);
        EXPECT_EQ(r.moved, 3);
        for (int id : {1, 2, 3})
            EXPECT_EQ(scState(id), QString::fromLatin1(k.state)) << id;
        for (int id : {4, 5, 6})
            EXPECT_EQ(scState(id).section(u'/', 0, 0), id == 4 || id == 5 || id == 6 ? QStringLiteral("PREPARE") : QString());
        // The next step's work grows by the orders moved, not by those ticked.
        EXPECT_EQ(workNum(QString::fromLatin1(k.code)), 3);
        // Looked up on the manual order, to show that an order of an older run is signed as well.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT BuyerName FROM SC_HEADERS_ALL WHERE id = 3")).toString(), u"外协员");
    }
}

// The approver is named whole: a login name of the full 50 characters, none of them ASCII.
TEST_F(ScStepsTest, ApprovalKeepsAFullLoginName)
{
    const QString name = QString(49, u'张') + QStringLiteral("三");
    dm->GlobalParams().SetUserName(name);
    order(1, QStringLiteral("2"), 2);
    EXPECT_EQ(step(ScStep::Approve, {1}).moved, 1);
    // Compared with the full name, so losing even the last character fails.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Audit2_Name FROM SC_HEADERS_ALL WHERE id = 1")).toString(), name);
}

TEST_F(ScStepsTest, ApprovalAndReturnSignAndTakeTheirDepartments)
{
    dm->GlobalParams().SetSys402001Text(QStringLiteral("ABBB")); // approval ignores the letters
    order(1, QStringLiteral("2"), 2);
    order(2, QStringLiteral("2"), 2);
    order(3, QStringLiteral("4"), 2); // not in 2: untouched
    // Order 2 is also ticked and in 2, but it is not among the ids passed; it stays behind for the
    // return below.
    EXPECT_EQ(step(ScStep::Approve, {1, 3}).moved, 1);
    EXPECT_EQ(scState(1), u"4/PRN");
    EXPECT_EQ(cells(QStringLiteral("SELECT Audit2_code, Audit2_Name FROM SC_HEADERS_ALL WHERE id = 1")),
              QStringList{QStringLiteral("U7/外协员")});
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT Audit2_date FROM SC_HEADERS_ALL WHERE id = 1")).toDateTime().isValid());
    EXPECT_EQ(workNum(QStringLiteral("SCFirm")), 1);

    // All ids are shown now, yet only order 2 is still in 2, so it is the only one returned.
    EXPECT_EQ(step(ScStep::Return).moved, 1);
    EXPECT_EQ(scState(2), u"PREPARE/INP");
    // Neither step gave order 3 a department, which shows it was not written to.
    EXPECT_EQ(scState(3), u"4/");
    EXPECT_EQ(workNum(QStringLiteral("SCPrepare")), 1);

    // Nothing ticked: nothing written.
    c().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET opState = 'N'"));
    // Order 7 is shown and in the right state, so only the missing tick keeps it from being
    // approved.
    order(7, QStringLiteral("2"), 2, false);
    EXPECT_EQ(step(ScStep::Approve, {7}).ticked, 0);
    EXPECT_EQ(scState(7), u"2/");
}

TEST_F(ScStepsTest, DepartmentScopeLimitsAnOperatorWithoutTheAddRight)
{
    dm->GlobalParams().SetSys400001(true);
    // The operator's department matches order 1 and not order 2.
    dm->GlobalParams().SetDeptCode(QStringLiteral("INP"));
    order(1, QStringLiteral("PREPARE"), 2, true, false, QStringLiteral("INP"));
    order(2, QStringLiteral("PREPARE"), 2, true, false, QStringLiteral("OTH"));
    ScFlow flow(*dm, c());
    // The scope carries its department as a bound value, so an empty value list means no
    // restriction.
    EXPECT_EQ(flow.DeptScope(true).values, QVariantList{QStringLiteral("INP")});
    dm->GlobalParams().SetCanAdd(true);
    EXPECT_TRUE(flow.DeptScope(true).values.isEmpty()); // the list shows all with the add right
    EXPECT_EQ(step(ScStep::PassOn).moved, 1);         // the step keeps to the department
    // Passing on also hands the order from INP to AUD, the department whose work count is checked
    // last.
    EXPECT_EQ(scState(1), u"2/AUD");
    EXPECT_EQ(scState(2), u"PREPARE/OTH");
    EXPECT_EQ(deptWorkNum(QStringLiteral("SCApprove"), QStringLiteral("AUD")), 1);
}

// Orders in 4 with items whose product BOM the confirmation explodes.
class ScConfirmTest : public ScStepsTest {
protected:
    void SetUp() override
    {
        ScStepsTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"InvInSO", "InvOutSO"})
            menu(QString::fromLatin1(code));
        // The last argument is how the item is sourced. The rounding of its quantity depends on
        // it: PO goes up, WIP goes down.
        item(10, QStringLiteral("P10"), 0, {}, QStringLiteral("SC"));
        item(11, QStringLiteral("C11"), 0, {}, QStringLiteral("PO"));
        item(12, QStringLiteral("C12"), 0, {}, QStringLiteral("WIP"));
        item(13, QStringLiteral("N13"), 0, {}, QStringLiteral("PO"));
        item(20, QStringLiteral("P20"), 0, {}, QStringLiteral("SC")); // no product BOM
        // Only item 10 gets a BOM; item 20 stays without one for the lines that need no material.
        node(100, 10);
    }
    // Writes a BOM head (Ptype 0, no parent) and links the item to it through BOM_ID. Components
    // name the head's id as their parent, so it must be in place before an explosion.
    void node(int id, int itemId)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (?, 0, 0, ?)"),
                 {id, itemId});
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = ? WHERE ID = ?"), {id, itemId});
    }
    // Writes a Ptype 1 row under the head. Code and name are taken from the item, so an item id
    // that does not exist leaves them NULL instead of failing here.
    void component(int id, int parent, int itemId, double perUnit, double yield = 1, double productQty = 1)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, NAME, "
                                "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PRODUCT_QTY) VALUES (?, ?, 1, ?, "
                                "(SELECT CODE FROM inv_items WHERE ID = ?), (SELECT NAME FROM inv_items WHERE ID = ?), ?, ?, ?)"),
                 {id, parent, itemId, itemId, itemId, perUnit, yield, productQty});
    }
    // The line number is the id as well. The date carries 15:30 on purpose, so that a test can see
    // the supply row drop the time of day.
    void scLine(int id, int header, int itemId, double qty, int soLine = 0)
    {
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, QUANTITY_COMMITTED, SOURCE_LINE_id, "
                                "POR_RECEIVE_DATE, MRP_PLAN_CODE) VALUES (?, ?, ?, ?, ?, ?, ?, 'PL1')"),
                 {id, header, id, itemId, qty, soLine, QDateTime(QDate(2024, 6, 10), QTime(15, 30))});
    }
    // The material sent for an order line is kept in WIP_SubItems_ALL with the line's id in WIP_ID
    // and -9 as the department. Each row reads as "code/quantity", in the order written.
    QStringList material(int lineId)
    {
        return cells(QStringLiteral("SELECT INV_ITEM_CODE, NEED_QTY FROM WIP_SubItems_ALL WHERE WIP_ID = %1 AND dept_id = -9 "
                                    "ORDER BY id")
                         .arg(lineId));
    }
    // The table name goes into the statement as text, since a parameter cannot stand for it; pass
    // fixed names only.
    int rows(const QString& table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }
    // A new ScConfirm for each call, so no hook set by a test carries over. A test that needs a
    // hook makes its own object.
    ScConfirm::Outcome confirm(int orderId)
    {
        ScConfirm sc(*dm);
        return sc.Confirm(orderId);
    }
};

TEST_F(ScConfirmTest, MaterialListFromOneBomLevelWithYieldAndProductQuantity)
{
    struct Case {
        double perUnit, yield, productQty;
        int item;
        double expected;
    };
    // Three pieces are ordered in each case, so the base is 3 times the quantity per unit, divided
    // by the yield and the product quantity where these count: 3 * 2.5 / 0.9 = 8.333, and 3 * 2 /
    // 2 = 3.
    const Case cases[] = {
        {2.5, 0.9, 1, 11, 9},    // 8.333 of a purchased component: up
        {2.5, 0.9, 1, 12, 8},    // made: down
        {2, 1, 1.0005, 11, 6},   // yield 1, product quantity near 1: unchanged
        {2, 0, 1, 11, 6},        // yield 0: unchanged
        {2, 1, 2, 11, 3},        // product quantity 2 halves it
    };
    int id = 200;
    for (const Case& k : cases) {
        // Only the components go; the head of item 10 has Ptype 0 and must stay for the next case.
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1"));
        component(++id, 100, k.item, k.perUnit, k.yield, k.productQty);
        ScConfirm sc(*dm);
        const QList<ScMaterial> m = sc.MaterialOf(10, 3, 0);
        ASSERT_EQ(m.size(), 1) << id;
        EXPECT_DOUBLE_EQ(m[0].quantity, k.expected) << id;
        EXPECT_EQ(m[0].unit, u"PCS");
    }
}

TEST_F(ScConfirmTest, SubstitutionOfTheSalesOrderLineReplacesTheComponent)
{
    // The substitution is looked up only while this mode is on; the end of the test turns it off
    // again.
    dm->GlobalParams().SetSys201040(true);
    component(201, 100, 11, 5);
    component(202, 100, 12, 1);
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, New_Item_id, New_ITEM_CODE, "
                            "New_ITEM_NAME, UNIT_CODE, Need_QUANTITY, NdChgeToNum) VALUES (1, 77, 11, 13, 'N13', '新料', 'KG', 2, 3)"));
    ScConfirm sc(*dm);
    const QList<ScMaterial> m = sc.MaterialOf(10, 2, 77); // base 10 of C11
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].code, u"N13");
    EXPECT_DOUBLE_EQ(m[0].quantity, 15);
    EXPECT_EQ(m[0].unit, u"KG");
    EXPECT_EQ(m[1].code, u"C12"); // no row of C11 remains
    // Another sales-order line, or the mode off: the component itself.
    EXPECT_EQ(sc.MaterialOf(10, 2, 78).first().code, u"C11");
    // The same object is used again, so the mode has to be read at each call and not kept from its
    // construction.
    dm->GlobalParams().SetSys201040(false);
    EXPECT_EQ(sc.MaterialOf(10, 2, 77).first().code, u"C11");
    // Decimals of 711901: above 5 counts as 3, halves to even.
    EXPECT_EQ(ScConfirm::Decimals(7), 3);
    EXPECT_EQ(ScConfirm::Decimals(2), 2);
}

TEST_F(ScConfirmTest, ConfirmWritesSupplyMaterialAndAllocationAndMovesBareOrdersToSix)
{
    // Both components need 3 * 2.5 / 0.9 = 8.333. The purchased C11 becomes 9 and the made C12
    // becomes 8.
    component(201, 100, 11, 2.5, 0.9);
    component(202, 100, 12, 2.5, 0.9);
    c().exec(QStringLiteral("INSERT INTO OM_so_items_comment (ID, so_lineID, inv_item_id, comment, refValue11) "
                            "VALUES (1, 55, 11, '镀锌', 1.5)"));
    order(1, QStringLiteral("4"), 2);
    scLine(1, 1, 10, 3, 55);
    // Order 2 mixes a line with material and one without, while order 3 has only a line without.
    // One such line is enough for state 6.
    order(2, QStringLiteral("4"), 2);
    scLine(2, 2, 10, 3);
    scLine(3, 2, 20, 4); // no product BOM: supply only
    order(3, QStringLiteral("4"), 2);
    scLine(4, 3, 20, 1);

    EXPECT_EQ(confirm(1), ScConfirm::Outcome::Confirmed);
    EXPECT_EQ(scState(1).left(1), u"5");
    EXPECT_EQ(material(1), (QStringList{QStringLiteral("C11/9"), QStringLiteral("C12/8")}));
    EXPECT_EQ(cells(QStringLiteral("SELECT SUPPLY_KIND, SUPPLY_HEADER_ID, QUANTITY, MRP_PLAN_CODE, SoLineID "
                                   "FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 1")),
              QStringList{QStringLiteral("SC/1/3/PL1/55")});
    // Midnight of the requested day: the line's 15:30 is not carried into the supply.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT RECEIPT_DATE FROM INV_ITEMS_SUPPLY WHERE SUPPLY_LINE_ID = 1")).toDateTime(),
              QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
    EXPECT_EQ(cells(QStringLiteral("SELECT EngComment, refValue11, SoLineID, MAIN_ITEM_ID FROM WIP_SubItems_ALL "
                                   "WHERE WIP_ID = 1 AND INV_ITEM_ID = 11")),
              QStringList{QStringLiteral("镀锌/1.5/55/10")});
    // Checked before order 2 is confirmed, because that order allocates the same components again.
    EXPECT_EQ(cells(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID IN (11, 12) ORDER BY ID")),
              (QStringList{QStringLiteral("9"), QStringLiteral("8")}));
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT FIRM_DATE FROM SC_HEADERS_ALL WHERE id = 1")).toDateTime().isValid());

    EXPECT_EQ(confirm(2), ScConfirm::Outcome::Confirmed);
    EXPECT_EQ(scState(2).left(1), u"6"); // a line without material
    EXPECT_EQ(material(3), QStringList{});
    // Each line gets its supply row, including the one without a BOM.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY WHERE SUPPLY_HEADER_ID = 2")), 2);
    EXPECT_EQ(confirm(3), ScConfirm::Outcome::Confirmed);
    EXPECT_EQ(scState(3).left(1), u"6");
    EXPECT_EQ(scState(1).left(1), u"5"); // every line has material

    // A second confirmation finds it moved and writes nothing.
    const int supply = rows(QStringLiteral("INV_ITEMS_SUPPLY"));
    // The order is in 5 by now, so it is reported as Moved and no second supply row appears.
    EXPECT_EQ(confirm(1), ScConfirm::Outcome::Moved);
    EXPECT_EQ(rows(QStringLiteral("INV_ITEMS_SUPPLY")), supply);
    EXPECT_EQ(confirm(0), ScConfirm::Outcome::NoOrder);
}

TEST_F(ScConfirmTest, AFailureLeavesTheOrderInFourAndARetryCompletesIt)
{
    component(201, 100, 11, 2);
    // Component 201 alone would succeed, so the checks below show that its part is undone together
    // with the failing one.
    component(202, 100, 99, 1); // its item is missing: the allocation cannot be raised
    order(1, QStringLiteral("4"), 2);
    scLine(1, 1, 10, 3);
    scLine(2, 1, 20, 1);
    EXPECT_THROW(confirm(1), db::DbError);
    EXPECT_EQ(scState(1).left(1), u"4");
    EXPECT_EQ(rows(QStringLiteral("INV_ITEMS_SUPPLY")), 0);
    EXPECT_EQ(rows(QStringLiteral("WIP_SubItems_ALL")), 0);
    // COALESCE because an item that was never allocated may hold NULL; either way nothing of the 6
    // remains.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items WHERE ID = 11")).toDouble(), 0);

    // An interruption at the very end rolls everything back too.
    c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 202"));
    {
        ScConfirm sc(*dm);
        // The hook runs after the writes and before the commit, the last moment at which
        // everything can still be rolled back.
        sc.beforeCommit = [] { throw db::DbError(QStringLiteral("lost connection")); };
        EXPECT_THROW(sc.Confirm(1), db::DbError);
    }
    EXPECT_EQ(scState(1).left(1), u"4");
    EXPECT_EQ(rows(QStringLiteral("INV_ITEMS_SUPPLY")), 0);

    // The retry uses an object without the hook and meets the order still in 4, as if no attempt
    // had been made.
    EXPECT_EQ(confirm(1), ScConfirm::Outcome::Confirmed);
    EXPECT_EQ(material(1), QStringList{QStringLiteral("C11/6")});
    EXPECT_EQ(rows(QStringLiteral("INV_ITEMS_SUPPLY")), 2);
    EXPECT_EQ(scState(1).left(1), u"6"); // the second line has nothing to send
    // 3 * 2 = 6 once. Anything left by the two failed attempts would make it more.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 11")).toDouble(), 6);
}

TEST_F(ScConfirmTest, OpenPurchasingWorkAsksAndConfirmingAnywayIsLogged)
{
    menu(QStringLiteral("POPREPARE"));
    // One open piece of purchasing work is what makes the confirmation ask.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 1 WHERE Btn_lab = 'POPREPARE'"));
    order(1, QStringLiteral("4"), 2);
    scLine(1, 1, 20, 1);
    const int logs = rows(QStringLiteral("LoginLogDetail"));
    int asked = 0;
    ScConfirm sc(*dm);
    // The counter is raised before it is compared: the first question gives 1 > 1, a no, and the
    // second 2 > 1, a yes.
    sc.askOpenWork = [&] { return ++asked > 1; }; // No first, then Yes
    EXPECT_EQ(sc.Confirm(1), ScConfirm::Outcome::Declined);
    EXPECT_EQ(scState(1).left(1), u"4");
    // Declining changes neither the order nor the log.
    EXPECT_EQ(rows(QStringLiteral("LoginLogDetail")), logs);
    EXPECT_EQ(sc.Confirm(1), ScConfirm::Outcome::Confirmed);
    EXPECT_EQ(asked, 2);
    // Compared with the count taken at the start, since the table may hold other entries;
    // confirming anyway adds exactly one.
    EXPECT_EQ(rows(QStringLiteral("LoginLogDetail")), logs + 1);
}

} // namespace
