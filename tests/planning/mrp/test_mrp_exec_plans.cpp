// The executable plans of a run: routing of the releases by source type into the four
// requisition tables, work orders split by sales-order line, the run taken once, and all or
// nothing; and the cancel of a run before its plans.
#include "DmTest.h"
#include "planning/mrp/ExecutablePlans.h"
#include "planning/mrp/MrpCancel.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include <gtest/gtest.h>

using namespace tarn;

namespace {
const QDate PlanToday(2026, 3, 4);
// The session time given to the data module, so that "today" in the code under test is March 4,
// whatever day the tests run.
const QDateTime PlanSession(PlanToday, QTime(10, 0));
// Days are relative to PlanToday and may be negative, as in PlanAt(-7) for the earlier run.
QDateTime PlanAt(int days, int hour = 0) { return QDateTime(PlanToday.addDays(days), QTime(hour, 0)); }
} // namespace

// Run 1 already has its plans (Has_Change_Other 'Y') and run 2 is open ('N'). A test puts releases
// into run 2 with bucket(), makes the plans with run(), and reads the target tables back.
class MrpExecPlans : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, PlanSession);
        auto& p = dm->GlobalParams();
        // The switches start off, so a test turns on just those it is about and the seeded
        // settings play no part.
        p.SetSys302035(false);
        p.SetSys302017(false);
        p.SetSys302045(false);
        p.SetSys201040(false);
        // The source types decide the routing, among them an empty one and a lower-case 'po'.
        // Items 2, 3 and 4 have 3 safety days, which shows which routes move their dates and which
        // do not.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, ITEM_SOURCE_TYPE, SAFETY_TIME) VALUES "
                                "(1, 'E1', '垫片', '', 'D-1', '', 0), (2, 'P1', '螺栓', 'M8', '', 'PO', 3), "
                                "(3, 'S1', '镀锌件', '', '', 'SC', 3), (4, 'C1', '客供板', '', 'A1-2', 'CSM', 3), "
                                "(5, 'W1', '支架', '', '', 'WIP', 0), (6, 'P2', '线材', '', '', 'po', 0), "
                                "(7, 'W2', '底座', '', '', 'WIP', 0)"));
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, Has_Change_Other) VALUES (1, ?, 'Y'), (2, ?, 'N')"),
                 {PlanAt(-7), PlanAt(0)});
    }
    // Writes one release of run 2. The day goes in twice, as midnight and with its time, and the
    // sales-order line as a number and as text. An invalid receive stands for a release without a
    // receipt date.
    void bucket(int id, int item, double por, const QDateTime& day, const QDateTime& receive, int line = 0)
    {
        c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate (ID, MAIN_ID, INV_ITEM_ID, Periods_Date, Periods_Time, POR, "
                                "POR_RECEIVE_DATE, POR_RECEIVE_Time, WIP_CODE, SOURCE_LINE_id, SOLine_IDStr, DESCRIPTION, "
                                "urgentNeed) VALUES (?, 2, ?, ?, ?, ?, ?, ?, ?, ?, ?, '说明', 'Y')"),
                 {id, item, QDateTime(day.date(), QTime(0, 0)), day, por, receive, receive,
                  QStringLiteral("MP%1").arg(id), line, QString::number(line)});
    }
    // A new ExecutablePlans object for each call, so a second call can learn only from the
    // database that the plans were made.
    mrp::ExecPlanResult run(mrp::ExecPlanCallbacks cb = {}) { return mrp::ExecutablePlans(*dm, c(), std::move(cb)).Run(); }
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        // Both texts go in by a single arg call, so a place marker inside the condition would not
        // be replaced. They become part of the statement, so pass literals only.
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    QString state(int run)
    {
        // Trimmed, so that a column padded with blanks still compares equal to 'Y' or 'N'.
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT Has_Change_Other FROM MRP_MAIN WHERE ID = ?"), {run}));
    }
    struct Line {
        double por = 0, planPor = 0;
        QDateTime periodsDate, periodsTime, receive;
        QString map, itemSpec;
        int id = 0;
    };
    // Reads the first row found for the item, without an order, so it suits tables with one row
    // per item. With no row the result keeps its defaults: ID 0 and invalid dates.
    Line line(const QString& table, int item)
    {
        db::Query q = c().query(QStringLiteral("SELECT * FROM %1 WHERE INV_ITEM_ID = ?").arg(table), {item});
        Line l;
        if (q.next()) {
            // The values are assigned by position and must stay in the order of the members of
            // Line.
            l = {q.number(QStringLiteral("POR")), q.number(QStringLiteral("PLAN_POR")), q.dateTime(QStringLiteral("Periods_Date")),
                 q.dateTime(QStringLiteral("Periods_Time")), q.dateTime(QStringLiteral("POR_RECEIVE_Time")),
                 q.text(QStringLiteral("MAP_NO")), q.text(QStringLiteral("SPECIFICATION")), q.integer(QStringLiteral("ID"))};
        }
        return l;
    }
};

TEST_F(MrpExecPlans, ReleasesRoutedByTheirItemsSourceType)
{
    // With 302017 on, subcontract quantities lose their fraction: 0.6 becomes 0 and 4.7 becomes 4.
    // The purchased 0.6 stays as it is.
    dm->GlobalParams().SetSys302017(true);
    bucket(11, 1, 5, PlanAt(5, 9), PlanAt(6, 9));
    bucket(12, 2, 10, PlanAt(5, 9), PlanAt(6, 9));
    bucket(13, 3, 0.6, PlanAt(5, 9), PlanAt(6, 9));
    bucket(14, 3, 4.7, PlanAt(6, 9), PlanAt(7, 9));
    bucket(15, 4, 8, PlanAt(5, 9), PlanAt(6, 9));
    bucket(16, 5, 2, PlanAt(0, 9), PlanAt(1, 9)); // dated today: starts tomorrow 08:00
    bucket(17, 6, 0.6, PlanAt(5, 9), PlanAt(6, 9));
    bucket(18, 7, 0, PlanAt(5, 9), PlanAt(6, 9)); // nothing released
    // A line of the run already taken up, and one of an earlier run still open.
    c().exec(QStringLiteral("INSERT INTO MRP_PO_Requisition_ALL (ID, MAIN_ID, INV_ITEM_ID, UPDATE_TO_NEXT) VALUES "
                            "(4, 2, 2, 'Y'), (1, 1, 2, 'N')"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State) VALUES (900, '01'), (901, 'NEW')"));
    // The line hangs on order 900, so an empty WIP_LINES at the end shows that lines go together
    // with their order.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (9001, 900)"));
    c().exec(QStringLiteral("INSERT INTO SOLINE_WIP_TO_SC (SOLINEID, ITEM_ID) VALUES (31, 7)"));
    // Two made lines that differ in ndSendOut: 31 with 'Y' must come out as a subcontract line, 32
    // with 'N' must not.
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, MAIN_ID, INV_ITEM_ID, POR, PLAN_POR, Periods_Date, "
                            "Periods_Time, POR_RECEIVE_DATE, POR_RECEIVE_Time, MRP_PLAN_CODE, ndSendOut) VALUES "
                            "(31, 2, 7, 3, 3, ?, ?, ?, ?, 'MW31', 'Y'), (32, 2, 7, 9, 9, ?, ?, ?, ?, 'MW32', 'N')"),
             {PlanAt(3), PlanAt(3, 8), PlanAt(4), PlanAt(4, 8), PlanAt(3), PlanAt(3, 8), PlanAt(4), PlanAt(4, 8)});
    // 5 in stock at the unit price of 2 set below gives the StockValue of 10 expected in the
    // snapshot.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (id, CODE, ITEM_ID, current_Number, SOURCE_TYPE) "
                            "VALUES (1, 'L1', 2, 5, 'INV_CHECK')"));
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 2 WHERE ID = 2"));

    const mrp::ExecPlanResult r = run();
    ASSERT_EQ(r.state, mrp::ExecPlanResult::State::Done) << r.message.toStdString();
    EXPECT_EQ(state(2), QStringLiteral("Y"));

    // Empty source type and 'po' → purchase; 3 safety days move purchase dates earlier.
    db::Query po = c().query(QStringLiteral("SELECT ID, INV_ITEM_ID, POR, PLAN_POR, Periods_Date, Periods_Time, POR_RECEIVE_Time, "
                                            "MAP_NO, SPECIFICATION, EngComment, urgentNeed FROM MRP_PO_Requisition_ALL "
                                            "WHERE MAIN_ID = 2 AND UPDATE_TO_NEXT = 'N' ORDER BY ID"));
    struct Want { int id, item; double por; QDateTime day, time, receive; QString map, itemSpec; };
    // The run already holds ID 4, so the new lines start at 5, in the order of buckets 11, 12 and
    // 17. Item 2 moves 3 days earlier, start from day 5 to 2 and receipt from day 6 to 3; items 1
    // and 6 have no safety days and keep theirs.
    const Want wants[] = {
        {5, 1, 5, PlanAt(5), PlanAt(5, 9), PlanAt(6, 9), QStringLiteral("D-1"), QString()},
        {6, 2, 10, PlanAt(2), PlanAt(2, 9), PlanAt(3, 9), QString(), QStringLiteral("M8")},
        {7, 6, 0.6, PlanAt(5), PlanAt(5, 9), PlanAt(6, 9), QString(), QString()}, // not cut: purchased
    };
    for (const Want& w : wants) {
        ASSERT_TRUE(po.next()) << w.item;
        EXPECT_EQ(po.integer(QStringLiteral("ID")), w.id) << w.item << ": after the run's largest ID";
        EXPECT_EQ(po.integer(QStringLiteral("INV_ITEM_ID")), w.item);
        EXPECT_DOUBLE_EQ(po.number(QStringLiteral("POR")), w.por) << w.item;
        EXPECT_DOUBLE_EQ(po.number(QStringLiteral("PLAN_POR")), w.por) << w.item;
        EXPECT_EQ(po.dateTime(QStringLiteral("Periods_Date")), w.day) << w.item;
        EXPECT_EQ(po.dateTime(QStringLiteral("Periods_Time")), w.time) << w.item;
        EXPECT_EQ(po.dateTime(QStringLiteral("POR_RECEIVE_Time")), w.receive) << w.item;
        EXPECT_EQ(po.text(QStringLiteral("MAP_NO")), w.map) << w.item;
        EXPECT_EQ(po.text(QStringLiteral("SPECIFICATION")), w.itemSpec) << w.item;
        EXPECT_EQ(po.text(QStringLiteral("urgentNeed")), QStringLiteral("Y")) << w.item;
    }
    EXPECT_FALSE(po.next());
    EXPECT_EQ(count(QStringLiteral("MRP_PO_Requisition_ALL"), QStringLiteral("MAIN_ID = 1")), 0) << "open lines of older runs go";
    // A line already taken up (UPDATE_TO_NEXT 'Y') must survive when the plans are made.
    EXPECT_EQ(count(QStringLiteral("MRP_PO_Requisition_ALL"), QStringLiteral("ID = 4 AND UPDATE_TO_NEXT = 'Y'")), 1);

    // Subcontract: MRP dates kept, 0.6 cut to 0 with 302017; the outsourced requirement follows.
    db::Query sc = c().query(QStringLiteral("SELECT ID, INV_ITEM_ID, POR, Periods_Time, MRP_PLAN_CODE FROM MRP_SC_Requisition_ALL "
                                            "WHERE MAIN_ID = 2 ORDER BY ID"));
    ASSERT_TRUE(sc.next());
    // A release that falls to 0 through the cut still leaves its row here.
    EXPECT_DOUBLE_EQ(sc.number(QStringLiteral("POR")), 0);
    // Item 3 has 3 safety days as well, but its date stays on day 5.
    EXPECT_EQ(sc.dateTime(QStringLiteral("Periods_Time")), PlanAt(5, 9));
    ASSERT_TRUE(sc.next());
    EXPECT_DOUBLE_EQ(sc.number(QStringLiteral("POR")), 4);
    ASSERT_TRUE(sc.next());
    // The outsourced line is numbered after the two lines that came from buckets 13 and 14, and
    // keeps its own plan code and dates.
    EXPECT_EQ(sc.integer(QStringLiteral("ID")), 3);
    EXPECT_EQ(sc.integer(QStringLiteral("INV_ITEM_ID")), 7);
    EXPECT_EQ(sc.text(QStringLiteral("MRP_PLAN_CODE")), QStringLiteral("MW31"));
    EXPECT_EQ(sc.dateTime(QStringLiteral("Periods_Time")), PlanAt(3, 8));
    EXPECT_FALSE(sc.next());
    EXPECT_EQ(count(QStringLiteral("SOLINE_WIP_TO_SC"), QStringLiteral("CURState = 'PLAN'")), 1);

    // Customer-supplied: keyed by the bucket row, dated 3 days earlier.
    const Line csm = line(QStringLiteral("MRP_CSM_Requisition_ALL"), 4);
    // The ID is that of the bucket, 15, and not a number counted within the table.
    EXPECT_EQ(csm.id, 15);
    EXPECT_EQ(csm.periodsTime, PlanAt(2, 9));
    EXPECT_EQ(csm.map, QStringLiteral("A1-2"));

    // Manufacturing dated today: tomorrow 08:00, the receipt the day after tomorrow 08:00.
    const QDateTime t8 = mrp::ManufacturingStart(PlanSession);
    // The start carries one extra millisecond. The stored row is therefore checked by day and
    // hour, which holds whether or not the column keeps milliseconds.
    EXPECT_EQ(t8, QDateTime(PlanToday.addDays(1), QTime(8, 0, 0, 1)));
    const Line w = line(QStringLiteral("MRP_WIP_NEW_Requisition"), 5);
    EXPECT_DOUBLE_EQ(w.por, 2);
    EXPECT_EQ(w.periodsTime.date(), PlanToday.addDays(1));
    EXPECT_EQ(w.periodsTime.time().hour(), 8);
    // Here Periods_Date keeps the time of day, unlike the purchase lines above, where it is
    // midnight.
    EXPECT_EQ(w.periodsDate, w.periodsTime);
    // The receipt is counted from the moved start; the bucket's own receipt, tomorrow at 09:00, is
    // not used.
    EXPECT_EQ(w.receive, w.periodsTime.addDays(1));
    EXPECT_EQ(count(QStringLiteral("MRP_WIP_NEW_Requisition")), 1) << "no row for a release of 0";

    // Proposals of the previous plan gone, prepared orders kept; log, snapshot.
    EXPECT_EQ(count(QStringLiteral("WIP_Main")), 1);
    EXPECT_EQ(count(QStringLiteral("WIP_LINES")), 0);
    EXPECT_EQ(count(QStringLiteral("LoginLogDetail")), 1);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT StockValue FROM MRP_ITEMS_Calculate_NoUse WHERE MAIN_ID = 2")).toDouble(), 10);
    EXPECT_EQ(r.po, 3);
    // Two releases of item 3 and the outsourced line make 3.
    EXPECT_EQ(r.sc, 3);
    EXPECT_EQ(r.csm, 1);
    EXPECT_EQ(r.wipNew, 1);

    // A second press changes nothing.
    const mrp::ExecPlanResult again = run();
    EXPECT_EQ(again.state, mrp::ExecPlanResult::State::Refused);
    EXPECT_EQ(again.message, msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG15")));
    EXPECT_EQ(count(QStringLiteral("MRP_PO_Requisition_ALL"), QStringLiteral("MAIN_ID = 2")), 4);
}

// The three items are of types SC, CSM and WIP. With 302035 on, their own types no longer count
// and the other three requisition tables stay empty.
TEST_F(MrpExecPlans, EverythingPurchasedWith302035)
{
    dm->GlobalParams().SetSys302035(true);
    bucket(13, 3, 2, PlanAt(5, 9), PlanAt(6, 9));
    bucket(15, 4, 8, PlanAt(5, 9), PlanAt(6, 9));
    bucket(16, 5, 2, PlanAt(5, 9), PlanAt(6, 9));
    ASSERT_EQ(run().state, mrp::ExecPlanResult::State::Done);
    EXPECT_EQ(count(QStringLiteral("MRP_PO_Requisition_ALL")), 3);
    EXPECT_EQ(count(QStringLiteral("MRP_SC_Requisition_ALL")) + count(QStringLiteral("MRP_CSM_Requisition_ALL")) +
                  count(QStringLiteral("MRP_WIP_NEW_Requisition")),
              0);
}

TEST_F(MrpExecPlans, WorkOrdersSplitBySalesOrderLine)
{
    auto& p = dm->GlobalParams();
    // 302045 sends made releases straight into WIP_Main as work orders, and 201040 splits them by
    // sales-order line. The end of the test turns the second off alone.
    p.SetSys302045(true);
    p.SetSys201040(true);
    // The rule with id 1 supplies the work-order codes, hence the prefix WO checked below.
    c().exec(QStringLiteral("UPDATE tblcode_publish SET code_prefix = 'WO', code_len = 3 WHERE id = 1"));
    // W1: release 100 over needs 30, 50, 40; W2: release 100 over needs 30, 20. P2 and its line
    // have a need too, but are not made.
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (INV_ITEM_ID, DEMAND_SOURCE_LINE_id, LINE_ITEM_QUANTITY) VALUES "
                            "(5, 101, 1), (5, 102, 1), (5, 103, 1), (7, 201, 1), (7, 202, 1)"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, PlanQty) VALUES "
                            "(101, 0, 5, 30), (102, 0, 5, 60), (103, 0, 5, 40), (201, 0, 7, 30), (202, 0, 7, 20), "
                            "(101, 0, 6, 9), (999, 0, 5, 70)"));
    // Line 102 has 10 on its way already.
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                            "QUANTITY, QTY_RECEIVED, SoLineID) VALUES (1, 5, 'WIP', 1, 1, 12, 2, 102)"));
    const auto needs = planning::Tdm_APS::qrySolWipNdQty(c(), QStringLiteral("WIP"));
    ASSERT_EQ(needs.size(), 5u);
    EXPECT_DOUBLE_EQ(needs[1].actnd, 50);

    bucket(16, 5, 100, PlanAt(5, 9), PlanAt(6, 9), 101);
    // No receipt date is given, so the planned end must be taken from the start: day 5 at 09:00
    // plus one day.
    bucket(19, 7, 100, PlanAt(5, 9), QDateTime(), 201);
    const mrp::ExecPlanResult r = run();
    ASSERT_EQ(r.state, mrp::ExecPlanResult::State::Done) << r.message.toStdString();
    db::Query q = c().query(QStringLiteral("SELECT INV_ITEM_ID, POR, MrpAffirmQty, SOURCE_LINE_id, SOLine_IDStr, WIP_CODE, "
                                           "CUR_State, SOURCE_TYPE, DATE_PLAN_END, Periods_Time FROM WIP_Main ORDER BY id"));
    struct Want { int item; double qty; int line; };
    const Want wants[] = {{5, 30, 101}, {5, 50, 102}, {5, 40, 103}, {7, 30, 201}, {7, 20, 202}};
    QStringList codes;
    for (const Want& w : wants) {
        ASSERT_TRUE(q.next()) << w.line;
        EXPECT_EQ(q.integer(QStringLiteral("INV_ITEM_ID")), w.item);
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("POR")), w.qty) << w.line;
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("MrpAffirmQty")), w.qty) << w.line;
        EXPECT_EQ(q.integer(QStringLiteral("SOURCE_LINE_id")), w.line);
        EXPECT_EQ(q.text(QStringLiteral("SOLine_IDStr")), QString::number(w.line));
        EXPECT_EQ(q.text(QStringLiteral("CUR_State")), QStringLiteral("NEW"));
        EXPECT_EQ(q.text(QStringLiteral("SOURCE_TYPE")), QStringLiteral("OM"));
        codes << q.text(QStringLiteral("WIP_CODE"));
        if (w.item == 7) {
            EXPECT_EQ(q.dateTime(QStringLiteral("DATE_PLAN_END")), PlanAt(6, 9)) << "no receipt: a day after the start";
        }
    }
    EXPECT_FALSE(q.next());
    codes.removeDuplicates();
    // Duplicates were removed just before, so five codes left means that no two orders share one.
    EXPECT_EQ(codes.size(), 5);
    EXPECT_TRUE(codes.front().startsWith(QStringLiteral("WO")));
    // One entry, for item 5; a release larger than its needs, as for item 7, is not reported.
    ASSERT_EQ(r.workOrderLog.size(), 1);
    EXPECT_EQ(r.workOrderLog.front(), QStringLiteral("制造件 id5在进行 WIP 分单时汇总数量：100少于单个需求数量！"));
    EXPECT_EQ(count(QStringLiteral("LoginLogDetail"), QStringLiteral("COMMENT LIKE '%WIP 分单%'")), 1);

    // Without 201040 one order carries the whole release.
    c().exec(QStringLiteral("DELETE FROM WIP_Main"));
    // The first pass closed the run, so it is opened again by hand; otherwise the next call would
    // be refused.
    c().exec(QStringLiteral("UPDATE MRP_MAIN SET Has_Change_Other = 'N' WHERE ID = 2"));
    p.SetSys201040(false);
    ASSERT_EQ(run().state, mrp::ExecPlanResult::State::Done);
    // Two releases of 100 give two orders and 200 in all. Split by need, the same releases came to
    // 120 + 50 = 170.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT SUM(POR) FROM WIP_Main")).toDouble(), 200);
    EXPECT_EQ(count(QStringLiteral("WIP_Main")), 2);
}

TEST_F(MrpExecPlans, BadInputAndCancelChangeNothing)
{
    // No rows: frmOm_Plan MSG05, the run stays open.
    mrp::ExecPlanResult r = run();
    EXPECT_EQ(r.state, mrp::ExecPlanResult::State::Refused);
    EXPECT_EQ(r.message, msg(QStringLiteral("frmOm_Plan"), QStringLiteral("MSG05")));
    EXPECT_EQ(state(2), QStringLiteral("N"));

    // Cancelled at the last question: every requisition and the run's state rolled back.
    bucket(12, 2, 10, PlanAt(5, 9), PlanAt(6, 9));
    bucket(16, 5, 2, PlanAt(5, 9), PlanAt(6, 9));
    // A row of the older run, there to show that removals are undone along with the new lines.
    c().exec(QStringLiteral("INSERT INTO MRP_CSM_Requisition_ALL (ID, MAIN_ID) VALUES (1, 1)"));
    int asked = 0;
    mrp::ExecPlanCallbacks cb;
    // Answers no twice and yes from the third question on, so the cancel comes after work has
    // begun. The counter is captured by reference and must outlive the run.
    cb.cancelled = [&] { return ++asked > 2; };
    r = run(cb);
    EXPECT_EQ(r.state, mrp::ExecPlanResult::State::RolledBack);
    EXPECT_EQ(r.message, msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG_PlansCancelled")));
    EXPECT_EQ(state(2), QStringLiteral("N"));
    EXPECT_EQ(count(QStringLiteral("MRP_PO_Requisition_ALL")), 0);
    EXPECT_EQ(count(QStringLiteral("MRP_WIP_NEW_Requisition")), 0);
    EXPECT_EQ(count(QStringLiteral("MRP_CSM_Requisition_ALL")), 1);
    // The log entry of a finished run must not remain after a rollback either.
    EXPECT_EQ(count(QStringLiteral("LoginLogDetail")), 0);
}

// The snapshot of stock values is an extra. With its table gone the statement fails, and that must
// spoil neither the requisitions nor the closing of the run.
TEST_F(MrpExecPlans, AFailingStockSnapshotIsSkipped)
{
    bucket(12, 2, 10, PlanAt(5, 9), PlanAt(6, 9));
    c().exec(QStringLiteral("DROP TABLE MRP_ITEMS_Calculate_NoUse"));
    const mrp::ExecPlanResult r = run();
    ASSERT_EQ(r.state, mrp::ExecPlanResult::State::Done) << r.message.toStdString();
    EXPECT_EQ(state(2), QStringLiteral("Y"));
    EXPECT_EQ(count(QStringLiteral("MRP_PO_Requisition_ALL")), 1);
}

// The latest run, 2, is still open and can be cancelled. Rows of run 1 stand beside its own in the
// shared tables, to show that the removal is limited to the cancelled run.
TEST_F(MrpExecPlans, CancelRemovesTheRunAndReopensTheSchedule)
{
    bucket(12, 2, 10, PlanAt(5, 9), PlanAt(6, 9));
    c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate_WIP (MAIN_ID, ID, INV_ITEM_ID) VALUES (2, 1, 5), (1, 2, 5)"));
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIP_USEINFO (ID, MRP_ID) VALUES (1, 2), (2, 1)"));
    // Both schedules start as taken ('Y'). Just the one with the larger id is opened again, and
    // schedule 1 must stay as it is.
    c().exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN (id, Has_Change_Other) VALUES (1, 'Y'), (2, 'Y')"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State) VALUES (900, '01'), (901, '00'), (902, 'NEW')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (9001, 900), (9021, 902)"));
    // The ties know their order only through the line, so removing them means going from order to
    // line to tie. One of the two must remain.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES_TIE_ADD (WIP_LINE_ID, TIE_ID) VALUES (9001, 1), (9021, 1)"));
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = 5101"));

    const mrp::MrpCancelResult r = mrp::CancelLatestRun(*dm, c());
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(r.message, msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG31")));
    EXPECT_EQ(count(QStringLiteral("MRP_MAIN")), 1);
    EXPECT_EQ(count(QStringLiteral("MRP_ITEMS_Calculate")), 0);
    EXPECT_EQ(count(QStringLiteral("MRP_ITEMS_Calculate_WIP")), 1);
    EXPECT_EQ(count(QStringLiteral("WIP_EQUIP_USEINFO")), 1);
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE id = 2"))),
              QStringLiteral("N"));
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE id = 1"))),
              QStringLiteral("Y"));
    EXPECT_EQ(count(QStringLiteral("WIP_Main")), 1);
    EXPECT_EQ(count(QStringLiteral("WIP_LINES_TIE_ADD")), 1);
    // The state was set to 1 before the cancel and must be back at 0 after it.
    EXPECT_EQ(dm->GetSysState(5101), 0);

    // The remaining run has its plans: refused.
    const mrp::MrpCancelResult again = mrp::CancelLatestRun(*dm, c());
    EXPECT_FALSE(again.done);
    EXPECT_EQ(again.message, msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG30")));
    EXPECT_EQ(count(QStringLiteral("MRP_MAIN")), 1);
}
