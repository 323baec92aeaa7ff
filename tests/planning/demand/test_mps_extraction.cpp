// The master schedule's extraction into a new MRP run on both databases: the open work of the
// previous run, the operator's questions, the clean-ups that stay when a later check stops,
// the supply reconciled with its source lines, and the run written whole or not at all.
#include "MpsFixture.h"
#include "planning/demand/MpsExtraction.h"

using namespace tarn;
using planning::MpsExtraction;
using State = planning::MpsExtractionResult::State;

// The cases pin the edges. A negative receipt counts as 0. Six decimals are honoured, but 9 gives
// 1.235, as three decimals would. 2.5 at 0 decimals becomes 2, so a half is not simply rounded up.
TEST(MpsExtractionRules, ReceivedQuantityOfASupplyLine)
{
    const struct { double received; int decimals; double kept; } cases[] = {
        {-5, 3, 0}, {1.23456, 2, 1.23}, {1.23456, 0, 1}, {1.23456, 9, 1.235}, {2.5, 0, 2}, {7.1234567, 6, 7.123457},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(MpsExtraction::ReceivedQtyOfSupply(k.received, k.decimals), k.kept) << k.received << " " << k.decimals;
}

namespace {

// Two items, an earlier run 1 and a horizon setting are the common ground. The schedule and the
// stale supply row are added by the tests that need them, so a test can also show what happens
// without a schedule.
class MpsExtract : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so without this return the
        // inserts below would still be tried.
        if (IsSkipped())
            return;
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("P2"));
        // This is the previous run whose open orders are checked. As the only row here it also
        // serves as the measure: a count of 1 in MRP_MAIN later means that no new run was left
        // behind, and an extraction that succeeds gets ID 2.
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE, Has_Change_Other) VALUES (1, ?, 'Y')"),
                 {test::MpsSession.addDays(-7)});
        // 30 lets the extraction pass its horizon check; a test below sets 1 to be stopped by it.
        sysFloat(302001, 30);
    }
    // A released schedule: a line of nothing left and one of 2026-05-10 moved by 2 days.
    void releasedSchedule()
    {
        schedule(5, QStringLiteral("Y"), QStringLiteral("N"));
        scheduleLine(51, 5, 1, 10, QDate(2026, 5, 10), 0, -10);
        // The 2 days are added to the date: the demand for item 2 is expected on 2026-05-12.
        scheduleLine(52, 5, 2, 8, QDate(2026, 5, 10), 2);
        // The 4 of this line are what the bucket check looks for as IndepDemand.
        scheduleLine(53, 5, 1, 4, QDate(2026, 3, 11));
    }
    // A purchase supply row whose line received 3 while the row says 0.
    void staleSupply()
    {
        // The gap between the 3 here and the 0 in the supply row is a marker: supplyReceived()
        // reads 3 once the clean-ups have run and 0 while they have not.
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QTY_RECEIVED) VALUES (7, 1, 1, 10, 3)"));
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (1, 1, 'PO', 1, 7, 10, 0)"));
    }
    // Runs the extraction with the operator played by hooks. Each question gets the same answer,
    // yes by default. The two lists are filled only when given; they belong to the caller and must
    // outlive the call, as the hooks hold bare pointers to them.
    planning::MpsExtractionResult run(QStringList* asked = nullptr, bool answer = true, QList<int>* states = nullptr)
    {
        planning::MpsExtractionHooks hooks;
        // The question is noted before it is answered, so a declined one is in the list too.
        hooks.confirm = [=](const QString& text) {
            if (asked)
                *asked << text;
            return answer;
        };
        hooks.autoRunState = [=](int s) {
            if (states)
                *states << s;
        };
        return MpsExtraction(*dm, c(), hooks).Run();
    }
    double supplyReceived() { return c().scalar(QStringLiteral("SELECT QTY_RECEIVED FROM INV_ITEMS_SUPPLY WHERE ID = 1")).toDouble(); }
};

TEST_F(MpsExtract, CopiesTheReleasedScheduleIntoANewRun)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    staleSupply();
    QList<int> states;
    const auto r = run(nullptr, true, &states);
    ASSERT_EQ(r.state, State::Extracted) << r.message.toStdString();
    // The hook hears each state in order, while the result keeps only the last one, 2.
    EXPECT_EQ(states, QList<int>({1, 2}));
    EXPECT_EQ(r.autoRunState, 2);
    EXPECT_EQ(r.runId, 2);
    EXPECT_EQ(r.scheduleId, 5);
    EXPECT_EQ(r.demandRows, 2); // 10 - 10 is not copied
    EXPECT_EQ(date(QStringLiteral("SELECT REQUIREMENT_DATE FROM INV_ITEMS_DEMAND WHERE INV_ITEM_ID = 2")), QDate(2026, 5, 12));
    // The schedule is marked as taken, which is why the second run at the end finds none. The new
    // run starts with its own flag at 'N' and records schedule 5 as its source.
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE ID = 5")), "Y");
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other || '/' || SOURCE_ID FROM MRP_MAIN WHERE ID = 2")), "N/5");
    // The demand inside the horizon is in the run's first buckets.
    EXPECT_GT(r.bucketRows, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = 2 AND IndepDemand = 4")), 1);
    EXPECT_EQ(supplyReceived(), 3);
    EXPECT_EQ(r.supplyReconciled, 1);
    // Nothing left to take.
    EXPECT_EQ(run().state, State::NoSchedule);
}

TEST_F(MpsExtract, OpenOrdersOfThePreviousRunStopBeforeAnything)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    staleSupply();
    // Orders 1 and 2 count as open work of run 1. Order 3 has status '6' and order 4 belongs to
    // run 0, so neither counts, and the message says 2.
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, MRP_ID, STATUS_CODE) VALUES (1, 1, '2'), (2, 1, 'PREPARE'), "
                            "(3, 1, '6'), (4, 0, '2')"));
    // The one work order gives the last number of the message. The middle number stays 0 because
    // nothing is inserted for it.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, SOURCE_TYPE, CUR_State) VALUES (1, 1, 'OM', 'NEW')"));
    auto r = run();
    EXPECT_EQ(r.state, State::OpenOrders);
    EXPECT_TRUE(r.disableGetMps);
    EXPECT_EQ(r.message, msg("frmMrp_Plan", "MSG66") + "2" + msg("frmMrp_Plan", "MSG67") + "0" + msg("frmMrp_Plan", "MSG68")
                             + "1" + msg("frmMrp_Plan", "MSG69"));
    EXPECT_EQ(supplyReceived(), 0); // no clean-up
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN")), 1);

    dm->GlobalParams().SetSys302035(true); // the check is skipped
    // The same open orders are still there, so only the setting lets this run through.
    r = run();
    EXPECT_EQ(r.state, State::Extracted) << r.message.toStdString();
}

TEST_F(MpsExtract, AnsweredNoWritesNothing)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    staleSupply();
    // Two materials waiting for inspection give the first question its 2.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, check_state) VALUES (1, 'NEW'), (2, 'NEW')"));
    // This order raises the second question, which is asked only after a yes to the first.
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '12')"));
    QStringList asked;
    auto r = run(&asked, false);
    EXPECT_EQ(r.state, State::Declined);
    // An assertion that stops the test, because asked[0] below would read past the end of an empty
    // list.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("有 2 种物料等待入库检验"))) << asked[0].toStdString();
    // The questions come before the clean-ups, so a no leaves the supply row as it was.
    EXPECT_EQ(supplyReceived(), 0);
    asked.clear();
    r = run(&asked, true);
    EXPECT_EQ(r.state, State::Extracted);
    EXPECT_EQ(asked.size(), 2);
    // value(1) gives an empty text when there is no second question, so the test fails here
    // instead of reading out of range; the size check above does not stop it.
    EXPECT_TRUE(asked.value(1).startsWith(QStringLiteral("外协关闭后，有 1 种物料")));
}

// The checks are met in their order: schedule, horizon, code rule, work day. Each step mends what
// stopped the run before and breaks the next thing, so a changed order of checks shows up as a
// wrong state.
TEST_F(MpsExtract, LaterChecksStopAfterTheCleanUpsWithoutARun)
{
    TARN_REQUIRE_DB();
    staleSupply();
    auto r = run();
    EXPECT_EQ(r.state, State::NoSchedule);
    EXPECT_EQ(r.message, msg("frmMrp_Plan", "MSG12"));
    EXPECT_EQ(supplyReceived(), 3); // the clean-ups stay

    releasedSchedule();
    sysFloat(302001, 1);
    r = run();
    EXPECT_EQ(r.state, State::NoHorizon);
    EXPECT_EQ(r.message, msg("frmMrp_Plan", "MSG07"));

    sysFloat(302001, 30);
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 2"));
    r = run();
    EXPECT_EQ(r.state, State::NoCodeRule);
    EXPECT_EQ(r.message, msg("frmMrp_Plan", "MSG10"));
    EXPECT_EQ(r.log.size(), 1);

    // The code rule is put back so that the run gets as far as the calendar.
    c().exec(QStringLiteral("INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (2, 'x', 'PO', 4, 0)"));
    // Monday to Friday are taken away here; the weekend columns keep what the fixture gave them.
    c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET MONWORK = 'N', TUEWORK = 'N', WEDWORK = 'N', THURWORK = 'N', FRIWORK = 'N'"));
    r = run();
    EXPECT_EQ(r.state, State::NoWorkDay);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN")), 1);
    // None of the stopped runs used up the schedule, so it can still be extracted.
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE ID = 5")), "N");
}

TEST_F(MpsExtract, AFailedDemandCopyLeavesNoRun)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    // With the column renamed the database itself refuses the copy, at a point where the checks
    // before it have passed.
    c().exec(QStringLiteral("ALTER TABLE MPS_MAIN_PLAN_ITEMS RENAME COLUMN urgentNeed TO urgentNeed_x"));
    const auto r = run();
    EXPECT_EQ(r.state, State::CopyFailed);
    EXPECT_EQ(r.message, msg("frmMrp_Plan", "MSG05"));
    EXPECT_EQ(r.log.size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate")), 0);
    // The schedule must stay untaken along with the missing run, or its demand could not be
    // extracted again.
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE ID = 5")), "N");
}

// The material allows the committed 120 times the share issued, and the scarcest material decides:
// 120 * 20 / 20 = 120 and 120 * 30 / 25 = 144, so the line gets 120.
TEST_F(MpsExtract, SubcontractSupplyRaisedToItsIssuedMaterial)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QUANTITY_COMMITTED, QTY_RECEIVED) "
                            "VALUES (8, 1, 1, 100, 120, -4)"));
    // Two materials: 20 of 20 issued, 30 of 25 issued (allows 120 and 144).
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED) VALUES "
                            "(1, 8, 2, -9, 20, 20), (2, 8, 1, -9, 25, 30)"));
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                            "QUANTITY, QTY_RECEIVED) VALUES (1, 1, 'SC', 1, 8, 100, 0)"));
    MpsExtraction x(*dm, c());
    EXPECT_DOUBLE_EQ(x.ScLineMaterialQty(8), 120);
    // With this setting on, the supply keeps its 100 although the material allows 120. With it
    // off, the same call raises it and reports one changed row.
    dm->GlobalParams().SetSys712075(true);
    EXPECT_EQ(x.ReconcileSupply(), 0); // the negative receipt reads as 0: nothing to change
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE ID = 1")).toDouble(), 100);
    dm->GlobalParams().SetSys712075(false);
    EXPECT_EQ(x.ReconcileSupply(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE ID = 1")).toDouble(), 120);
    EXPECT_EQ(supplyReceived(), 0);
}

// The clean-up of closed orders' component rows tells a repair order's repaired item (-3) from a
// subcontract list (-9): an open repair order keeps it, a closed one loses or closes it, and a
// subcontract line that shares the order's key is not taken for its material. A rework order in
// preparation keeps the materials it was given; a row stored without a department is a work
// order's.
TEST_F(MpsExtract, CleanUpTouchesOnlyTheRowsOfOrdersPastIssuing)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys302003(true);
    DeclareAllocationBaseline([&] { // bare rows: the check keeps their offset
        // Order 31, in state '8', is the closed one. Order 30 shares its number with the
        // subcontract line added below.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, SOURCE_TYPE, CUR_State, PLAN_POR, QTY_RECEIVED) VALUES "
                                "(30, 1, 'HAND', '5', 2, 0), (31, 1, 'HAND', '8', 1, 0), (32, 2, 'HAND', '5', 1, 0), "
                                "(33, 1, 'OMR', 'NEW', 1, 0), (34, 1, 'OMR', '3', 1, 0), (35, 1, 'ADD', '4', 1, 0), (40, 1, 'ADD', '5', 10, 0)"));
        // WIP_ID holds either a work order or a subcontract line, and dept_id tells which. Row 3
        // of the closed order was issued nothing and is deleted; rows 4 and 8 were issued 1 and
        // are closed. Row 8 has a NULL department, which a plain SQL comparison with -9 would pass
        // over.
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, "
                                "backQty, CLOSEFLAG) VALUES (1, 30, 1, -3, 2, 0, 0, 0, 'N'), (2, 30, 2, 0, 3, 0, 0, 0, 'N'), "
                                "(3, 31, 1, -3, 1, 0, 0, 0, 'N'), (4, 31, 2, -3, 1, 1, 1, 0, 'N'), (5, 32, 2, -3, 1, 0, 0, 0, 'N'), "
                                "(6, 33, 2, 7, 1, 0, 0, 0, 'N'), (7, 34, 2, 7, 1, 0, 0, 0, 'N'), (8, 31, 2, NULL, 1, 1, 1, 0, 'N'), "
                                "(9, 35, 2, 0, 1, 0, 0, 0, 'N'), (10, 40, 1, 0, 1, 0, 0, 0, 'N'), (11, 40, 2, NULL, 3, 3, 0, 0, 'N')"));
        // Order 40 is planned anew unless something was issued to it: 3 to a row stored without a department.
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (1, 1, 'WIP', 40, 40, 10, 0)"));
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '5')"));
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, CUR_STATE, SOURCE_TYPE) "
                                "VALUES (30, 1, 2, 5, 'NEW', 'OM')"));
    });
    const auto r = run();
    // No schedule is set up, so the run ends here after the clean-ups, whose effect is all that is
    // checked.
    EXPECT_EQ(r.state, State::NoSchedule) << r.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id IN (1, 2, 5, 6, 7, 9, 10, 11) AND CLOSEFLAG = 'N'")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 40")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 3")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_SubItems_ALL WHERE id = 4")), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_SubItems_ALL WHERE id = 8")), QStringLiteral("Y"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = 30")), 1);
}

TEST_F(MpsExtract, SalesOrderModeRecountsTheSubstitutionsIssued)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, SOURCE_line_ID) VALUES (1, 1, 71)"));
    // All three start from a wrong 9, so a recount can be told from an untouched row.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, Fitemid, SUB_ITEM_ID, New_Item_id, HaveChgeToQty) "
                            "VALUES (1, 71, 1, 2, 0, 9), (2, 71, 1, 2, 3, 9), (3, 72, 1, 2, 0, 9)"));
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, MAIN_ITEM_ID, SoLineID, dept_id, NEED_QTY, "
                            "QTY_ALLOTED, CLOSEFLAG) VALUES (1, 0, 2, 1, 71, 0, 5, 4, 'N'), (2, 0, 2, 1, 71, 0, 5, 1, 'N')"));
    const auto r = run();
    ASSERT_EQ(r.state, State::Extracted) << r.message.toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT HaveChgeToQty FROM OM_So_Lines_Item_Changes WHERE ID = 1")).toDouble(), 5);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT HaveChgeToQty FROM OM_So_Lines_Item_Changes WHERE ID = 2")).toDouble(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT HaveChgeToQty FROM OM_So_Lines_Item_Changes WHERE ID = 3")).toDouble(), 9);
}

} // namespace
