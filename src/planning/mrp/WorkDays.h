// Working-day arithmetic of one MRP run over an index of days: the same answers as
// TdmUpdata::PrevWorkingDay and SubtractWorkDays, each in constant time per working day moved,
// without scanning the exception list per call.
#pragma once
#include "shared/TdmUpdata.h"
#include <QDate>
#include <QDateTime>
#include <vector>

namespace tarn::mrp {

class WorkDays {
public:
    // Indexes the days from the start of the calendar window before `now` up to `lastDay`
    // (days after it are worked out as they come).
    WorkDays(const TdmUpdata::WeekFlags& flags, const TdmUpdata::CalendarExceptions& exceptions,
             const QDateTime& now, const QDate& lastDay);
    // The week flags alone (the bucket loop skips days off without a row by them).
    bool IsWeekdayWorking(const QDate& day) const { return TdmUpdata::IsWeekdayWorking(flags_, day); }
    // The latest working day on or before the day (the day itself when none is in reach or it
    // lies before the window).
    QDate PrevWorkingDay(const QDate& day) const;
    // The day moved back by n working days (unchanged for n <= 0).
    QDate SubtractWorkDays(const QDate& day, int n) const;

private:
    bool isWorking(const QDate& day) const;
    TdmUpdata::WeekFlags flags_;
    TdmUpdata::CalendarExceptions exceptions_;
    QDate first_;                 // first day inside the window
    std::vector<int> lastWorking_; // per indexed day: offset of the latest working day, or -1
};

} // namespace tarn::mrp
