// The reference company's machines and work calendars, as the scheduler walks them.
#include "RefCompany.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include <QDateTime>

namespace tarn::bench {

// Builds the data from the top down: department, shops, machines, calendar, shifts, then
// exceptions. Numbers() supplies the rows s with their number n and takes the first bound value as
// the row count, so each value list of such a statement starts with that count.
void RefCompany::Calendars()
{
    // Without both tables nothing is written, not even the departments.
    if (!conn_.tableExists(QStringLiteral("WIP_CALENDAR")) || !conn_.tableExists(QStringLiteral("WIP_EQUIPMENT")))
        return;
    const int top = RefProductionDept;
    conn_.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (?, 0, 'P100', '生产部')"), {top});
    // Four shops with the IDs top + 1 to top + 4 and the codes P11 to P14, all children of the
    // department.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) SELECT ? + n, ?, 'P1' || n, "
                                          "'车间' || n FROM s"),
               {4, top, top});
    // Deals the machines round the four shops: machines 1 and 5 go to top + 1, machine 4 to top +
    // 4. AddCapacity builds the same codes, 'M' and the number, for its spans.
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, "
                                          "calendarid) SELECT n, ? + 1 + (n - 1) % 4, 'M' || n, '设备' || n, 'INUSE', "
                                          "'B', 0 FROM s"),
               {RefMachines, top});
    const QDateTime begin(QDate(2020, 1, 1), QTime(0, 0)), end(QDate(2040, 12, 31), QTime(0, 0));
    conn_.exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, MONWORK, TUEWORK, WEDWORK, "
                              "THURWORK, FRIWORK, SATWORK, SUNWORK, IS_CRP_STD, dayWorkHours) "
                              "VALUES (1, ?, ?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'N', 'Y', 16)"),
               {top, begin, end});
    // Two shifts a weekday, 08:00-12:00, 13:00-17:00 and 18:00-24:00 (4 + 4 + 6 hours).
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO WIP_CALENDAR_DETAIL (MAIN_ID, SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE, "
                                          "END_HOUR, END_MINUTE, WORKHOUR) SELECT 1, (n - 1) / 3 + 1, "
                                          "CASE (n - 1) % 3 WHEN 0 THEN 8 WHEN 1 THEN 13 ELSE 18 END, 0, "
                                          "CASE (n - 1) % 3 WHEN 0 THEN 12 WHEN 1 THEN 17 ELSE 24 END, 0, "
                                          "CASE (n - 1) % 3 WHEN 2 THEN 6 ELSE 4 END FROM s"),
               {15});
    // A holiday every 30 days of the production department, an overtime Saturday every 14 days
    // of shop 1, a service window every 7 days of every tenth machine.
    const QDateTime first(QDate(2024, 1, 1), QTime(0, 0));
    // Day 0 is a Monday, so 14 * k + 5 is a Saturday each time, a day off in the calendar above,
    // while the 30-day step moves the holiday through the week. The two can meet: day 33, 3
    // February 2024, is the holiday of k = 1 and the overtime of k = 2.
    for (int k = 0; k < 60; ++k) {
        conn_.exec(QStringLiteral("INSERT INTO WIP_CALENDAR_EXCEPTIONS (DEPT_ID, EXCEPTION_DATE, EXCEPTION_TYPE, "
                                  "BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, END_MINUTE) VALUES (?, ?, '-', 0, 0, 24, 0)"),
                   {top, first.addDays(30 * k + 3)});
        conn_.exec(QStringLiteral("INSERT INTO WIP_CALENDAR_EXCEPTIONS (DEPT_ID, EXCEPTION_DATE, EXCEPTION_TYPE, "
                                  "BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, END_MINUTE) VALUES (?, ?, '+', 8, 0, 12, 0)"),
                   {top + 1, first.addDays(14 * k + 5)});
    }
    // Twelve rows, one each for the machines 1, 11 and so on to 111 (n = 12 gives 11 * 10 + 1),
    // all from 13:00 to 15:00 on 9 January 2024.
    if (conn_.tableExists(QStringLiteral("WIP_EQUIPMENT_CALENDAR_EXCEPTIONS")))
        conn_.exec(Numbers() + QStringLiteral("INSERT INTO WIP_EQUIPMENT_CALENDAR_EXCEPTIONS (EQUIP_ID, EQUIP_CODE, "
                                              "EXCEPTION_DATE, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, END_MINUTE, "
                                              "EXCEPTION_TYPE) SELECT (n - 1) % 12 * 10 + 1, 'M' || ((n - 1) % 12 * 10 + 1), "
                                              "?, 13, 0, 15, 0, '-' FROM s"),
                   {12, first.addDays(8)});
}

} // namespace tarn::bench
