// The demo company's calendars and operators as `tarn_admin create-demo` adds them, on both
// databases: the one standard calendar with its two shifts a weekday, the holiday and the
// Saturday of overtime, ten operators; the calendar window's data reads them.
#include "BaseCodesFixture.h"
#include "DemoCalendars.h"
#include "basedata/equipment/TDeptCalendarData.h"

using namespace tarn;

namespace {

class DemoCalendars : public test::BaseCodesTest {};

TEST_F(DemoCalendars, StandardCalendarExceptionsAndTenOperators)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (2, 1, '101', '生产部'), (8, 2, '10101', '机加车间'), "
                            "(9, 2, '10102', '装配车间')"));
    for (int i = 10; i <= 29; ++i)
        c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, SubGroup) VALUES (?, ?, ?, 'A班')"),
                 {i, QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i)});
    for (int m = 1; m <= 8; ++m)
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME) VALUES (?, ?, ?, ?)"),
                 {m, m <= 5 ? 8 : 9, QStringLiteral("M%1").arg(m), QStringLiteral("设备%1").arg(m)});
    AddDemoCalendars(c());
    AddDemoCalendars(c()); // only once

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR WHERE IS_CRP_STD = 'Y'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_DETAIL")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE EXCEPTION_TYPE = '+'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE EXCEPTION_TYPE = '-'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE EquipID IS NOT NULL AND Equipcode IS NOT NULL")), 8);

    // Saved again by the window, the calendar keeps its day hours: both shifts of Monday.
    basedata::TDeptCalendarData data(*dm);
    data.Open();
    data.tvDeptChange(2);
    ASSERT_EQ(data.Calendars().rowCount(), 1);
    EXPECT_EQ(data.Shifts().rowCount(), 10);
    data.Calendars().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("两班制"));
    ASSERT_TRUE(data.PostCalendar(0));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT dayWorkHours FROM WIP_CALENDAR")).toDouble(), 8.5);
    EXPECT_GE(dm->GetNextID(QStringLiteral("WIP_EQUIPMENT_OPERATOR"), QStringLiteral("id")), 11);
}

} // namespace
