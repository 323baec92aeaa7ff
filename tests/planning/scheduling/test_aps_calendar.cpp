// The calendar walk and the cut of a '-' window, as tables of cases on calendars made in memory.
#include "planning/scheduling/ApsCalendar.h"
#include <gtest/gtest.h>

using namespace tarn::planning;

namespace {

// Checks two pure calculations without a database: cutting a '-' window out of a working span, and
// walking a number of working hours forward through a calendar. Shifts and windows are held as
// minutes since midnight, which is why `H` is 60. Most walk cases start from the calendar of
// `Weekdays` and change one thing, so a failure points at a single rule. A walk either succeeds
// with a start and an end or fails with a reason, and each case checks only the side that applies.
constexpr int H = 60;
const QDate Monday(2026, 12, 14);

// Adding seconds to midnight lets an hour of 24 roll over to the next day, where a QTime of 24:00
// would be invalid.
QDateTime At(const QDate& d, int hour, int minute = 0) { return QDateTime(d, QTime(0, 0)).addSecs((hour * 60 + minute) * 60); }

// Monday to Friday working, 08:00-12:00 and 13:00-17:00.
ApsCalendar Weekdays()
{
    ApsCalendar c;
    c.id = 1;
    // The flags count from index 0 for Monday, while a shift's weekday counts from 1; the two must
    // not be mixed up.
    c.working = {true, true, true, true, true, false, false};
    for (int wd = 1; wd <= 5; ++wd) {
        c.shifts.push_back({wd, 8 * H, 12 * H});
        c.shifts.push_back({wd, 13 * H, 17 * H});
    }
    return c;
}

// `start` and `end` are compared only when `ok` is true, `error` only when it is false.
struct WalkCase {
    const char* name;
    ApsCalendar cal;
    double hours;
    QDateTime from;
    bool ok;
    QDateTime start;
    QDateTime end;
    ApsWalkError error = ApsWalkError::None;
};

} // namespace

TEST(ApsCutWindow, SixCases)
{
    const ApsSpan s{8 * H, 12 * H, 4};
    struct Case { double xb, xe, begin, end, hours; } cases[] = {
        {5 * H, 7 * H, 8 * H, 12 * H, 4},          // before the span
        {7 * H, 9 * H, 9 * H, 12 * H, 3},          // over its start
        {7 * H, 13 * H, 13 * H, 13 * H, 0},        // over the whole span
        {9 * H, 10 * H, 8 * H, 12 * H, 3},         // inside: ends kept, hours less
        {10 * H, 13 * H, 8 * H, 10 * H, 2},        // over its end
        {12 * H, 13 * H, 8 * H, 12 * H, 4},        // after it
    };
    for (const Case& c : cases) {
        const ApsSpan r = CutWindow(s, c.xb, c.xe);
        EXPECT_DOUBLE_EQ(r.begin, c.begin) << c.xb << "-" << c.xe;
        EXPECT_DOUBLE_EQ(r.end, c.end) << c.xb << "-" << c.xe;
        EXPECT_DOUBLE_EQ(r.hours, c.hours) << c.xb << "-" << c.xe;
    }
}

TEST(ApsWalk, Cases)
{
    const QDate tuesday = Monday.addDays(1), friday = Monday.addDays(4), saturday = Monday.addDays(5);
    ApsCalendar plusSaturday = Weekdays();
    plusSaturday.shifts.push_back({6, 8 * H, 12 * H});
    // Saturday is flagged off, so only this '+' entry opens it. Its own 09:00-11:00 is not what
    // gets worked: the case expects a start at 08:00, from the Saturday shift.
    plusSaturday.plus.push_back({saturday, 9 * H, 11 * H});
    ApsCalendar minusInside = Weekdays();
    minusInside.minus.push_back({Monday, 9 * H, 10 * H});
    ApsCalendar minusLater = Weekdays();
    minusLater.minus.push_back({tuesday, 8 * H, 9 * H});
    ApsCalendar noWorkday = Weekdays();
    noWorkday.working = {};
    ApsCalendar zeroShifts;
    zeroShifts.id = 1;
    zeroShifts.working = {true, true, true, true, true, true, true};
    for (int wd = 1; wd <= 7; ++wd)
        zeroShifts.shifts.push_back({wd, 8 * H, 8 * H});
    // Monday offers a single hour, so asking for 2 uses it up and finds no further day.
    ApsCalendar plusOnly;   // no working weekday; one '+' day, then nothing more
    plusOnly.id = 1;
    plusOnly.shifts.push_back({1, 8 * H, 9 * H});
    plusOnly.plus.push_back({Monday, 8 * H, 9 * H});
    ApsCalendar lateShift = Weekdays();
    // Shifts up to 24:00 on Monday and Tuesday only: 5 hours from Monday 20:00 take 4 that night
    // and the last one on Tuesday until 21:00.
    lateShift.shifts = {{1, 20 * H, 24 * H}, {2, 20 * H, 24 * H}};
    ApsCalendar shiftlessTuesday = Weekdays();
    std::erase_if(shiftlessTuesday.shifts, [](const ApsShift& s) { return s.weekday == 2; });

    const WalkCase cases[] = {
        {"1.5 h from the shift's start", Weekdays(), 1.5, At(Monday, 8), true, At(Monday, 8), At(Monday, 9, 30)},
        {"15 minutes early", Weekdays(), 1, At(Monday, 7, 45), true, At(Monday, 8), At(Monday, 9)},
        {"inside a shift", Weekdays(), 1, At(Monday, 10, 15), true, At(Monday, 10, 15), At(Monday, 11, 15)},
        {"in the break", Weekdays(), 1, At(Monday, 12, 30), true, At(Monday, 13), At(Monday, 14)},
        {"after the last shift", Weekdays(), 1, At(Monday, 17, 30), false, {}, {}, ApsWalkError::NoHours},
        {"ends with the shift", Weekdays(), 4, At(Monday, 8), true, At(Monday, 8), At(Monday, 12)},
        {"ends with the day", Weekdays(), 8, At(Monday, 8), true, At(Monday, 8), At(Monday, 17)},
        {"next day", Weekdays(), 10, At(Monday, 8), true, At(Monday, 8), At(tuesday, 10)},
        {"over the weekend", Weekdays(), 3, At(friday, 16), true, At(friday, 16), At(Monday.addDays(7), 10)},
        {"from Saturday to Monday", Weekdays(), 1, At(saturday, 10), true, At(Monday.addDays(7), 8),
         At(Monday.addDays(7), 9)},
        {"'+' day uses its weekday's shifts", plusSaturday, 2, At(saturday, 8), true, At(saturday, 8),
         At(saturday, 10)},
        {"'-' inside a shift moves the end", minusInside, 4, At(Monday, 8), true, At(Monday, 8), At(Monday, 14)},
        {"'-' at a later day's start", minusLater, 9, At(Monday, 8), true, At(Monday, 8), At(tuesday, 10)},
        {"no working weekday", noWorkday, 1, At(Monday, 8), false, {}, {}, ApsWalkError::NoWorkingDay},
        {"zero-length shifts", zeroShifts, 1, At(Monday, 8), false, {}, {}, ApsWalkError::NoHours},
        {"working time runs out", plusOnly, 2, At(Monday, 8), false, {}, {}, ApsWalkError::Exhausted},
        {"24:00 is the next day's 00:00", lateShift, 4, At(Monday, 20), true, At(Monday, 20), At(tuesday, 0)},
        {"late shift into the next day", lateShift, 5, At(Monday, 20), true, At(Monday, 20), At(tuesday, 21)},
        {"working weekday without shifts", shiftlessTuesday, 10, At(Monday, 8), false, {}, {},
         ApsWalkError::WorkdayNoShift},
        {"no calendar", ApsCalendar{}, 1, At(Monday, 8), false, {}, {}, ApsWalkError::NoStartShift},
    };
    for (const WalkCase& c : cases) {
        const ApsWalkResult r = WalkCalendar(c.cal, c.hours, c.from);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(r.start, c.start) << c.name;
            EXPECT_EQ(r.end, c.end) << c.name;
            EXPECT_LT(r.start, r.end) << c.name;
        } else {
            EXPECT_EQ(r.error, c.error) << c.name;
        }
    }
}

TEST(ApsWalk, LongWalksAreNotCut)
{
    // 400 working hours: 50 working days, ten weeks.
    const ApsWalkResult r = WalkCalendar(Weekdays(), 400, At(Monday, 8));
    ASSERT_TRUE(r.ok);
    // The tenth week's Friday is 7 * 9 + 4 = 67 days after the first Monday, and the last hour
    // ends exactly with the shift.
    EXPECT_EQ(r.end, At(Monday.addDays(7 * 9 + 4), 17));
}
