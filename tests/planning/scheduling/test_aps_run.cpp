// The scheduling run on both databases: the order of the requisitions and their starts,
// kitting, time-outs and alternative routing groups, outsourced operations, sales-order lines
// with their promise and need dates, one work order per order line, dependency moves, and the
// one transaction with the run lock.
#include "ApsFixture.h"
#include "DemoApsRun.h"
#include "planning/scheduling/ApsRun.h"
#include "planning/scheduling/ApsRunPlan.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/ui/LongRun.h"
#include "shared/TGlobalParams.h"
#include <QWidget>
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::planning;

namespace {

// Day numbers count days as doubles, so the tests add fractions of a day to them: 1.0 / 24 is an
// hour, 1.0 / 1440 a minute and 60.0 / 86400 a piece of 60 seconds.
double D(const QDateTime& t)
{
    return db::ToDayNumber(t);
}

} // namespace

// Common ground of the database tests. A test writes items, routes and requisitions with the small
// insert helpers, calls RunNow() and then reads WIP_Main, WIP_LINES and the other tables back with
// SQL. Proposals of the run are the WIP_Main rows in state '01', so most queries filter on that
// state to keep hand-made orders out of the result.
class ApsRunTest : public test::ApsFixture {
protected:
    void SetUp() override
    {
        ApsFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // Machine() writes department 41 as a literal, so this id and the one there have to change
        // together.
        Dept(41, 0);
        Calendar(41, 41, true, true);
        Machine(1, QStringLiteral("GX010"));
        Machine(2, QStringLiteral("GX020"));
        Machine(3, QStringLiteral("GX030"));
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetSys302630(7);
        // With the try window on, an operation that finds its machine busy is tried again later,
        // here for up to 48 hours, before it goes without equipment. The time-out tests switch the
        // window off or shorten it to 2 hours.
        gp.SetSys104018On(true);
        gp.SetSys104018Value(48);
        // These three stay off so that each special path is opened by the test that needs it:
        // 104015 by the outsourcing test and 201040 by the one-order-per-line test. 302015 stays
        // off throughout, so a busy lock is reported or asked about.
        gp.SetSys302015(false);
        gp.SetSys104015(false);
        gp.SetSys201040(false);
    }

    // Enters a machine together with the one operation code it can do. Two machines entered with
    // the same code are alternatives for that operation, as JC-4 and JC-5 are in the urgent split.
    // The second table's key is 700 + id, so ids must differ between calls.
    void Machine(int id, const QString& tech)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE) "
                                "VALUES (?, 41, ?, ?, 'INUSE', 'B')"),
                 {id, QStringLiteral("JC-%1").arg(id), QStringLiteral("机床%1").arg(id)});
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, QUANTITY, "
                                "DEFAULT_EQUEIPMENT) VALUES (?, ?, ?, ?, 1, 'Y')"),
                 {700 + id, id, QStringLiteral("JC-%1").arg(id), tech});
    }
    // A made item with its bill node (id * 10) and a low-level code.
    void Made(int id, int lowLevel = 0, const QString& type = QStringLiteral("WIP"))
    {
        // Component() and Route() work out the bill node as item * 10 themselves and do not read
        // BOM_ID, so the factor must stay the same in all three.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID, LOW_LEVEL_CODE, "
                                "UNIT_OF_ISSUE, FULL_LEAD_TIME) VALUES (?, ?, ?, ?, ?, ?, 'PCS', 0)"),
                 {id, QStringLiteral("I%1").arg(id), QStringLiteral("物料%1").arg(id), type, id * 10, lowLevel});
    }
    // The parent is given as an item id and turned into its bill node, while the component is
    // stored by its plain item id. Item 20 with component 21 gives PARENT 200 and INV_ITEM_ID 21.
    void Component(int parentItem, int itemId, double qty = 1)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY) "
                                "VALUES (?, ?, 1, ?, ?)"),
                 {nextRow_++, parentItem * 10, itemId, qty});
    }
    // Adds one operation to an item's route. The time is in seconds per piece, sn gives the order
    // inside a group, and rows of the same item with another group letter form an alternative
    // route. Each row carries vendor V01, which shows up in the result only when the operation is
    // outsourced.
    void Route(int item, int sn, const QString& tech, double seconds, const QString& group = QStringLiteral("A"))
    {
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, "
                                "QUANTITY, UNIT_NAME, TechType, VendorCode, VendorName) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, 'SEC/PCS', ?, 'V01', '外协厂')"),
                 {nextRow_++, item * 10, item, sn, tech, QString(tech + QStringLiteral("名")), seconds, group});
    }
    // Enters a requisition not yet handled by a run (UPDATE_TO_NEXT 'N'). The quantity goes into
    // both PLAN_POR and POR and the start into both period columns. The kitted mark, the need date
    // and the hours are the three keys by which the run orders requisitions.
    void Req(int id, int item, double qty, const QDateTime& start, const QDateTime& need, const QString& kitted = "N",
             double hours = 1, const QString& soLines = {}, int soLine = 0)
    {
        // An empty list of order lines is stored as NULL and not as an empty text.
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, INV_ITEM_ID, INV_ITEN_CODE, PLAN_POR, POR, "
                                "Periods_Date, Periods_Time, POR_RECEIVE_Time, ndSendOut, CanoutSub, StdNdHours, "
                                "SOLine_IDStr, SOURCE_LINE_id, UPDATE_TO_NEXT) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, 'N')"),
                 {id, item, QStringLiteral("I%1").arg(item), qty, qty, start, start, need, kitted, hours,
                  soLines.isEmpty() ? QVariant() : QVariant(soLines), soLine});
    }
    // An open work order holding equipment `equip` over [from, to).
    void Busy(int equip, const QDateTime& from, const QDateTime& to)
    {
        // Takes two numbers from nextRow_, one for the order and the next for its line. State '4'
        // keeps the order apart from the '01' proposals, but a plain count of WIP_LINES does
        // include its line, and that line always carries the code GX010.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State) VALUES (?, '4')"), {nextRow_});
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, equipID, Equip_CODE, TechCODE, DATE_PLAN_START, "
                                "DATE_PLAN_END) VALUES (?, ?, ?, ?, 'GX010', ?, ?)"),
                 {nextRow_ + 1, nextRow_, equip, QStringLiteral("JC-%1").arg(equip), from, to});
        nextRow_ += 2;
    }
    // Runs straight on the fixture's connection, without LongRun and its questions. Each call
    // builds a new ApsRun, so a second run in a test meets only what the first left in the
    // database, dm and aps. The middle flag must be true: with false the run is refused with
    // MSG60.
    ApsRunResult RunNow(ApsKitScope scope = ApsKitScope::All)
    {
        ApsRun run(*dm, *aps);
        return run.Run(c(), {scope, true, false});
    }
    QVariant One(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values); }
    std::vector<int> Ints(const QString& sql)
    {
        std::vector<int> out;
        db::Query q = c().query(sql);
        while (q.next())
            out.push_back(q.value(0).toInt());
        return out;
    }
    double Day(const QString& sql, const QVariantList& values = {}) { return db::ToDayNumber(One(sql, values)); }

    // The tests' current time lies on Monday, so this is "tomorrow at 8", the moment to which an
    // order wanted in the past is moved when its item has the deepest level.
    const QDateTime tuesday8 = At(Monday.addDays(1), 8);
    // One counter serves several tables. It starts at 5000 to stay clear of the ids the tests
    // write by hand, such as 800, 801 and 900.
    int nextRow_ = 5000;
};

// Expected order 2, 1, 4, 3. Requisition 2 goes first because it is kitted, although its need date
// is the latest of the four. Requisition 1 follows with the earliest need, Tuesday noon. 3 and 4
// share Wednesday noon, so the one with 2 hours of work goes before the one with 5.
TEST_F(ApsRunTest, KittedFirstThenEarliestNeedThenLeastWorkAndAfterTheHorizonOnlyMarked)
{
    Made(10);
    Route(10, 1, QStringLiteral("GX010"), 60);
    const QDateTime start = At(Monday.addDays(2), 8);
    Req(1, 10, 1, start, At(Monday.addDays(1), 12), "N", 1);
    Req(2, 10, 1, start, At(Monday.addDays(4), 12), "Y", 9);
    Req(3, 10, 1, start, At(Monday.addDays(2), 12), "N", 5);
    Req(4, 10, 1, start, At(Monday.addDays(2), 12), "N", 2);
    Req(5, 10, 1, At(Monday.addDays(9), 8), At(Monday.addDays(10), 8));   // after the horizon end

    const ApsRunResult r = RunNow();
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(r.message, ApsRun::FinishedText);
    // Work orders get rising ids as they are made, so sorting by id gives back the order in which
    // the run took the requisitions.
    EXPECT_EQ(Ints(QStringLiteral("SELECT WIP_ResID FROM WIP_Main WHERE CUR_State = '01' ORDER BY id")),
              (std::vector<int>{2, 1, 4, 3}));
    EXPECT_EQ(r.skipped, 1);
    // All five are marked, including the one after the horizon that got no work order.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL WHERE UPDATE_TO_NEXT = 'Y'")).toInt(), 5);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE equipID = 1")).toInt(), 4);
    // Row 5101 holds the run lock; 0 means it was given back at the end.
    EXPECT_EQ(One(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 5101")).toInt(), 0);
    // The codes come from the work-order rule and differ.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(DISTINCT WIP_CODE) FROM WIP_Main WHERE CUR_State = '01'")).toInt(), 4);

    // A second run replaces the proposals instead of adding to them.
    ASSERT_TRUE(RunNow().done);
    // The first run left each requisition marked 'Y', yet all four are planned again: the mark
    // does not keep a requisition out of a later run.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '01'")).toInt(), 4);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")).toInt(), 4);
}

// Proposals take their codes from the rules' counters (work orders kind 1, operation lines
// kind 6): a second run of the day, after a proposal of the first was released, and the MRP's
// work orders of the same rule never repeat a stored code.
TEST_F(ApsRunTest, ProposalCodesNeverRepeatAStoredCode)
{
    Made(10);
    Route(10, 1, QStringLiteral("GX010"), 60);
    Route(10, 2, QStringLiteral("GX020"), 60);
    const QDateTime start = At(Monday.addDays(2), 8);
    Req(1, 10, 1, start, At(Monday.addDays(3), 12));
    Req(2, 10, 1, start, At(Monday.addDays(4), 12));
    // Draws a work-order code before the first run, as the MRP would, so the run has to continue
    // after it and not start the counter afresh.
    const QString fromMrp = dm->NextDocCode(1);
    // Hand-made orders take their key from the same register as the run's own; a fixed id could
    // collide with one the run hands out.
    const auto orderKey = [this] { return dm->GetNextID(QStringLiteral("WIP_Main"), QStringLiteral("id")); };
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State) VALUES (?, ?, 'NEW')"), {orderKey(), fromMrp});
    ASSERT_TRUE(RunNow().done);
    // Releases the first proposal by taking it out of state '01'. The next run deletes only what
    // is still a proposal, so this order and its code remain stored.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '1' WHERE id = (SELECT MIN(id) FROM WIP_Main WHERE CUR_State = '01')"));
    ASSERT_TRUE(RunNow().done);
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State) VALUES (?, ?, 'NEW')"), {orderKey(), dm->NextDocCode(1)});

    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '1'")).toInt(), 1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '01'")).toInt(), 2);
    // The released order keeps its 2 lines, and the second run proposes both requisitions again
    // with 2 operations each: 2 + 4 = 6.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")).toInt(), 6);
    // The grouping query leaves out NULL codes, so a second query checks that no code is missing
    // or empty. Both look at the whole table, so the hand-made orders and the released one are
    // compared with the new proposals as well.
    for (const auto& [table, column] : {std::pair{"WIP_Main", "WIP_CODE"}, std::pair{"WIP_LINES", "WIP_TECH_CODE"}}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 "
                                           "HAVING COUNT(*) > 1) twice")
                                .arg(QLatin1String(column), QLatin1String(table));
        EXPECT_EQ(One(sql).toInt(), 0) << table;
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL OR %2 = ''").arg(QLatin1String(table), QLatin1String(column)))
                      .toInt(),
                  0)
            << table;
    }
}

// Tests the start rule alone, without a database. A requested time that is still ahead is kept;
// one that is past becomes 8:00 tomorrow, plus 0.16 day for each level the item lies above the
// deepest. With levels 3 and 1 that is 2 * 0.16 = 0.32 day.
TEST(ApsRunRules, StartOfAWorkOrder)
{
    const double now = D(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    const double tomorrow8 = D(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    // The offset shifts the earliest allowed time in days: with -1 a start 0.05 day (72 minutes)
    // ago is still accepted as it stands. The "just now" case is only about 4 seconds ahead and
    // counts as past, while 0.02 day, about 29 minutes, is kept.
    struct Case { const char* name; double requested; int offset, maxLevel, level; double expected; };
    const Case cases[] = {
        {"yesterday, deepest level", now - 1, 0, 3, 3, tomorrow8},
        {"yesterday, two levels above", now - 1, 0, 3, 1, tomorrow8 + 0.32},
        {"later today", now + 0.02, 0, 3, 1, now + 0.02},
        {"just now", now + 0.00005, 0, 3, 3, tomorrow8},
        {"earlier today, a day before the earliest", now - 0.05, -1, 3, 3, now - 0.05},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(WorkOrderStart(k.requested, now, k.offset, k.maxLevel, k.level), k.expected, 1e-9) << k.name;
}

// The same rule seen through a whole run. Item 11 has the deepest level, 2, and starts Tuesday
// 8:00; item 12 at level 0 follows 0.32 day later, about 15:41. Different machines are used so
// that neither order waits for the other.
TEST_F(ApsRunTest, AWorkOrderWantedYesterdayStartsTomorrowByItsLevel)
{
    Made(11, 2);
    Made(12, 0);
    Route(11, 1, QStringLiteral("GX010"), 60);
    Route(12, 1, QStringLiteral("GX020"), 60);
    Req(1, 11, 1, At(Monday.addDays(-1), 8), At(Monday.addDays(2), 8));
    Req(2, 12, 1, At(Monday.addDays(-1), 8), At(Monday.addDays(2), 8));
    ASSERT_TRUE(RunNow().done);
    // The operation starts one piece-time after the order's start (the calendar counts whole minutes).
    const double piece = 60.0 / 86400, minute = 1.0 / 1440;
    EXPECT_NEAR(Day(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_Main WHERE WIP_ResID = 1")), D(tuesday8) + piece, minute);
    EXPECT_NEAR(Day(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_Main WHERE WIP_ResID = 2")),
                D(tuesday8) + 0.32 + piece, minute);
}

// Runs one requisition through the three kitting scopes, with and without stock of its only
// component. With 9.999 of 10 pieces the kit is not complete, so ReadyAll leaves it out while Part
// accepts it; with no stock only All still plans it.
TEST_F(ApsRunTest, KittingScopes)
{
    Made(20);
    Made(21, 1, QStringLiteral("PO"));
    Component(20, 21, 1);
    Route(20, 1, QStringLiteral("GX010"), 60);
    Req(1, 20, 10, tuesday8, At(Monday.addDays(3), 8));
    struct Case { bool stock; ApsKitScope scope; int proposals; };
    const Case cases[] = {
        {true, ApsKitScope::ReadyAll, 0}, {true, ApsKitScope::Part, 1}, {true, ApsKitScope::All, 1},
        {false, ApsKitScope::ReadyAll, 0}, {false, ApsKitScope::Part, 0}, {false, ApsKitScope::All, 1},
    };
    for (const Case& k : cases) {
        // Clears the stock so that each case decides it alone, and so that the fixed ID 1 can be
        // inserted again.
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        if (k.stock)   // 9.999 of the 10 pieces
            c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) "
                                    "VALUES (1, 'L1', 21, 9.999)"));
        const ApsRunResult r = RunNow(k.scope);
        ASSERT_TRUE(r.done);
        // Counts the proposals of this case only, because each run first removes those of the one
        // before. The fourth case depends on it: it expects 0 right after a case that left 1.
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '01'")).toInt(), k.proposals)
            << k.stock << int(k.scope);
        // A requisition turned away by the scope is marked as handled too.
        EXPECT_EQ(One(QStringLiteral("SELECT UPDATE_TO_NEXT FROM MRP_WIP_Requisition_ALL WHERE ID = 1")).toString(),
                  QStringLiteral("Y"));
    }
    // The kit is the smallest over all components: a second one without stock gives 0.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (1, 'L1', 21, 9.999)"));
    // One component is needed per piece, so 9.999 in stock covers 9.999 of the 10 wanted.
    EXPECT_DOUBLE_EQ(ApsKit::Load(c()).Quantity(20, 10), 9.999);
    Made(22, 1, QStringLiteral("PO"));
    Component(20, 22, 2);
    EXPECT_DOUBLE_EQ(ApsKit::Load(c()).Quantity(20, 10), 0);
}

// Machine 1 is the only one for GX010 and is taken for all of Tuesday's working time. Without a
// window the run does not wait for Wednesday but places the operation with equipID 0 and logs the
// time-out.
TEST_F(ApsRunTest, WithoutATryWindowABusyMachineTimesOutAndTheOperationGoesWithoutEquipment)
{
    dm->GlobalParams().SetSys104018On(false);
    Made(30);
    Route(30, 1, QStringLiteral("GX010"), 3600);
    Busy(1, tuesday8, At(Monday.addDays(1), 17));
    Req(1, 30, 1, tuesday8, At(Monday.addDays(3), 8));
    ASSERT_TRUE(RunNow().done);
    db::Query q = c().query(QStringLiteral("SELECT l.equipID, l.TIME_NEED_IN_HOUR, l.DATE_PLAN_START, l.DATE_PLAN_END "
                                           "FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID WHERE m.CUR_State = '01'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("equipID")), 0);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("TIME_NEED_IN_HOUR")), 10);
    const double start = db::ToDayNumber(q.dateTime(QStringLiteral("DATE_PLAN_START")));
    // 1.0 / 48 of a day is 30 minutes, so the operation begins at 08:30, one try step after the
    // requested start.
    EXPECT_NEAR(start, D(tuesday8) + 1.0 / 48, 1e-5);
    EXPECT_NEAR(db::ToDayNumber(q.dateTime(QStringLiteral("DATE_PLAN_END"))) - start, 10, 1e-5);
    // The log entry has the operation code directly followed by the time-out text. At least one
    // entry is asked for, since the test does not fix how often it is written.
    EXPECT_GE(One(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                  {QString(QStringLiteral("%GX010") + ApsRun::TimeOutText + QLatin1Char('%'))})
                  .toInt(),
              1);
}

TEST_F(ApsRunTest, TheStandardDayHoursSpaceTheOperationsAndWithoutAStandardCalendarTheRunSaysSo)
{
    // 3600 pieces of 10 s: ten hours on each of two operations, so the second one's working
    // days S = 10 / day hours. It starts S before the first one's end when the first one spans
    // more than S, else with the first one (one piece later each time).
    Made(60);
    Route(60, 1, QStringLiteral("GX010"), 10);
    Route(60, 2, QStringLiteral("GX020"), 10);
    Req(1, 60, 3600, tuesday8, At(Monday.addDays(4), 8));
    const double piece = 10.0 / 86400, minute = 1.0 / 1440;
    for (double hours : {8.0, 10.0}) {
        c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET dayWorkHours = ?"), {hours});
        const ApsRunResult r = RunNow();
        ASSERT_TRUE(r.done) << r.message.toStdString();
        EXPECT_TRUE(r.notices.isEmpty());
        // Only the column name is filled in by arg(), which returns a new string, so the same
        // template serves each query; the operation code is bound as a value.
        const QString op = QStringLiteral("SELECT l.%1 FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                          "WHERE m.CUR_State = '01' AND l.TechCODE = ?");
        const double firstStart = Day(op.arg(QStringLiteral("DATE_PLAN_START")), {QStringLiteral("GX010")});
        const double firstEnd = Day(op.arg(QStringLiteral("DATE_PLAN_END")), {QStringLiteral("GX010")});
        // S is 10 / 8 = 1.25 days in the first round and 10 / 10 = 1 day in the second. The
        // expected start is worked out from the first operation's stored span, so the test does
        // not repeat the shift times of the calendar.
        const double s = 10 / hours;
        const double expected = firstEnd - firstStart > s ? firstEnd - s + piece : firstStart + piece;
        EXPECT_NEAR(Day(op.arg(QStringLiteral("DATE_PLAN_START")), {QStringLiteral("GX020")}), expected, minute) << hours;
        if (hours == 10) {
            // Makes sure the 10-hour round really took the overlapping branch. The other branch
            // would give a start only 10 seconds after the first operation's, and the comparison
            // above would hold for it as well.
            EXPECT_GT(expected, firstStart + 1.5 / 24);   // the 10-hour day moved it
        }
    }

    // No standard calendar: MSG14, and Monday to Friday.
    c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET IS_CRP_STD = 'N'"));
    // A missing standard calendar is no refusal: the run is done and only adds a notice, whereas
    // the rounds above had none.
    const ApsRunResult r = RunNow();
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(r.notices, QStringList{msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG14"))});
}

TEST_F(ApsRunTest, AnUrgentSplitThatRunsOutKeepsItsPartsAndPlacesTheRestWithoutEquipment)
{
    // 100 pieces of 6 minutes in parts of 50 over two machines: JC-5 is busy all the time and
    // JC-4 from Tuesday 15:00 on, so only its first 50 (08:00 to 14:00) are placed.
    dm->GlobalParams().SetSys302660(true);
    // Both machines do GX040, so the 100 pieces can be split into two parts of 50.
    Machine(4, QStringLiteral("GX040"));
    Machine(5, QStringLiteral("GX040"));
    Made(60);
    c().exec(QStringLiteral("UPDATE inv_items SET MPS_BEST_NUM = 30 WHERE ID = 60"));
    Route(60, 1, QStringLiteral("GX040"), 360);
    Busy(5, At(Monday, 0), At(Monday.addDays(30), 0));
    Busy(4, At(Monday.addDays(1), 15), At(Monday.addDays(30), 0));
    Req(1, 60, 100, tuesday8, At(Monday.addDays(3), 8));
    c().exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET urgentNeed = 'Y' WHERE ID = 1"));
    ASSERT_TRUE(RunNow().done);
    db::Query q = c().query(QStringLiteral("SELECT l.equipID, l.QTY_PLAN, l.DATE_PLAN_START, l.DATE_PLAN_END FROM WIP_LINES l "
                                           "JOIN WIP_Main m ON m.id = l.MAIN_ID WHERE m.CUR_State = '01' ORDER BY l.ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("equipID")), 4);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("QTY_PLAN")), 50);
    EXPECT_EQ(q.dateTime(QStringLiteral("DATE_PLAN_START")), tuesday8);
    // 50 pieces of 360 seconds are 5 hours of work. They end at 14:00 and not 13:00, because one
    // hour of the span is not working time. After that JC-4 has a single hour left before it is
    // taken at 15:00, too little for the second 50.
    EXPECT_EQ(q.dateTime(QStringLiteral("DATE_PLAN_END")), At(Monday.addDays(1), 14));
    ASSERT_TRUE(q.next());
    // The remaining 50 are kept as a line of their own with no machine, so the planned quantities
    // still add up to 100.
    EXPECT_EQ(q.integer(QStringLiteral("equipID")), 0);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("QTY_PLAN")), 50);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(Day(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_Main WHERE CUR_State = '01'")), D(tuesday8));
    const QString rest = QStringLiteral("%GX040") + msg(QStringLiteral("dm_APS"), QStringLiteral("MSG_UrgentRest"))
                         + QStringLiteral("50%");
    // The text names the operation and the quantity left over, and it is logged exactly once.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {rest}).toInt(), 1);
}

// Group A has two operations and its second finds machine 1 busy beyond the 2-hour window. The run
// then goes on with group B, but does not take back what it has placed from group A.
TEST_F(ApsRunTest, AGroupTimingOutGivesWayToTheNextFromTheMomentReached)
{
    dm->GlobalParams().SetSys104018Value(2);
    Made(31);
    Route(31, 1, QStringLiteral("GX020"), 60, QStringLiteral("A"));
    Route(31, 2, QStringLiteral("GX010"), 60, QStringLiteral("A"));
    Route(31, 1, QStringLiteral("GX030"), 60, QStringLiteral("B"));
    Busy(1, tuesday8, At(Monday.addDays(1), 17));
    Req(1, 31, 1, tuesday8, At(Monday.addDays(3), 8));
    ASSERT_TRUE(RunNow().done);
    auto line = [&](const char* tech, const char* column) {
        // The state filter matters here: the line written by Busy() also has the code GX010 and
        // would otherwise be found too.
        return One(QStringLiteral("SELECT l.%1 FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                  "WHERE m.CUR_State = '01' AND l.TechCODE = ?")
                       .arg(QLatin1String(column)),
                   {QString::fromLatin1(tech)});
    };
    EXPECT_EQ(line("GX020", "equipID").toInt(), 2);   // placed before the time-out: stays
    EXPECT_EQ(line("GX010", "equipID").toInt(), 0);
    EXPECT_EQ(line("GX030", "equipID").toInt(), 3);
    // GX010 tried from 08:01 every 30 minutes up to two hours, then went without equipment.
    const double timedOut = db::ToDayNumber(line("GX010", "DATE_PLAN_START"));
    // Counting from 8:00, the tries at 08:01, 08:31 and so on pass two hours at 10:01, and one
    // more step would be 10:31. The bounds 10:00 and 10:36 admit both.
    EXPECT_GT(timedOut, D(tuesday8) + 2.0 / 24);
    EXPECT_LT(timedOut, D(tuesday8) + 2.6 / 24);
    // Group B does not start over at 8:00; it continues from the time at which group A gave up.
    EXPECT_GE(db::ToDayNumber(line("GX030", "DATE_PLAN_START")), timedOut);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")).toInt(), 4);   // 3 and the busy one
}

TEST_F(ApsRunTest, AnOutsourcedOperationTakesTheVendorAndItsHours)
{
    dm->GlobalParams().SetSys104015(true);
    Made(32);
    Route(32, 1, QStringLiteral("GX020"), 60);
    Route(32, 2, QStringLiteral("GX030"), 60);
    Req(1, 32, 1, tuesday8, At(Monday.addDays(5), 8));
    // The requisition's own line asks for the outsourcing. It belongs to requisition 1 through
    // MAIN_ID and to the second operation of the route through SN_NUM 2, so both numbers must
    // match Req() and Route().
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID, SN_NUM, ndSendOut, OutDOHours) "
                            "VALUES (1, 1, 2, 'Y', 48)"));
    ASSERT_TRUE(RunNow().done);
    db::Query q = c().query(QStringLiteral("SELECT equipID, Equip_CODE, OP_ID, DATE_PLAN_START, DATE_PLAN_END, "
                                           "TIME_NEED_IN_HOUR FROM WIP_LINES WHERE TechCODE = 'GX030'"));
    ASSERT_TRUE(q.next());
    // -9 stands for the vendor in both the equipment and the operator column; the equipment code
    // then holds the vendor code V01 from the route.
    EXPECT_EQ(q.integer(QStringLiteral("equipID")), -9);
    EXPECT_EQ(q.integer(QStringLiteral("OP_ID")), -9);
    EXPECT_EQ(q.text(QStringLiteral("Equip_CODE")), QStringLiteral("V01"));
    const double start = db::ToDayNumber(q.dateTime(QStringLiteral("DATE_PLAN_START")));
    // The 48 vendor hours run by the clock and not by the calendar: 48 / 24 = 2 days. The work
    // starts the moment the first operation ends, and the order's end moves out with it.
    EXPECT_NEAR(db::ToDayNumber(q.dateTime(QStringLiteral("DATE_PLAN_END"))) - start, 2, 1e-5);
    EXPECT_NEAR(start, Day(QStringLiteral("SELECT DATE_PLAN_END FROM WIP_LINES WHERE TechCODE = 'GX020'")), 1e-5);
    EXPECT_NEAR(Day(QStringLiteral("SELECT DATE_PLAN_END FROM WIP_Main WHERE CUR_State = '01'")), start + 2, 1e-5);
}

TEST_F(ApsRunTest, OrderLinesGetTheirSpanPromiseAndNeedDates)
{
    Made(40);
    Made(41, 1, QStringLiteral("PO"));
    Component(40, 41);
    Route(40, 1, QStringLiteral("GX010"), 60);
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State, INV_ITEM_ID, SOURCE_LINE_id) VALUES (900, '6', 40, 12)"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CURRENT_STATE) VALUES (1, '7'), (2, '4')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, REQUESTED_DATE_CUR) "
                            "VALUES (12, 1, 40, 3, ?), (15, 2, 40, 5, ?)"),
             {tuesday8, tuesday8});
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, Has_Change_Other) VALUES (7, 'N')"));
    c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate (ID, MAIN_ID, INV_ITEM_ID, POR, SOLine_IDStr) VALUES "
                            "(1, 7, 41, 5, '12,15'), (2, 7, 41, 5, '115'), (3, 7, 41, 0, '15')"));
    Req(1, 40, 5, tuesday8, At(Monday.addDays(3), 8), "N", 1, QStringLiteral("12,15"), 12);
    ASSERT_TRUE(RunNow().done);

    db::Query w = c().query(QStringLiteral("SELECT SOURCE_LINE_id, SOLine_IDStr, DATE_PLAN_START, DATE_PLAN_END "
                                           "FROM WIP_Main WHERE CUR_State = '01'"));
    ASSERT_TRUE(w.next());
    EXPECT_EQ(w.integer(QStringLiteral("SOURCE_LINE_id")), 15);
    EXPECT_EQ(w.text(QStringLiteral("SOLine_IDStr")), QStringLiteral("15"));
    const double start = db::ToDayNumber(w.dateTime(QStringLiteral("DATE_PLAN_START")));
    const double end = db::ToDayNumber(w.dateTime(QStringLiteral("DATE_PLAN_END")));

    db::Query l = c().query(QStringLiteral("SELECT ScheduleState, WipNewDoQty, DATE_PLAN_START, DATE_PLAN_END, PLAN_DATE "
                                           "FROM OM_So_Lines WHERE id = 15"));
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.text(QStringLiteral("ScheduleState")), QStringLiteral("SCHEDULED"));
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("WipNewDoQty")), 5);
    EXPECT_NEAR(db::ToDayNumber(l.dateTime(QStringLiteral("DATE_PLAN_START"))), start, 1e-5);
    EXPECT_NEAR(db::ToDayNumber(l.dateTime(QStringLiteral("DATE_PLAN_END"))), end, 1e-5);
    // The promise date is one day after the end of the work order.
    EXPECT_NEAR(db::ToDayNumber(l.dateTime(QStringLiteral("PLAN_DATE"))), end + 1, 1e-5);
    EXPECT_TRUE(One(QStringLiteral("SELECT PLAN_DATE FROM OM_So_Lines WHERE id = 12")).isNull());   // order not open

    // Only the row listing line 15 as an element, with a quantity, gets the need date.
    EXPECT_NEAR(Day(QStringLiteral("SELECT POR_RECEIVE_Time FROM MRP_ITEMS_Calculate WHERE ID = 1")), start, 1e-5);
    EXPECT_TRUE(One(QStringLiteral("SELECT POR_RECEIVE_Time FROM MRP_ITEMS_Calculate WHERE ID = 2")).isNull());
    EXPECT_TRUE(One(QStringLiteral("SELECT POR_RECEIVE_Time FROM MRP_ITEMS_Calculate WHERE ID = 3")).isNull());
}

TEST_F(ApsRunTest, PerOrderLineOneWorkOrderPerLineNeed)
{
    dm->GlobalParams().SetSys201040(true);
    Made(50);
    Route(50, 1, QStringLiteral("GX010"), 1);
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, Itemid, PlanQty) VALUES (21, 50, 30), (22, 50, 50)"));
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_LINE_id, INV_ITEM_ID) VALUES (21, 50), (22, 50)"));
    // Requisitions of the item, in their order; the release quantity the log names, if any.
    // Two requisitions share the line needs: each need is made once.
    struct Case { std::vector<double> quantities; const char* logged; };
    for (const Case& k : {Case{{100}, nullptr}, Case{{60}, "60"}, Case{{30, 50}, "30"}}) {
        const QString name = QString::number(k.quantities.front());
        // Requisition ids start at 1 again in each case and the log is counted per case, so both
        // tables are emptied first.
        c().exec(QStringLiteral("DELETE FROM MRP_WIP_Requisition_ALL"));
        c().exec(QStringLiteral("DELETE FROM LoginLogDetail"));
        // Each further requisition is needed one day later, which fixes the order in which the run
        // takes them.
        for (size_t i = 0; i < k.quantities.size(); ++i)
            Req(int(i) + 1, 50, k.quantities[i], tuesday8, At(Monday.addDays(3 + int(i)), 8));
        ASSERT_TRUE(RunNow().done);
        db::Query q = c().query(QStringLiteral("SELECT PLAN_POR, SOURCE_LINE_id, SOLine_IDStr FROM WIP_Main "
                                               "WHERE CUR_State = '01' ORDER BY id"));
        std::vector<std::pair<double, int>> made;
        while (q.next()) {
            made.emplace_back(q.number(QStringLiteral("PLAN_POR")), q.integer(QStringLiteral("SOURCE_LINE_id")));
            // Each order lists only its own line, not all the lines of the item.
            EXPECT_EQ(q.text(QStringLiteral("SOLine_IDStr")), QString::number(made.back().second));
        }
        // For 30 and 50 the log names the first requisition only. The needs are already made when
        // the second comes up, so it adds neither an order nor an entry.
        EXPECT_EQ(made, (std::vector<std::pair<double, int>>{{30, 21}, {50, 22}})) << name.toStdString();
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE '%WIP 分单%'")).toInt(),
                  k.logged ? 1 : 0)
            << name.toStdString();
        if (k.logged) {
            // arg() replaces only %1; the other percent signs stay as wildcards for LIKE.
            EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                          {QStringLiteral("%制造件 id50在进行 WIP 分单时汇总数量：%1少于单个需求数量！%")
                               .arg(QLatin1String(k.logged))}).toInt(),
                      1)
                << name.toStdString();
        }
    }
}

// Tests the move rule alone, in plain day numbers. A move with a start of 0 means the dependency
// is settled without giving a new start.
TEST(ApsRunRules, DependencyMoves)
{
    // a, b: the awaited requisitions' latest start and end; d the requested start; f the need.
    struct Case { const char* name; double a, b, d, f; bool moved; double start; };
    // Row three: the own span 9 - 5 = 4 is longer than theirs, 8 - 6 = 2, so the start is their
    // middle, 6 + 1, plus 0.01 day. Row five: the own span 1 is shorter than 6, so the start is
    // their end less half the own span, 12 - 0.5, plus 0.01. In the last row this gives 5 - 1.5 +
    // 0.01 = 3.51, which is before d = 5, so no start is given.
    const Case cases[] = {
        {"1: no span of theirs", 10, 10, 5, 8, false, 0},
        {"2: they start before and end in time", 4, 7, 5, 8, true, 0},
        {"3: own span longer, they start at or after", 6, 8, 5, 9, true, 6 + 1 + 0.01},
        {"3: own span longer, they start before", 4, 9, 5, 12, true, 0},
        {"3: own span shorter, moved after", 6, 12, 5, 6, true, 12 - 0.5 + 0.01},
        {"3: own span shorter, not after d", 1, 5, 5, 8, true, 0},
    };
    for (const Case& k : cases) {
        const DependMove m = DependRule(k.a, k.b, k.d, k.f);
        EXPECT_EQ(m.moved, k.moved) << k.name;
        EXPECT_NEAR(m.newStart, k.start, 1e-9) << k.name;
    }
}

TEST_F(ApsRunTest, AWaitingRequisitionMovesAfterTheOneItWaitsFor)
{
    Made(60);
    Made(61, 1);
    Route(60, 1, QStringLiteral("GX010"), 3600);
    Route(61, 1, QStringLiteral("GX020"), 60);
    // Being kitted puts this one first, so its end is known by the time the waiting requisition is
    // planned. Its 8 pieces of one hour end well after the start both ask for.
    Req(1, 60, 8, tuesday8, At(Monday.addDays(1), 9), "Y");    // awaited, scheduled first
    Req(2, 61, 1, tuesday8, At(Monday.addDays(1), 10), "N");   // waits for 1
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_Req_Depend (wipRID, subWipRID, HaveSet) VALUES (2, 1, 'N')"));
    ASSERT_TRUE(RunNow().done);
    const double end1 = Day(QStringLiteral("SELECT DATE_PLAN_END FROM WIP_Main WHERE WIP_ResID = 1"));
    // The run stores the awaited order's end in the dependency row and sets its mark.
    EXPECT_NEAR(Day(QStringLiteral("SELECT ActendDate FROM MRP_WIP_Req_Depend")), end1, 1e-5);
    EXPECT_EQ(One(QStringLiteral("SELECT HaveSet FROM MRP_WIP_Req_Depend")).toString(), QStringLiteral("Y"));
    // The new start is written back to the waiting requisition itself, and its work order then
    // follows from there.
    const double moved = Day(QStringLiteral("SELECT Periods_Time FROM MRP_WIP_Requisition_ALL WHERE ID = 2"));
    EXPECT_GT(moved, D(tuesday8));
    EXPECT_GE(Day(QStringLiteral("SELECT DATE_PLAN_START FROM WIP_Main WHERE WIP_ResID = 2")), moved);
}

// --- One transaction and the lock ------------------------------------------------------------

class ApsRunWrite : public ApsRunTest {
protected:
    // Adds one requisition that can be planned and one older proposal that a successful run has to
    // replace. Together they show both sides of the transaction: what a run deletes and what it
    // writes.
    void SetUp() override
    {
        ApsRunTest::SetUp();
        if (IsSkipped())
            return;
        Made(70);
        Route(70, 1, QStringLiteral("GX010"), 60);
        Req(1, 70, 2, tuesday8, At(Monday.addDays(3), 8));
        // An earlier proposal with its line and a tie.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State, WIP_ResID) VALUES (800, '01', 1)"));
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, equipID, TechCODE) VALUES (801, 800, 1, 'GX010')"));
        c().exec(QStringLiteral("INSERT INTO WIP_LINES_TIE_ADD (WIP_LINE_ID, TIE_ID, NEED_QUANTITY) VALUES (801, 1, 1)"));
    }
    // Nothing of the run is there: the earlier proposal stands and the requisition is unmarked.
    void ExpectUnchanged(int lock = 0)
    {
        // The lock argument is the state expected afterwards. It is 0 after a rollback and 1 where
        // the test set the lock beforehand, since a refused run must leave a lock it does not
        // hold.
        EXPECT_EQ(Ints(QStringLiteral("SELECT id FROM WIP_Main ORDER BY id")), (std::vector<int>{800}));
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_TIE_ADD")).toInt(), 1);
        EXPECT_EQ(One(QStringLiteral("SELECT UPDATE_TO_NEXT FROM MRP_WIP_Requisition_ALL")).toString(), QStringLiteral("N"));
        EXPECT_EQ(One(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 5101")).toInt(), lock);
    }
};

TEST_F(ApsRunWrite, AFailedWriteRollsEverythingBackAndFreesTheLock)
{
    // The hook gets the number of each write step and throws at the chosen one, so the run breaks
    // off at different depths. Each round needs the previous one fully rolled back, because all
    // start from the same rows.
    for (int failAt : {1, 2, 3, 5}) {
        ApsRun run(*dm, *aps);
        run.SetWriteHook([failAt](int step) {
            if (step == failAt)
                throw std::runtime_error("write failed");
        });
        EXPECT_THROW(run.Run(c(), {ApsKitScope::All, true, false}), std::runtime_error) << failAt;
        ExpectUnchanged();
    }
    // The same requisition now goes through, which shows that none of the failed runs left the
    // lock set or the data half written.
    ASSERT_TRUE(RunNow().done);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 800")).toInt(), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_TIE_ADD")).toInt(), 0);   // its tie went with it
}

TEST_F(ApsRunWrite, RefusalsChangeNothing)
{
    ApsRun run(*dm, *aps);
    ApsRunResult r = run.Run(c(), {ApsKitScope::All, false, false});
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, dm->GetMsg(QStringLiteral("dm_APS"), QStringLiteral("MSG60")));
    ExpectUnchanged();

    // Without any operations in the routes there is nothing to schedule, and the run is refused
    // with MSG61.
    c().exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics"));
    r = run.Run(c(), {ApsKitScope::All, true, false});
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, dm->GetMsg(QStringLiteral("dm_APS"), QStringLiteral("MSG61")));
    ExpectUnchanged();

    // A busy lock with 302015 off is not taken over unasked.
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = 5101"));
    // A busy lock is reported through its own flag, so that a caller can tell it from the other
    // refusals and ask the user.
    r = run.Run(c(), {ApsKitScope::All, true, false});
    EXPECT_TRUE(r.lockBusy);
    ExpectUnchanged(1);
}

TEST_F(ApsRunWrite, ABusyLockIsAskedAboutAndTakenOverOnlyOnYes)
{
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = 5101"));
    // Counted before the run to compare with the register after it.
    const int keys = One(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH")).toInt();
    QWidget host;
    ui::LongRun longRun(&host, c().params(), &op);
    ApsRun run(*dm, *aps);
    bool applied = false;
    op.answerConfirm(false);
    // On "no", Start() returns false and never calls the callback; the lock still belongs to the
    // other run.
    EXPECT_FALSE(run.Start(longRun, {ApsKitScope::All, true, false}, [&](ApsRunResult&) { applied = true; }));
    EXPECT_EQ(op.texts().size(), 2);   // MSG72, then the question MSG73
    ExpectUnchanged(1);

    op.answerConfirm(true);
    ApsRunResult result;
    // Start() only begins the work, so the result may be read after wait() alone. The callback
    // writes into local variables, which have to live until then.
    ASSERT_TRUE(run.Start(longRun, {ApsKitScope::All, true, false}, [&](ApsRunResult& r) {
        applied = true;
        result = r;
    }));
    ASSERT_TRUE(longRun.wait());
    ASSERT_EQ(longRun.lastOutcome(), ui::RunOutcome::Done) << longRun.lastError().toStdString();
    EXPECT_TRUE(applied);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.workOrders, 1);
    EXPECT_EQ(One(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 5101")).toInt(), 0);
    // Taking over the lock leaves exactly one entry in the log, so that it can be traced later.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                  {QString(QLatin1Char('%') + dm->GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG26")) + QLatin1Char('%'))})
                  .toInt(),
              1);
    EXPECT_GE(One(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH")).toInt(), keys);   // the key register stays
}

TEST_F(ApsRunWrite, ACancelledRunLeavesEverythingAsItWas)
{
    QWidget host;
    ui::LongRun longRun(&host, c().params(), &op);
    // A progress hook that returns true asks for cancellation, here at the first progress report.
    longRun.setProgressHook([](qint64, qint64) { return true; });
    ApsRun run(*dm, *aps);
    bool applied = false;
    // The run does start, so Start() returns true; the cancellation shows only in the outcome, and
    // the callback is not called.
    ASSERT_TRUE(run.Start(longRun, {ApsKitScope::All, true, false}, [&](ApsRunResult&) { applied = true; }));
    ASSERT_TRUE(longRun.wait());
    EXPECT_EQ(longRun.lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_FALSE(applied);
    ExpectUnchanged();
}

// --- The demo company's step -----------------------------------------------------------------

TEST_F(ApsRunTest, DemoStepSendsOneOperationOutKeepsAFlowItemOnItsLineAndRunsOnce)
{
    // This machine belongs to product line FL-01 and has no row in WIP_EQUIPMENT_Technics, unlike
    // those entered by Machine().
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, PRODUCT_LINE_CODE) "
                            "VALUES (9, 41, 'LX-01', '流水线车床', 'INUSE', 'B', 'FL-01')"));
    for (const char* code : {"GX010", "GX020", "GX030"})
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES (?, ?)"),
                 {QString::fromLatin1(code), QString::fromLatin1(code)});
    Made(80);
    Made(81);
    Route(80, 10, QStringLiteral("GX010"), 60);
    Route(80, 20, QStringLiteral("GX020"), 60);
    Route(81, 10, QStringLiteral("GX020"), 60);
    Route(81, 20, QStringLiteral("GX030"), 60);
    // AddDemoApsRun() gets only the connection and none of the fixture's objects, so this test
    // uses fixed dates and not tuesday8.
    const QDateTime start(QDate(2024, 5, 21), QTime(8, 0));
    Req(1, 80, 2, start, start.addDays(2));
    Req(2, 81, 2, start, start.addDays(2));
    // The sequence numbers 10 and 20 repeat those of the routes above, so each requisition line
    // meets its operation.
    c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID, SN_NUM, TechCODE) VALUES "
                            "(1, 1, 10, 'GX010'), (2, 1, 20, 'GX020'), (3, 2, 10, 'GX020'), (4, 2, 20, 'GX030')"));

    AddDemoApsRun(c());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State = '01'")).toInt(), 2);
    // The demo step itself sends the second operation of requisition 1 out; nothing in the rows
    // above asks for it.
    EXPECT_EQ(One(QStringLiteral("SELECT l.equipID FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                 "WHERE m.WIP_ResID = 1 AND l.TechCODE = 'GX020'")).toInt(),
              -9);
    EXPECT_EQ(One(QStringLiteral("SELECT ItemWipType FROM inv_items WHERE ID = 81")).toString(), QStringLiteral("F"));
    // DISTINCT over both operations leaves just machine 9, so the whole order stays on the line,
    // although machines 2 and 3 can do its operations.
    EXPECT_EQ(Ints(QStringLiteral("SELECT DISTINCT l.equipID FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                  "WHERE m.WIP_ResID = 2")),
              (std::vector<int>{9}));
    EXPECT_EQ(One(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 5101")).toInt(), 0);
    const int lines = One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")).toInt();
    // Calling the step again on data it has already prepared must add no further lines.
    AddDemoApsRun(c());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")).toInt(), lines);
}
