// The order-management plan's data on both databases: the add-on and plan-type rules, what a
// generation gathers and nets, the pending test made in the database, submission, cancellation
// and the purge of old plans.
#include "PlanFixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using namespace tarn;
using planning::TOmPlanData;

// The pure rules, called as static functions without a database. A plan type that cannot be read
// comes out differently in the two functions below, so they are not interchangeable.
TEST(OmPlanRules, SurplusPlanTypeAndForecastDays)
{
    // Surplus returns the extra quantity, not the new total: 10 open at 1.25 gives 12.5, so 2.5
    // extra, rounded to 2. A factor below 1 does not reduce the demand: 0.5 gives 0 and not -5. A
    // minimum below the computed extra changes nothing, as with 10 against 3.
    const struct { double factor, minAddOn, open, surplus; } surplus[] = {
        {1.25, 0, 10, 2},   // RoundTo(2.5) goes to the even neighbour
        {1.35, 0, 10, 4},   // 3.5 -> 4
        {1.25, 5, 10, 5},   // raised to the minimum add-on
        {1.0, 5, 10, 5},    // also with a factor of 1
        {0.5, 0, 10, 0},
        {2.0, 3, 10, 10},
    };
    for (const auto& k : surplus)
        EXPECT_EQ(TOmPlanData::Surplus(k.factor, k.minAddOn, k.open), k.surplus) << k.factor << " " << k.minAddOn;
    // Spaces around the number are ignored. Text that is no number, and a null string, count as
    // type 1, which the generation tests below rely on for "x".
    EXPECT_EQ(TOmPlanData::PlanTypeOf(QStringLiteral("0")), 0);
    EXPECT_EQ(TOmPlanData::PlanTypeOf(QStringLiteral(" 2 ")), 2);
    EXPECT_EQ(TOmPlanData::PlanTypeOf(QStringLiteral("x")), 1);
    EXPECT_EQ(TOmPlanData::PlanTypeOf(QString()), 1);
    // The normalised text falls back to "0" instead, both for a letter and for a number outside
    // the known types such as 3.
    EXPECT_EQ(TOmPlanData::NormalisedPlanType(QStringLiteral("x")), QStringLiteral("0"));
    EXPECT_EQ(TOmPlanData::NormalisedPlanType(QStringLiteral("3")), QStringLiteral("0"));
    EXPECT_EQ(TOmPlanData::NormalisedPlanType(QStringLiteral("2")), QStringLiteral("2"));
    // A setting of -8 is cut to -5, while 3 passes unchanged. The cut decides which overdue
    // forecasts are still planned.
    EXPECT_EQ(TOmPlanData::ForecastLapseDays(-8), -5);
    EXPECT_EQ(TOmPlanData::ForecastLapseDays(3), 3);
}

namespace {

// Seeds four items for the tests and offers one shared set of demand. Tests that need an empty
// plan or their own stock leave demand() out.
class OmPlanData : public test::PlanTest {
protected:
    // A skip raised in the base SetUp ends only that function, so it has to be tested here before
    // any row is written.
    void SetUp() override
    {
        PlanTest::SetUp();
        if (IsSkipped())
            return;
        // The last two arguments are the add-on factor and the minimum add-on. P1 gains by its
        // factor and P2 by its minimum, so an order of 10 becomes 12 for P1 and 15 for P2 when the
        // add-on applies.
        item(1, QStringLiteral("P1"), 1.25, 0);
        item(2, QStringLiteral("P2"), 1.0, 5);
        item(3, QStringLiteral("P3"));
        item(4, QStringLiteral("P4"));
    }
    // Sales lines, a forecast, an independent demand and a person request; each kind also
    // with a line the generation leaves out.
    void demand()
    {
        // The second argument is the order type, which comes back as the first part of a plan
        // line: 1 for sales, 10 for forecasts, 2 for independent demand.
        order(1, 1);
        line(101, 1, 1, 10);
        line(102, 1, 2, 10);
        order(2, 1, QStringLiteral("NEW"));                 // not approved
        line(201, 2, 3, 9);
        order(3, 10);                                        // forecasts
        // The fixture's day is 2024-05-20. With the lapse setting at -8, cut to -5, a forecast 3
        // days overdue is kept and one 6 days overdue is dropped; without the cut both would be
        // planned.
        line(301, 3, 3, 7, QStringLiteral("2024-05-17 00:00:00"));   // due 3 days ago
        line(302, 3, 3, 7, QStringLiteral("2024-05-14 00:00:00"));   // 6 days ago: lapsed
        order(4, 2, QString());                              // independent demand, no state
        line(401, 4, 3, 4, QStringLiteral("2024-06-01 00:00:00"));
        line(402, 4, 3, 4, QStringLiteral("2024-05-01 00:00:00"));   // past: not planned
        personRequest(5, 501, 3, 2);
        personRequest(6, 601, 3, 2, QStringLiteral("3"));   // not approved
    }
    // Gives both states joined by a slash, so a line never marked reads "/NEW". A missing line
    // gives an empty string and not an error.
    QString mark(int lineId)
    {
        return rows(QStringLiteral("SELECT OP_STATE, CUR_STATE FROM OM_So_Lines WHERE id = %1").arg(lineId)).value(0);
    }
};

TEST_F(OmPlanData, GenerationGathersEveryKindOfDemandInOneStep)
{
    TARN_REQUIRE_DB();
    demand();
    // With this setting and plan type 0 the add-on is expected in the quantities. The type 2 cases
    // further down, run without it, expect the plain 10 for the same sales lines.
    dm->GlobalParams().SetSys201075(true);
    dm->GlobalParams().SetSys201003(-8);
    dm->GlobalParams().SetOmPlanFlag(true);
    const auto made = plan->Generate(QStringLiteral("0"), true);
    ASSERT_GT(made.planId, 0);
    // Nine source lines are seeded and four drop out: 201 and 601 are not approved, 302 has lapsed
    // and 402 lies in the past.
    EXPECT_EQ(made.lines, 5);
    const QString person = msg("dmUpdata", "MSG061");
    EXPECT_EQ(planLines(made.planId),
              (QStringList{QStringLiteral("1/101/12"), QStringLiteral("1/102/15"), QStringLiteral("10/301/7"),
                           QStringLiteral("2/401/4"), person + QStringLiteral("/501/2")}));
    // The dash stands for NULL: the new plan is not yet submitted, and N says that no master
    // schedule has taken it.
    EXPECT_EQ(rows(QStringLiteral("SELECT Has_Change_Other, COALESCE(CAN_UPDATE_TO_MRP, '-'), CREATED_BY_NAME, CREATED_BY "
                                  "FROM OM_SCHEDULE_MAIN")),
              QStringList{QStringLiteral("N/-/zhang/7")});
    // Plan lines start ticked and without a changed quantity, so submitting without any edit
    // builds sub-items for the sales lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS WHERE opState = 'Y' AND CHANGE_QUANTITY = 0")), 5);
    // Order 4 was seeded without a state, so this text can come only from the generation.
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = 4")), QStringList{QStringLiteral("已安排")});
    EXPECT_EQ(pendingState(), 1);
    EXPECT_FALSE(dm->GlobalParams().GetOmPlanFlag());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + msg("frmOm_Plan", "MSG03"))}),
              1);
}

TEST_F(OmPlanData, PlanTypeAndBackQuantityChooseTheLines)
{
    TARN_REQUIRE_DB();
    demand();
    // All 10 are shipped, so nothing is open and the line can enter a plan only through the 3 that
    // came back.
    line(103, 1, 3, 10, QStringLiteral("2024-06-30 00:00:00"), {}, 10, 3); // shipped, 3 came back
    const struct { const char* type; bool back; QStringList sources; } cases[] = {
        {"1", false, {QStringLiteral("10/301/7"), QStringLiteral("2/401/4")}},   // forecasts only
        {"x", false, {QStringLiteral("10/301/7"), QStringLiteral("2/401/4")}},   // no number: as 1
        {"2", false, {QStringLiteral("1/101/10"), QStringLiteral("1/102/10"), QStringLiteral("2/401/4")}},
        {"2", true, {QStringLiteral("1/101/10"), QStringLiteral("1/102/10"), QStringLiteral("1/103/3"),
                     QStringLiteral("2/401/4")}},
    };
    dm->GlobalParams().SetSys201003(-4); // the forecast due 3 days ago is still planned
    for (const auto& k : cases) {
        dm->GlobalParams().SetSys201055(k.back);
        const auto made = plan->Generate(QString::fromLatin1(k.type), true);
        ASSERT_GT(made.planId, 0) << k.type;
        // The person request sorts last and is the same in every case, so it is cut off before the
        // comparison. The check on the plan key comes first, since a refused generation would have
        // no lines to cut.
        QStringList got = planLines(made.planId);
        got.removeLast(); // the person request
        EXPECT_EQ(got, k.sources) << k.type << " " << k.back;
        // Without this the plan of one case would still be pending and the next generation would
        // be refused with key 0.
        plan->Cancel();
    }
}

TEST_F(OmPlanData, ClassStockIsSharedAndClassOneOrEmptyIsNeverNetted)
{
    TARN_REQUIRE_DB();
    // Two lots of class 2 make one stock of 15 for P4. The 100 in class 1 and the 100 without a
    // class would cover their lines many times over, so any netting there would show at once.
    lot(1, 4, QStringLiteral("2"), 10);
    lot(2, 4, QStringLiteral("2"), 5);
    lot(3, 4, QStringLiteral("1"), 100);
    lot(4, 4, QString(), 100);
    lot(6, 4, QStringLiteral("2"), 50, "I", "NEW"); // a receipt not yet posted: no stock
    lot(7, 4, QStringLiteral("2"), 50, "O");        // a stock-out line's rest at its picking: no stock
    order(1, 1);
    line(101, 1, 4, 10, QStringLiteral("2024-06-30 00:00:00"), QStringLiteral("2")); // takes 10 of 15
    line(102, 1, 4, 10, QStringLiteral("2024-06-30 00:00:00"), QStringLiteral("2")); // the rest: 5
    line(103, 1, 4, 6, QStringLiteral("2024-06-30 00:00:00"), QString());            // as class 1
    line(104, 1, 4, 6, QStringLiteral("2024-06-30 00:00:00"), QStringLiteral("1"));
    order(2, 2);
    line(201, 2, 4, 3, QStringLiteral("2024-06-30 00:00:00"), QString());            // empty: not netted
    line(202, 2, 4, 2, QStringLiteral("2024-06-30 00:00:00"), QStringLiteral("2"));  // stock used up
    lot(5, 3, QStringLiteral("3"), 8);
    line(203, 2, 3, 5, QStringLiteral("2024-06-30 00:00:00"), QStringLiteral("3"));  // covered: no line
    const auto made = plan->Generate(QStringLiteral("2"), true);
    EXPECT_EQ(planLines(made.planId),
              (QStringList{QStringLiteral("1/101/0"), QStringLiteral("1/102/5"), QStringLiteral("1/103/6"),
                           QStringLiteral("1/104/6"), QStringLiteral("2/201/3"), QStringLiteral("2/202/2")}));
}

TEST_F(OmPlanData, PendingPlanIsTestedInTheDatabaseNotOnlyByTheSessionFlag)
{
    TARN_REQUIRE_DB();
    demand();
    const int first = plan->Generate(QStringLiteral("0"), true).planId;
    ASSERT_GT(first, 0);
    // Another client whose session flag still allows a generation.
    dm->GlobalParams().SetOmPlanFlag(true);
    // A refusal is told by plan key 0 and not by an exception. The flag was just set to true, so
    // the refusal must come from the row in the database.
    EXPECT_EQ(plan->Generate(QStringLiteral("0"), true).planId, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_MAIN")), 1);
    EXPECT_FALSE(plan->ReadPlanFlag());
    // A plan taken by a master schedule no longer blocks.
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_MAIN SET Has_Change_Other = 'Y'"));
    EXPECT_TRUE(plan->ReadPlanFlag());
    // The new key must be higher than the first, because the purge and the search for the newest
    // plan go by the size of the key.
    EXPECT_GT(plan->Generate(QStringLiteral("0"), true).planId, first);
}

TEST_F(OmPlanData, SubmissionMarksSalesLinesAndBuildsSubItemsOfTickedLinesOnce)
{
    TARN_REQUIRE_DB();
    demand();
    dm->GlobalParams().SetSys201003(-8);
    const int id = plan->Generate(QStringLiteral("0"), true).planId;
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_ITEMS SET opState = 'N' WHERE SOURCE_line_ID = 102"));
    EXPECT_EQ(plan->Submit(id), TOmPlanData::Submitted::Done);
    for (int lineId : {101, 102, 301, 401})
        EXPECT_EQ(mark(lineId), QStringLiteral("OM_PLAN/PLAN")) << lineId;
    EXPECT_EQ(mark(201), QStringLiteral("/NEW"));
    // Sub-items do follow the tick, so 102 is missing. The person request is no order line and
    // gives none either.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT soLid FROM OM_So_Lines_SubItemAll ORDER BY soLid")),
              (QStringList{QStringLiteral("101"), QStringLiteral("301"), QStringLiteral("401")}));
    // Submission sets the second column only. The first stays N until a master schedule takes the
    // plan, so the plan still blocks a new generation.
    EXPECT_EQ(rows(QStringLiteral("SELECT Has_Change_Other, CAN_UPDATE_TO_MRP FROM OM_SCHEDULE_MAIN")),
              QStringList{QStringLiteral("N/Y")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + msg("dmUpdata", "MSG046"))}),
              1);
    // Submitted meanwhile by another client: not submitted again.
    EXPECT_EQ(plan->Submit(id), TOmPlanData::Submitted::NotPending);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + msg("dmUpdata", "MSG046"))}),
              1);
}

TEST_F(OmPlanData, EmptyPlanIsNotSubmittedAndCancellationClearsThePendingState)
{
    TARN_REQUIRE_DB();
    // No demand is seeded, yet a plan header is made and counts as pending. Refusing the empty
    // plan is left to Submit, which must then change nothing.
    const int id = plan->Generate(QStringLiteral("0"), true).planId;
    ASSERT_GT(id, 0);
    EXPECT_EQ(plan->Submit(id), TOmPlanData::Submitted::Empty);
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(CAN_UPDATE_TO_MRP, '-') FROM OM_SCHEDULE_MAIN")), QStringList{QStringLiteral("-")});
    EXPECT_EQ(pendingState(), 1);
    // A plan already taken by a master schedule, put beside the pending one to show that
    // cancellation removes only the pending plan.
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id, Has_Change_Other) VALUES (?, 'Y')"), {id - 1});
    plan->Cancel();
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM OM_SCHEDULE_MAIN")), QStringList{QString::number(id - 1)});
    EXPECT_EQ(pendingState(), 0);
    EXPECT_TRUE(dm->GlobalParams().GetOmPlanFlag());
}

TEST_F(OmPlanData, AFailedGenerationLeavesNothing)
{
    TARN_REQUIRE_DB();
    demand();
    // Dropping a table the person requests are read from makes the generation throw partway. The
    // header, the lines and the state of order 4 must then all be undone together, and the session
    // flag must still allow a new try.
    c().exec(QStringLiteral("DROP TABLE person_item_transactions_detail"));
    dm->GlobalParams().SetOmPlanFlag(true);
    EXPECT_THROW(plan->Generate(QStringLiteral("0"), true), db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_MAIN")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(CURRENT_STATE, '-') FROM OM_So_Headers WHERE ID = 4")), QStringList{QStringLiteral("-")});
    EXPECT_EQ(pendingState(), 0);
    EXPECT_TRUE(dm->GlobalParams().GetOmPlanFlag());
}

TEST_F(OmPlanData, PurgeKeepsTheCurrentPlanAndTheFourKeysBeforeIt)
{
    TARN_REQUIRE_DB();
    for (int id = 1; id <= 10; ++id) {
        c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id, Has_Change_Other) VALUES (?, 'Y')"), {id});
        c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID) VALUES (?, ?)"), {100 + id, id});
    }
    // Key 77 is above the current plan's 10, so a purge that only compared keys would keep this
    // line. It has to go because its header does not exist.
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID) VALUES (999, 77)")); // no plan
    plan->PurgeOld(10);
    // The limit is counted in keys: 10 - 4 = 6, so plans 6 to 10 stay, with one line each.
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM OM_SCHEDULE_MAIN ORDER BY id")),
              (QStringList{QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS")), 5);
    EXPECT_EQ(plan->NewestPlanId(), 10);
}

} // namespace
