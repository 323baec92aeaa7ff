#include "planning/mrp/WorkDays.h"

namespace tarn::mrp {

namespace {
// The calendar's window: days more than this before the session time are taken as they stand,
constexpr int WindowDays = 100;
// and one search walks back no further than a year.
constexpr int MaxSearchDays = 366;
} // namespace

WorkDays::WorkDays(const TdmUpdata::WeekFlags& flags, const TdmUpdata::CalendarExceptions& exceptions,
                   const QDateTime& now, const QDate& lastDay)
    : flags_(flags), exceptions_(exceptions)
{
    const QDateTime windowStart = now.addDays(-WindowDays);
    first_ = windowStart.date();
    if (windowStart > first_.startOfDay())
        first_ = first_.addDays(1);
    const qint64 count = std::max<qint64>(first_.daysTo(lastDay) + 1, 0);
    lastWorking_.assign(size_t(count), -1);
    int last = -1;
    for (qint64 i = 0; i < count; ++i) {
        if (isWorking(first_.addDays(i)))
            last = int(i);
        lastWorking_[size_t(i)] = last;
    }
}

bool WorkDays::isWorking(const QDate& day) const
{
    const QLatin1String extra("+");
    if (TdmUpdata::IsWeekdayWorking(flags_, day)) {
        for (const auto& e : exceptions_) // the first exception of the day decides
            if (e.date == day)
                return e.type == extra;
        return true;
    }
    for (const auto& e : exceptions_)
        if (e.date == day && e.type == extra)
            return true;
    return false;
}

QDate WorkDays::PrevWorkingDay(const QDate& day) const
{
    if (!day.isValid() || day < first_)
        return day;
    const qint64 offset = first_.daysTo(day);
    if (offset < qint64(lastWorking_.size())) {
        const int last = lastWorking_[size_t(offset)];
        if (last >= 0 && offset - last < MaxSearchDays)
            return first_.addDays(last);
        return day;
    }
    // Past the index: walk back into it.
    QDate d = day;
    for (int step = 0; step < MaxSearchDays && d >= first_; ++step, d = d.addDays(-1)) {
        if (first_.daysTo(d) < qint64(lastWorking_.size())) {
            const int last = lastWorking_[size_t(first_.daysTo(d))];
            if (last >= 0 && first_.daysTo(day) - last < MaxSearchDays)
                return first_.addDays(last);
            return day;
        }
        if (isWorking(d))
            return d;
    }
    return day;
}

QDate WorkDays::SubtractWorkDays(const QDate& day, int n) const
{
    QDate d = day;
    for (int i = 0; i < n; ++i)
        d = PrevWorkingDay(d.addDays(-1));
    return d;
}

} // namespace tarn::mrp
