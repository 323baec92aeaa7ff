// The master schedule's data on both databases: the working-day rule and the economic lots,
// a creation from the submitted plan (lines copied, moved, lot-sized, the plan taken), its
// refusals, release, cancellation and the purge of old schedules.
#include "MpsFixture.h"
#include "planning/demand/TMpsPlanData.h"

using namespace tarn;
using planning::TMpsPlanData;

// ScheduleDay is static and gets its clock as an argument, so the table is independent of the day
// the tests run. A working day of today or earlier gives now plus the push (4 + 5 = the 9th, 4 + 8
// = the 12th). One or two days ahead gives now plus three, whatever the push. The later days
// listed come back unchanged. The 7th is a Saturday, so the result need not be a weekday.
TEST(MpsRules, ScheduleDayFromTheWorkingDay)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0)); // a Wednesday
    const struct { QDate working; int push; QDate day; } cases[] = {
        {QDate(2026, 3, 4), 5, QDate(2026, 3, 9)},   // today: pushed by 302020
        {QDate(2026, 2, 27), 5, QDate(2026, 3, 9)},  // past
        {QDate(2026, 3, 4), 8, QDate(2026, 3, 12)},
        {QDate(2026, 3, 5), 5, QDate(2026, 3, 7)},   // tomorrow: three days ahead
        {QDate(2026, 3, 6), 5, QDate(2026, 3, 7)},   // the day after
        {QDate(2026, 3, 9), 5, QDate(2026, 3, 9)},   // far enough
        {QDate(2026, 3, 13), 5, QDate(2026, 3, 13)}, // a Friday some days ahead
    };
    for (const auto& k : cases)
        EXPECT_EQ(TMpsPlanData::ScheduleDay(k.working, now, k.push), k.day) << k.working.toString(Qt::ISODate).toStdString();
}

// LotSize carries a running balance from line to line. With a lot of 100 and no stock, 30 is
// raised to 100 and leaves 70, which covers 50 and leaves 20. 40 no longer fits, so a new lot of
// 100 is made, and 120, above the lot, stays 120.
TEST(MpsRules, EconomicLots)
{
    // Lines covered by opening stock keep their own quantity, while lines covered by an earlier
    // lot drop to 0. With 60 on hand the first 30 therefore stays 30, 50 opens a lot of 100, and
    // 40 is covered by what that lot leaves.
    const struct { double lot, safety, onHand; std::vector<double> q, plan; } cases[] = {
        {100, 0, 0, {30, 50, 40, 120}, {100, 0, 100, 120}},
        {100, 0, 60, {30, 50, 40, 120}, {30, 100, 0, 120}},
        {100, 0, 0, {150, 30, 60}, {150, 100, 0}},     // a large line first is made as it is
        {100, 0, 200, {30, 40}, {30, 40}},            // the stock covers everything
        {100, 10, 45, {30, 20}, {30, 100}},           // safety stock kept: 45 - 30 > 10, then 15 - 20 < 10
        {50, 0, 0, {}, {}},
    };
    for (const auto& k : cases) {
        // The plan starts as a copy of the quantities because LotSize changes it in place. Lines
        // it leaves alone must already hold their own value.
        std::vector<double> plan = k.q;
        TMpsPlanData::LotSize(k.q, plan, k.lot, k.safety, k.onHand);
        EXPECT_EQ(plan, k.plan) << k.lot << " " << k.safety << " " << k.onHand;
    }
}

namespace {

// Each test starts from one submitted plan whose lines cover lot sizing (P1, lot 100), day moves
// (P2, no lot) and lines that must not be copied.
class MpsPlanData : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it uses dm.
        if (IsSkipped())
            return;
        data = std::make_unique<TMpsPlanData>(*dm);
        item(1, QStringLiteral("P1"), 100);
        item(2, QStringLiteral("P2"));
        plan(1);
        planLine(11, 1, 1, 30, QDate(2026, 3, 16));
        planLine(12, 1, 1, 50, QDate(2026, 3, 17));
        planLine(13, 1, 1, 40, QDate(2026, 3, 18));
        planLine(14, 1, 1, 120, QDate(2026, 3, 19));
        planLine(21, 1, 2, 30, QDate(2026, 3, 4));   // today
        planLine(22, 1, 2, 7, QDate(2026, 3, 5));    // tomorrow
        planLine(23, 1, 2, 8, QDate(2026, 3, 15));   // a Sunday: back to Friday the 13th
        planLine(24, 1, 2, 9, QDate(2026, 3, 20), 0, QStringLiteral("N")); // unticked
        planLine(25, 1, 2, 5, QDate(2026, 3, 20), -5); // nothing left
        sysFloat(201001, 2);
    }
    // Renders each schedule line as id:quantity@month-day, then the date change and the quantity
    // change. No separator precedes the date change, so "03-16-2/0" means March 16, date change
    // -2, quantity change 0. Ordering by ID keeps the list comparable on both databases.
    QStringList lines(int scheduleId)
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT ID, PLAN_QUANTITY, SCHEDULE_DATE, DATE_CHANGE_QUANTITY, CHANGE_QUANTITY "
                                               "FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ? ORDER BY ID"),
                                {scheduleId});
        while (q.next())
            out << QStringLiteral("%1:%2@%3%4/%5").arg(q.value(0).toInt()).arg(q.value(1).toDouble())
                       .arg(db::ToDateTime(q.value(2)).date().toString(QStringLiteral("MM-dd")))
                       .arg(q.value(3).toInt()).arg(q.value(4).toDouble());
        return out;
    }
    std::unique_ptr<TMpsPlanData> data;
};

TEST_F(MpsPlanData, CreationCopiesMovesAndLotSizesInOneStep)
{
    TARN_REQUIRE_DB();
    const auto made = data->Create();
    ASSERT_EQ(made.state, TMpsPlanData::Created::Done) << made.message.toStdString();
    EXPECT_EQ(made.lines, 7);
    EXPECT_EQ(lines(made.scheduleId),
              QStringList({"11:100@03-16-2/0", "12:0@03-17-2/0", "13:100@03-18-2/0", "14:120@03-19-2/0", "21:30@03-09-2/0",
                           "22:7@03-07-2/0", "23:8@03-13-2/0"}));
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM OM_SCHEDULE_MAIN WHERE id = 1")), "Y");
    // COALESCE is needed because joining a NULL with || makes the whole text NULL. The "-" shows
    // that the release flag is still unset.
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other || '/' || COALESCE(CAN_UPDATE_TO_MRP, '-') || '/' || "
                                  "CREATED_BY_NAME FROM MPS_MAIN_PLAN WHERE ID = ?"),
                   {made.scheduleId}),
              "N/-/zhang");
    // count() returns the scalar as an integer, so this compares the source plan's id, not a
    // number of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT SOURCE_ID FROM MPS_MAIN_PLAN WHERE ID = ?"), {made.scheduleId}), 1);
    // A second creation while the schedule is not taken.
    const auto again = data->Create();
    EXPECT_EQ(again.state, TMpsPlanData::Created::Pending);
    EXPECT_EQ(again.message, msg("frmMps_plan", "MSG01"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN")), 1);
}

TEST_F(MpsPlanData, StockCoversTheFirstLinesBeforeTheLots)
{
    TARN_REQUIRE_DB();
    // P1's stock is spread over two locations and must be summed, 40 + 20 = 60, to reach the
    // second EconomicLots case. With either location alone the second line would not come out the
    // same way.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES "
                            "(1, 'L1', 1, 40), (2, 'L2', 1, 20), (3, 'L3', 2, 500)"));
    const auto made = data->Create();
    ASSERT_EQ(made.state, TMpsPlanData::Created::Done);
    EXPECT_EQ(lines(made.scheduleId).mid(0, 4),
              QStringList({"11:30@03-16-2/0", "12:100@03-17-2/0", "13:0@03-18-2/0", "14:120@03-19-2/0"}));
}

TEST_F(MpsPlanData, RefusedWithoutPlanOrWorkingDayAndNothingWritten)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET MONWORK = 'N', TUEWORK = 'N', WEDWORK = 'N', THURWORK = 'N', FRIWORK = 'N'"));
    auto made = data->Create();
    EXPECT_EQ(made.state, TMpsPlanData::Created::NoWorkDay);
    EXPECT_FALSE(made.message.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN")), 0);
    // The plan must stay untaken after a refusal, or a later creation would find nothing to work
    // on.
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM OM_SCHEDULE_MAIN WHERE id = 1")), "N");

    // One working weekday is enough to lift the first refusal, so the next one can only come from
    // the plan being taken.
    c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET MONWORK = 'Y'"));
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_MAIN SET Has_Change_Other = 'Y'")); // taken by another client
    made = data->Create();
    EXPECT_EQ(made.state, TMpsPlanData::Created::NoPlan);
    EXPECT_EQ(made.message, msg("frmMps_plan", "MSG02"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN")), 0);
}

TEST_F(MpsPlanData, ReleaseOnceAndCancellationReopensTheNewestPlan)
{
    TARN_REQUIRE_DB();
    const auto made = data->Create();
    ASSERT_EQ(made.state, TMpsPlanData::Created::Done);
    EXPECT_EQ(data->Release(), TMpsPlanData::Released::Done);
    EXPECT_EQ(text(QStringLiteral("SELECT CAN_UPDATE_TO_MRP FROM MPS_MAIN_PLAN WHERE ID = ?"), {made.scheduleId}), "Y");
    EXPECT_EQ(data->Release(), TMpsPlanData::Released::AlreadyReleased);
    // The refused second release adds no log entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 2); // created, released

    // Cancellation still succeeds after release. It removes the schedule with its lines and sets
    // the plan's taken flag back to N, which is what lets the last creation succeed.
    EXPECT_EQ(data->Cancel(), TMpsPlanData::Cancelled::Done);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN_ITEMS")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM OM_SCHEDULE_MAIN WHERE id = 1")), "N");
    EXPECT_EQ(data->Cancel(), TMpsPlanData::Cancelled::Nothing);
    // The plan can be taken anew.
    EXPECT_EQ(data->Create().state, TMpsPlanData::Created::Done);
}

TEST_F(MpsPlanData, PurgeKeepsTheNewestAndTheFourKeysBefore)
{
    TARN_REQUIRE_DB();
    for (int id = 1; id <= 8; ++id) {
        schedule(id, QStringLiteral("Y"), QStringLiteral("Y"));
        // Every schedule reuses line id 1, so lines are told apart only by id and schedule
        // together.
        scheduleLine(1, id, 1, 10, QDate(2026, 3, 20));
    }
    scheduleLine(2, 99, 1, 10, QDate(2026, 3, 20)); // without schedule
    data->Purge(8);
    // 8 - 4 = 4, so schedules 4 to 8 remain, five in all, with one line each. The line of schedule
    // 99 goes too, otherwise the line count would be 6.
    EXPECT_EQ(count(QStringLiteral("SELECT MIN(ID) FROM MPS_MAIN_PLAN")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN_ITEMS")), 5);
    data->Purge(3); // fewer than six: only lines without schedule go
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN")), 5);
}

} // namespace
