/*
 * Lays a number of working hours onto an equipment's calendar and tells when they start and end.
 * WalkCalendar picks the first working day, turns each day's shifts or '+' window into pieces with
 * the '-' window taken out, and uses the pieces up in time order until the hours are spent.
 * AddPieces splits a piece around a window inside it and leaves the other overlaps to CutWindow.
 * The arithmetic runs in minutes after midnight and becomes a QDateTime only in the result.
 */
#include "planning/scheduling/ApsCalendar.h"
#include <cmath>

namespace tarn::planning {

namespace {

// In minutes. Absorbs floating-point residue, so that a piece that fits exactly is not refused and
// a sliver does not count as working time.
constexpr double WalkEps = 1e-6;
// Days in a row without any working time after which a walk past the last exception gives up.
constexpr int MaxIdleDays = 7;
// Advances from the start to the first working day.
constexpr int MaxStartAdvances = 5;

using Pieces = std::vector<std::pair<double, double>>;

const ApsWindow* FirstOn(const std::vector<ApsWindow>& windows, const QDate& d)
{
    for (const ApsWindow& w : windows)
        if (w.date == d)
            return &w;
    return nullptr;
}

// The working pieces of [b, e) after the day's '-' window; a window inside splits it in two.
void AddPieces(Pieces& out, double b, double e, const ApsWindow* minus)
{
    if (e - b <= WalkEps)
        return;
    if (!minus || minus->end <= minus->begin) {
        out.emplace_back(b, e);
        return;
    }
    // CutWindow keeps both ends for a window inside and only lowers the hours, but the walk needs
    // the real clock times: 480-720 without 600-660 becomes 480-600 and 660-720.
    if (minus->begin >= b && minus->end < e && minus->begin < e) {
        if (minus->begin - b > WalkEps)
            out.emplace_back(b, minus->begin);
        out.emplace_back(minus->end, e);
        return;
    }
    const ApsSpan cut = CutWindow({b, e, (e - b) / 60.0}, minus->begin, minus->end);
    if (cut.hours > WalkEps)
        out.emplace_back(cut.begin, cut.end);
}

// Keeps the order of cal.shifts. The walk relies on that being by begin, because it uses the
// pieces up in turn.
Pieces ShiftPieces(const ApsCalendar& cal, int weekday, const ApsWindow* minus)
{
    Pieces out;
    for (const ApsShift& s : cal.shifts)
        if (s.weekday == weekday)
            AddPieces(out, s.begin, s.end, minus);
    return out;
}

// Part minutes are dropped, and WalkEps keeps 479.9999999 from falling back to 479. 1440 gives
// midnight of the next day.
QDateTime At(const QDate& d, double minutes)
{
    return QDateTime(d, QTime(0, 0)).addSecs(static_cast<qint64>(std::floor(minutes + WalkEps)) * 60);
}

ApsWalkResult Failed(ApsWalkError error, bool beforeStart = false)
{
    ApsWalkResult r;
    r.error = error;
    r.shiftlessBeforeStart = beforeStart;
    return r;
}

} // namespace

bool ApsCalendar::hasShifts(int weekday) const
{
    for (const ApsShift& s : shifts)
        if (s.weekday == weekday)
            return true;
    return false;
}

const ApsWindow* ApsCalendar::plusOn(const QDate& d) const { return FirstOn(plus, d); }
const ApsWindow* ApsCalendar::minusOn(const QDate& d) const { return FirstOn(minus, d); }

QDate ApsCalendar::lastExceptionDate() const
{
    QDate last;
    for (const auto* list : {&plus, &minus})
        for (const ApsWindow& w : *list)
            if (!last.isValid() || w.date > last)
                last = w.date;
    return last;
}

ApsSpan CutWindow(const ApsSpan& span, double xb, double xe)
{
    const double sb = span.begin;
    const double se = span.end;
    if (xe < sb || xb >= se)
        return span;
    if (xb < sb) {
        if (xe < se)
            return {xe, se, (se - xe) / 60.0};
        return {xe, xe, 0};
    }
    if (xe < se)
        return {sb, se, ((se - sb) - (xe - xb)) / 60.0};
    return {sb, xb, (xb - sb) / 60.0};
}

ApsWalkResult WalkCalendar(const ApsCalendar& cal, double hours, const QDateTime& from)
{
    const double need = std::max(0.0, hours) * 60.0;   // minutes
    QDate d = from.date();
    const int t = from.time().hour() * 60 + from.time().minute();
    // An invalid date has weekday 0, which would index working[-1] in kindOf.
    if (cal.id == 0 || !d.isValid())
        return Failed(ApsWalkError::NoStartShift);

    // The first working day: a working weekday with shifts or a day with a '+' window.
    enum Kind { Off, Working, Plus, Shiftless };
    // A '+' window matters only on a weekday that is off; on a working weekday the shifts alone
    // decide.
    const auto kindOf = [&cal](const QDate& day) {
        const int wd = day.dayOfWeek();
        if (cal.working[wd - 1])
            return cal.hasShifts(wd) ? Working : Shiftless;
        return cal.plusOn(day) ? Plus : Off;
    };
    Kind kind = kindOf(d);
    bool moved = false;
    for (int i = 0; i < MaxStartAdvances && (kind == Off || kind == Shiftless); ++i) {
        if (kind == Shiftless)
            return Failed(ApsWalkError::WorkdayNoShift, true);
        d = d.addDays(1);
        moved = true;
        kind = kindOf(d);
    }
    // The last advance can land on such a day after the loop's own test has run, so it is tested
    // once more.
    if (kind == Shiftless)
        return Failed(ApsWalkError::WorkdayNoShift, true);
    if (kind == Off)
        return Failed(ApsWalkError::NoWorkingDay);
    // The first day runs on its weekday's shifts, a '+' day too.
    if (!cal.hasShifts(d.dayOfWeek()))
        return Failed(ApsWalkError::NoStartShift);

    const Pieces first = ShiftPieces(cal, d.dayOfWeek(), cal.minusOn(d));
    double remaining = need;
    std::optional<double> start;
    for (const auto& [b, e] : first) {
        double at = b;
        if (!start) {
            // The time of day binds only on the requested date; once the walk has moved to a later
            // day, it starts with that day's first piece.
            if (!moved && b < t) {
                if (t >= e)
                    continue;   // the shift is over by the start
                at = t;
            }
            start = at;
        }
        const double avail = e - at;
        // With shifts 480-720 and 780-1020, 3 hours from 11:00 use 60 minutes of the first piece;
        // the other 120 end at 780 + 120 = 900, 15:00.
        if (avail >= remaining - WalkEps) {
            ApsWalkResult r;
            r.ok = true;
            r.start = At(d, *start);
            r.end = At(d, at + remaining);
            return r;
        }
        remaining -= avail;
    }
    // A start after the day's last piece fails here and does not roll over to the next day: 18:00
    // with shifts ending at 17:00 gives NoHours.
    if (!start || need - remaining < 0.001 * 60.0)
        return Failed(ApsWalkError::NoHours);

    ApsWalkResult r;
    r.start = At(d, *start);
    const QDate lastException = cal.lastExceptionDate();
    int idle = 0;
    while (remaining > WalkEps) {
        d = d.addDays(1);
        const int wd = d.dayOfWeek();
        Pieces pieces;
        if (cal.working[wd - 1]) {
            if (!cal.hasShifts(wd))
                return Failed(ApsWalkError::WorkdayNoShift);
            pieces = ShiftPieces(cal, wd, cal.minusOn(d));
        } else if (const ApsWindow* plus = cal.plusOn(d)) {
            AddPieces(pieces, plus->begin, plus->end, cal.minusOn(d));
        }
        double dayMinutes = 0;
        for (const auto& [b, e] : pieces) {
            if (e - b >= remaining - WalkEps) {
                r.ok = true;
                r.end = At(d, b + remaining);
                return r;
            }
            remaining -= e - b;
            dayMinutes += e - b;
        }
        idle = dayMinutes > WalkEps ? 0 : idle + 1;
        // The weekday pattern repeats every seven days, so a full idle week can only be followed
        // by working time if a dated window is still to come.
        if (idle >= MaxIdleDays && (!lastException.isValid() || d > lastException))
            return Failed(ApsWalkError::Exhausted);
    }
    return Failed(ApsWalkError::Exhausted);
}

} // namespace tarn::planning
