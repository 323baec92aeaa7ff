// The days the order-management plan takes from the demand, on both databases: each kind of
// demand line is planned on the day it names, a forecast past its lapse is left out, and nothing
// is said. On SQLite after the upgrade, a day an older version kept as a text that names none
// ("12/20") is never turned into no day, a day of the program's own or a dropped line: the plan
// line keeps the text, the generation names the line, and the master schedule keeps it where it
// is with its own word.
#include "PlanFixture.h"
#include "planning/demand/TMpsPlanData.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Schema.h"

using namespace tarn;

namespace {

class UndatedPlanDays : public test::PlanTest {
protected:
    static bool lite() { return test::CurrentKind() == db::Kind::SQLite; }
    // Items P1 to P4; order SO-1, forecast SO-2, independent demand SO-3.
    void documents()
    {
        for (int i = 1; i <= 4; ++i)
            item(i, QStringLiteral("P%1").arg(i));
        order(1, 1);
        order(2, 10);
        order(3, 2, QString());
    }
    void promise(int lineId, const QDateTime& day)
    {
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET PROMISE_DATE = ? WHERE id = ?"), {day, lineId});
    }
    // The plan line of a source line: its asked and scheduled day as stored ("" for NULL).
    QString planDays(int planId, int sourceLine)
    {
        db::Query q = c().query(QStringLiteral("SELECT ASKED_DATE, SCHEDULE_DATE FROM OM_SCHEDULE_ITEMS "
                                               "WHERE MAIN_ID = ? AND SOURCE_line_ID = ?"),
                                {planId, sourceLine});
        if (!q.next())
            return QStringLiteral("(none)");
        const auto shown = [](const QVariant& v) {
            const db::StoredDay d = db::ReadStoredDay(v);
            return d.day.isValid() ? d.day.toString(QStringLiteral("yyyy-MM-dd")) : d.unread;
        };
        return shown(q.value(0)) + QLatin1Char('|') + shown(q.value(1));
    }
    // Generates, submits and makes the master schedule of the plan.
    planning::TMpsPlanData::Creation scheduleOf(const planning::TOmPlanData::Generated& made)
    {
        EXPECT_EQ(plan->Submit(c(), made.planId), planning::TOmPlanData::Submitted::Done);
        return planning::TMpsPlanData(*dm).Create(c());
    }
    // Reapplies the sales step that gives the order lines' days their stored form.
    db::SchemaInstaller upgradeOrderLineDays()
    {
        int found = 0;
        for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
            if (s.resource.endsWith(QStringLiteral("021_order_line_typed_dates.dates.sql"))) {
                c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {s.module, s.number});
                ++found;
            }
        EXPECT_EQ(found, 1);
        db::SchemaInstaller installer(c());
        EXPECT_EQ(installer.upgrade(), 1);
        return installer;
    }
};

// Session 2024-05-20 09:00; forecasts lapse at their due day (201003 = 0).
TEST_F(UndatedPlanDays, EveryKindOfDemandIsPlannedOnItsDay)
{
    TARN_REQUIRE_DB();
    documents();
    line(11, 1, 1, 5, QStringLiteral("2024-06-30 00:00:00"));
    line(12, 1, 2, 5, QStringLiteral("2024-06-28 00:00:00"));
    promise(12, QDate(2024, 6, 25).startOfDay());
    line(21, 2, 3, 5, QStringLiteral("2024-06-20 00:00:00"));
    line(22, 2, 3, 5, QStringLiteral("2024-05-20 00:00:00")); // lapsed
    line(31, 3, 4, 5, QStringLiteral("2024-07-01 00:00:00"));
    line(32, 3, 4, 5, QStringLiteral("2024-05-19 00:00:00")); // past
    dm->GlobalParams().SetSys201003(0);

    const auto made = plan->Generate(c(), QStringLiteral("0"), true);
    ASSERT_GT(made.planId, 0);
    EXPECT_TRUE(made.undated.isEmpty()) << made.undated.join(QLatin1Char('|')).toStdString();
    const struct {
        int line;
        const char* days; // asked|scheduled
    } cases[] = {
        {11, "2024-06-30|2024-06-30"}, {12, "2024-06-28|2024-06-25"}, {21, "2024-06-20|2024-06-20"},
        {22, "(none)"},                {31, "2024-07-01|2024-07-01"}, {32, "(none)"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(planDays(made.planId, k.line), QString::fromLatin1(k.days)) << k.line;
    const auto schedule = scheduleOf(made);
    ASSERT_EQ(schedule.state, planning::TMpsPlanData::Created::Done) << schedule.message.toStdString();
    EXPECT_TRUE(schedule.message.isEmpty()) << schedule.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ? AND SCHEDULE_DATE IS NULL"),
                    {schedule.scheduleId}),
              0);
}

// SQLite after the upgrade: an order line, a forecast and an independent demand whose 要求日期
// names no day are planned with the text, named by the generation, and kept where they are by
// the master schedule, which names them too; a typed day the upgrade read is planned on it.
TEST_F(UndatedPlanDays, ADayThatNamesNoDayIsPlannedAsItStandsAndSaid)
{
    TARN_REQUIRE_DB();
    if (!lite())
        GTEST_SKIP() << "PostgreSQL types the column and never kept a text";
    documents();
    line(11, 1, 1, 5, QStringLiteral("12/20"));
    line(12, 1, 2, 5, QStringLiteral("2024/6/28"));
    line(13, 1, 2, 5, QStringLiteral("12/20"));
    promise(13, QDate(2024, 6, 25).startOfDay());
    line(21, 2, 3, 5, QStringLiteral("下月"));
    line(31, 3, 4, 5, QStringLiteral("ASAP"));
    const db::SchemaInstaller installer = upgradeOrderLineDays();
    ASSERT_EQ(installer.keptDayTexts().size(), 1);
    const db::KeptDayTexts& kept = installer.keptDayTexts().front();
    EXPECT_EQ(kept.table + QLatin1Char('.') + kept.column, QStringLiteral("OM_So_Lines.REQUESTED_DATE_CUR"));
    EXPECT_EQ(kept.noDay, 4);
    EXPECT_EQ(kept.examples, (QStringList{QStringLiteral("\"12/20\""), QStringLiteral("\"12/20\""),
                                          QStringLiteral("\"下月\""), QStringLiteral("\"ASAP\"")}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT REQUESTED_DATE_CUR FROM OM_So_Lines WHERE id = 12")).toString(),
              QStringLiteral("2024-06-28 00:00:00"));

    const auto made = plan->Generate(c(), QStringLiteral("0"), true);
    ASSERT_GT(made.planId, 0);
    EXPECT_EQ(made.undated, (QStringList{QStringLiteral("SO-1 P1 \"12/20\""), QStringLiteral("SO-1 P2 \"12/20\""),
                                         QStringLiteral("SO-2 P3 \"下月\""), QStringLiteral("SO-3 P4 \"ASAP\"")}));
    const struct {
        int line;
        const char* days;
    } cases[] = {
        {11, "12/20|12/20"}, {12, "2024-06-28|2024-06-28"}, {13, "12/20|2024-06-25"}, {21, "下月|下月"}, {31, "ASAP|ASAP"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(planDays(made.planId, k.line), QString::fromUtf8(k.days)) << k.line;
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = 3")).toString(),
              QStringLiteral("已安排"));

    const auto schedule = scheduleOf(made);
    ASSERT_EQ(schedule.state, planning::TMpsPlanData::Created::Done) << schedule.message.toStdString();
    EXPECT_EQ(schedule.message, msg("frmMps_plan", "MSG_UndatedLines")
                                    .arg(QStringLiteral("P1 \"12/20\"，P3 \"下月\"，P4 \"ASAP\"")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ? AND SCHEDULE_DATE IN "
                                   "('12/20', '下月', 'ASAP')"),
                    {schedule.scheduleId}),
              3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN_ITEMS WHERE MAIN_ID = ? AND SCHEDULE_DATE IS NULL"),
                    {schedule.scheduleId}),
              0);
}

} // namespace
