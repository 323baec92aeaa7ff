// The calendar of one equipment as the scheduler walks it: weekday flags, the shifts of each
// weekday and the dated '+' and '-' windows. Times of day are minutes after midnight (an end
// may be 24:00 = 1440). Pure: no database, so the walk is tested by tables of cases.
#pragma once
#include <QDate>
#include <QDateTime>
#include <array>
#include <optional>
#include <vector>

namespace tarn::planning {

struct ApsShift {
    int weekday = 1;   // 1 Monday ... 7 Sunday
    int begin = 0;     // minutes
    int end = 0;
};

struct ApsWindow {
    QDate date;
    int begin = 0;
    int end = 0;
};

struct ApsCalendar {
    int id = 0;                              // 0: none found; every walk fails
    std::array<bool, 7> working{};           // Monday ... Sunday
    std::vector<ApsShift> shifts;            // ordered by weekday, begin
    std::vector<ApsWindow> plus;             // '+' windows, the first of each date
    std::vector<ApsWindow> minus;            // '-' windows, the first of each date
    QString deptList;                        // the department chain, found one first

    bool hasShifts(int weekday) const;
    const ApsWindow* plusOn(const QDate& d) const;
    const ApsWindow* minusOn(const QDate& d) const;
    QDate lastExceptionDate() const;
};

// A span of a day with its working hours, as cutting a '-' window leaves it.
struct ApsSpan {
    double begin = 0;   // minutes
    double end = 0;
    double hours = 0;
};

// Cuts the '-' window [xb, xe) out of the span: a window before or after it leaves it as it is,
// one over its start moves the start, one over its end moves the end, one inside keeps both
// ends and takes its length off the hours, one over the whole span leaves nothing (begin and
// end at the window's end).
ApsSpan CutWindow(const ApsSpan& span, double xb, double xe);

enum class ApsWalkError {
    None,
    NoStartShift,     // no shift on the start weekday (or the start lies after the day's last)
    NoWorkingDay,     // no working day within five days of the start
    WorkdayNoShift,   // a working weekday without shifts met after the start
    NoHours,          // the first day yields no hours
    Exhausted,        // no working time follows any more
};

struct ApsWalkResult {
    bool ok = false;
    QDateTime start;
    QDateTime end;
    ApsWalkError error = ApsWalkError::None;
    bool shiftlessBeforeStart = false; // the error on the way to the first day (aborts callers)
};

// Fits `hours` working hours from `from` onto the calendar.
ApsWalkResult WalkCalendar(const ApsCalendar& cal, double hours, const QDateTime& from);

} // namespace tarn::planning
