// The run's working-day index answers as the shared calendar service does, across the
// calendar window and for calendars without working days.
#include "DmTest.h"
#include "planning/mrp/WorkDays.h"
#include <gtest/gtest.h>

using namespace tarn;


// Builds the working-day index for four week patterns and compares its answers with those of the
// data module, day by day. Both sides get the same week flags and exceptions, so the service is
// the reference and no expected dates are written down.
class MrpWorkDays : public test::DmTest {};


TEST_F(MrpWorkDays, AgreesWithTheCalendarService)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 30));
    test::SetSessionTime(*dm, now);
    // 6 March is listed twice with opposite marks, so both sides must settle a repeated day alike.
    const TdmUpdata::CalendarExceptions exceptions = {
        {QDate(2026, 3, 6), "-"}, {QDate(2026, 3, 7), "+"}, {QDate(2026, 3, 6), "+"},
        {QDate(2025, 11, 26), "-"}, {QDate(2026, 4, 1), "-"}};
    const TdmUpdata::WeekFlags weeks[] = {{"Y", "Y", "Y", "Y", "Y", "N", "N"},
                                          {"Y", "Y", "Y", "Y", "Y", "Y", "Y"},
                                          {"N", "N", "N", "N", "N", "N", "N"},
                                          {"N", "N", "Y", "N", "N", "N", "N"}};
    for (const auto& week : weeks) {
        const mrp::WorkDays index(week, exceptions, now, now.date().addDays(60));
        // Steps of 3 reach every weekday in turn. The last offset is 88, past the 60 days given to
        // the index.
        for (int offset = -110; offset <= 90; offset += 3) {
            const QDate day = now.date().addDays(offset);
            ASSERT_EQ(index.PrevWorkingDay(day), dm->PrevWorkingDay(week, day, exceptions)) << qPrintable(day.toString());
            for (int n : {1, 3, 7, 40})
                ASSERT_EQ(index.SubtractWorkDays(day, n), dm->SubtractWorkDays(week, day, n, exceptions))
                    << qPrintable(day.toString()) << " " << n;
        }
    }
}
