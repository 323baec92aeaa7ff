/*
 * Fills the work calendar, its daily shifts, two exceptions to it and the equipment operators, in
 * one transaction that runs only while WIP_CALENDAR is empty. The calendar row comes first and its
 * fixed ID ties the shift rows to it, while exceptions are tied to a department instead. Operators
 * are built from personnel and equipment rows, so those must be present beforehand. Dates are
 * taken relative to the demo's day through DemoDays.
 */
#include "DemoCalendars.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDate>
#include <QDateTime>

namespace tarn {

namespace {

constexpr int Production = 2; // 生产部
// Can be fixed because the table has just been found empty when it is used.
constexpr int CalendarId = 1;

QDateTime Day(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

void AddDemoCalendars(db::Connection& conn)
{
    // Any calendar stops the whole function, operators included, not only one made by the demo.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR")).toInt() > 0)
        return;
    db::Transaction tx(conn);
    const DemoDays days(conn);
    const QDateTime created = days.at(-14, 9);
    // The 8.5 hours a day must agree with the shift rows below, 4 in the morning and 4.5 in the
    // afternoon. The end is 31 December eleven years on: a demo made in 2025 runs to the end of
    // 2036.
    conn.exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, BUCKET_CYCLE, MONWORK, TUEWORK, "
                             "WEDWORK, THURWORK, FRIWORK, SATWORK, SUNWORK, IS_CRP_STD, dayWorkHours, COMMENT, "
                             "CREATION_DATE, CREATED_BY) "
                             "VALUES (?, ?, ?, ?, 7, 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'N', 'Y', 8.5, ?, ?, 1)"),
              {CalendarId, Production, Day(days.monthStart(-4)), Day(QDate(days.day().year() + 11, 12, 31)),
               QString::fromUtf8("标准日历：两班制"), created});
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('WIP_CALENDAR', ?)"), {CalendarId});
    // 08:00-12:00 and 13:00-17:30 on Monday to Friday.
    for (int day = 1; day <= 5; ++day) {
        // Both shifts of a day carry the same SEQ_NUM, the weekday from 1 for Monday, so MAIN_ID
        // and SEQ_NUM together name two rows, not one. The five days give ten rows.
        conn.exec(QStringLiteral("INSERT INTO WIP_CALENDAR_DETAIL (MAIN_ID, SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, "
                                 "END_MINUTE, WORKHOUR, COMMENT) VALUES (?, ?, 8, 0, 12, 0, 4, ?)"),
                  {CalendarId, day, QString::fromUtf8("上午")});
        conn.exec(QStringLiteral("INSERT INTO WIP_CALENDAR_DETAIL (MAIN_ID, SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, "
                                 "END_MINUTE, WORKHOUR, COMMENT) VALUES (?, ?, 13, 0, 17, 30, 4.5, ?)"),
                  {CalendarId, day, QString::fromUtf8("下午")});
    }

    // 端午节 off for the whole production; a Saturday morning of overtime in 机加车间, the
    // Saturday of the week after next.
    const QDate saturday = days.weekdayFrom(9, Qt::Saturday);
    // The type "-" takes working time away and "+" adds it. There is no start here, since the
    // insert fixes it at 08:00.
    struct Exception { int dept; QDateTime day; const char* type; int endHour; int endMinute; const char* comment; };
    // The holiday runs to 17:30 so that it covers both shifts of the day; the overtime ends at
    // 12:00 and so adds a morning only.
    const Exception exceptions[] = {
        {Production, Day(days.date(25)), "-", 17, 30, "端午节放假"},
        {Machining, Day(saturday), "+", 12, 0, "周六加班赶工"},
    };
    for (const Exception& e : exceptions)
        conn.exec(QStringLiteral("INSERT INTO WIP_CALENDAR_EXCEPTIONS (DEPT_ID, EXCEPTION_DATE, EXCEPTION_TYPE, BEGIN_HOUR, "
                                 "BEGIN_MINUTE, END_HOUR, END_MINUTE, COMMENT, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, 8, 0, ?, ?, ?, ?, 1)"),
                  {e.dept, e.day, QString::fromLatin1(e.type), e.endHour, e.endMinute, QString::fromUtf8(e.comment), created});

    // Ten shop-floor employees; the last two work on no machine yet.
    struct Operator { const char* code; int dept; int machine; const char* trade; const char* level; };
    // The machine is an equipment ID, and 0 stands for none.
    const Operator operators[] = {
        {"E0010", Machining, 1, "车工", "3级"}, {"E0011", Machining, 2, "车工", "2级"},
        {"E0012", Machining, 3, "铣工", "4级"}, {"E0013", Machining, 4, "磨工", "3级"},
        {"E0014", Machining, 5, "钻工", "2级"}, {"E0015", Assembly, 6, "装配工", "3级"},
        {"E0016", Assembly, 7, "装配工", "2级"}, {"E0018", Assembly, 8, "检验工", "4级"},
        {"E0028", Machining, 0, "工艺员", "5级"}, {"E0029", Assembly, 0, "装配工", "1级"},
    };
    // Numbering starts at 1, so the operator table must hold no rows with these IDs yet.
    int id = 0;
    // Name and group come from the personnel row, and a code without one adds no operator although
    // its ID is used up. The left join keeps people whose machine is 0, with empty equipment
    // columns; an inner join would drop E0028 and E0029. Parameters go by position, so the machine
    // for the join comes before the code for the WHERE.
    for (const Operator& o : operators)
        conn.exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_OPERATOR (id, DEPT_ID, CODE, NAME, InClase, TypeOfWork, CurLevel, "
                                 "Use_State, Calcula_rate, EquipID, Equipcode, EquipName, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, ?, p.CODE, p.NAME, p.SubGroup, ?, ?, 'INUSE', 1, e.ID, e.CODE, e.NAME, ?, 1 "
                                 "FROM HR_Personal p LEFT JOIN WIP_EQUIPMENT e ON e.ID = ? WHERE p.CODE = ?"),
                  {++id, o.dept, QString::fromUtf8(o.trade), QString::fromUtf8(o.level), created, o.machine,
                   QString::fromLatin1(o.code)});
    // After the loop id is 10, the last number given out.
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('WIP_EQUIPMENT_OPERATOR', ?)"), {id});
    tx.commit();
}

} // namespace tarn
