// The working calendar of the planning runs: the weekday flags of the standard capacity
// calendar and its dated exceptions decide which days are working days.
#include "shared/TdmUpdata.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shared/CoveringCalendars.h"

namespace tarn {

namespace {

// Dates further back than this before the session date are not examined.
constexpr int WindowDays = 100;
// Nor does one search walk back further than a year.
constexpr int MaxSearchDays = 366;

// Duplicates for one day are read differently on the two paths. With a "-" listed before a "+" for
// the same date, a weekday flagged as working ends up off, because the first match decides, while
// a weekday flagged as off still works, because one "+" anywhere in the list is enough.
bool IsWorkingDay(const TdmUpdata::WeekFlags& flags, const QDate& day,
                  const TdmUpdata::CalendarExceptions& exceptions)
{
    const QLatin1String extra("+");
    if (TdmUpdata::IsWeekdayWorking(flags, day)) {
        // The first exception of the day decides.
        for (const auto& e : exceptions)
            if (e.date == day)
                return e.type == extra;
        return true;
    }
    // A day off by its weekday works only with a "+" exception.
    for (const auto& e : exceptions)
        if (e.date == day && e.type == extra)
            return true;
    return false;
}

} // namespace

bool TdmUpdata::LoadStdCalendar(WeekFlags& flags, int& deptId)
{
    return LoadStdCalendar(Data_01(), flags, deptId);
}

// Gives false when no standard calendar covers the session time, and then leaves flags and deptId
// as the caller passed them.
bool TdmUpdata::LoadStdCalendar(db::Connection& conn, WeekFlags& flags, int& deptId)
{
    const QDateTime now = SessionNow();
    db::Query q = conn.query(QStringLiteral("SELECT * FROM WIP_CALENDAR WHERE IS_CRP_STD = 'Y' ORDER BY ID"));
    // The last covering calendar wins.
    std::optional<std::pair<WeekFlags, int>> found;
    // Monday comes first, so that index i matches dayOfWeek() - 1 in IsWeekdayWorking; reordering
    // the names would shift the whole week.
    static const char* const columns[7] = {"MONWORK", "TUEWORK", "WEDWORK", "THURWORK",
                                           "FRIWORK", "SATWORK", "SUNWORK"};
    while (q.next()) {
        // A day kept as a text that names none covers nothing: UnreadCalendarDays says it.
        const QDateTime begin = db::ReadStoredDay(q.value(QStringLiteral("BEGIN_DATE"))).day;
        const QDateTime end = db::ReadStoredDay(q.value(QStringLiteral("END_DATE"))).day;
        // Both ends count as covered here, whereas CoveringCalendars leaves out the end moment
        // itself.
        if (!begin.isValid() || !end.isValid() || begin > now || end < now)
            continue;
        WeekFlags f;
        for (int i = 0; i < 7; ++i)
            f[i] = q.text(QLatin1String(columns[i]));
        // emplace replaces an earlier match, so with ORDER BY ID the covering calendar with the
        // highest ID is the one kept.
        found.emplace(f, q.integer(QStringLiteral("DEPT_ID")));
    }
    if (!found)
        return false;
    flags = found->first;
    deptId = found->second;
    return true;
}

QStringList TdmUpdata::UnreadCalendarDays(db::Connection& conn)
{
    const db::Dialect& d = conn.dialect();
    const auto kept = [&d](const char* column) { return d.keptDayText(QString::fromLatin1(column)); };
    // Exceptions carry 0 in place of a calendar ID, so ORDER BY 4 lists them ahead of calendars
    // with positive IDs. The left joins keep rows whose department no longer exists.
    db::Query q = conn.query(
        QStringLiteral("SELECT p.NAME, '开始日期' AS what, c.BEGIN_DATE AS day, c.ID FROM WIP_CALENDAR c "
                       "LEFT JOIN dept p ON p.ID = c.DEPT_ID WHERE %1 "
                       "UNION ALL SELECT p.NAME, '停用日期', c.END_DATE, c.ID FROM WIP_CALENDAR c "
                       "LEFT JOIN dept p ON p.ID = c.DEPT_ID WHERE %2 "
                       "UNION ALL SELECT p.NAME, '例外日期', e.EXCEPTION_DATE, 0 FROM WIP_CALENDAR_EXCEPTIONS e "
                       "LEFT JOIN dept p ON p.ID = e.DEPT_ID WHERE %3 ORDER BY 4, 1")
            .arg(kept("c.BEGIN_DATE"), kept("c.END_DATE"), kept("e.EXCEPTION_DATE")));
    QStringList named;
    while (q.next()) {
        const QVariant day = q.value(2);
        const db::StoredDay read = db::ReadStoredDay(day);
        // The SQL condition only picks candidates; a text that ReadStoredDay can still turn into a
        // day is not reported.
        if (read.day.isValid())
            continue;
        named << db::NamedText(q.text(QStringLiteral("NAME")) + QLatin1Char(' ') + q.value(1).toString(),
                               day.toString());
    }
    return named;
}

// The where text goes into the statement as it stands, so it must be a valid SQL condition, with
// its placeholders matched in order by values.
QList<int> CoveringCalendars(db::Connection& conn, const QString& where, const QVariantList& values, const QDateTime& now)
{
    QList<int> ids;
    db::Query q = conn.query(
        QStringLiteral("SELECT ID, BEGIN_DATE, END_DATE FROM WIP_CALENDAR WHERE %1 ORDER BY ID").arg(where), values);
    while (q.next()) {
        const QDateTime begin = db::ReadStoredDay(q.value(1)).day;
        const QDateTime end = db::ReadStoredDay(q.value(2)).day;
        if (begin.isValid() && end.isValid() && begin <= now && end > now)
            ids << q.value(0).toInt();
    }
    return ids;
}

TdmUpdata::CalendarExceptions TdmUpdata::LoadCalendarExceptions()
{
    return LoadCalendarExceptions(Data_01());
}

TdmUpdata::CalendarExceptions TdmUpdata::LoadCalendarExceptions(db::Connection& conn)
{
    db::DataSet ds;
    ds.load(conn, QStringLiteral("SELECT EXCEPTION_DATE, EXCEPTION_TYPE FROM WIP_CALENDAR_EXCEPTIONS "
                                      "WHERE DEPT_ID IN (SELECT ID FROM dept WHERE PARENT = 0) "
                                      "ORDER BY EXCEPTION_DATE"));
    return CalendarExceptionsFrom(ds);
}

// Rows without a readable day are dropped, so the list can be shorter than the data set. The type
// is trimmed because IsWorkingDay compares it with "+" exactly.
TdmUpdata::CalendarExceptions TdmUpdata::CalendarExceptionsFrom(const db::DataSet& dataSet)
{
    CalendarExceptions list;
    list.reserve(dataSet.rowCount());
    for (int r = 0; r < dataSet.rowCount(); ++r) {
        const QDate day = db::ReadStoredDay(dataSet.value(r, QStringLiteral("EXCEPTION_DATE"))).day.date();
        if (day.isValid())
            list.push_back({day, dataSet.value(r, QStringLiteral("EXCEPTION_TYPE")).toString().trimmed()});
    }
    return list;
}

bool TdmUpdata::IsWeekdayWorking(const WeekFlags& flags, const QDate& date)
{
    // dayOfWeek() is 0 for an invalid date, which would index flags at -1, so validity is tested
    // first.
    return date.isValid() && flags[date.dayOfWeek() - 1] == QLatin1String("Y");
}

// The search includes the date itself, so a working day is returned unchanged.
QDate TdmUpdata::PrevWorkingDay(const WeekFlags& flags, const QDate& date, const CalendarExceptions& exceptions) const
{
    if (!date.isValid())
        return date;
    // The time of day is kept: at 09:00 on 10 April 2024 the window starts at 09:00 on 1 January,
    // so 1 January, compared by its midnight, is already outside and 2 January is the earliest day
    // examined.
    const QDateTime windowStart = SessionNow().addDays(-WindowDays);
    auto beforeWindow = [&](const QDate& d) { return windowStart > d.startOfDay(); };
    if (beforeWindow(date))
        return date;
    QDate d = date;
    for (int step = 0; step < MaxSearchDays && !beforeWindow(d); ++step, d = d.addDays(-1))
        if (IsWorkingDay(flags, d, exceptions))
            return d;
    return date; // no working day in reach: the date is taken as it stands
}

QDate TdmUpdata::SubtractWorkDays(const WeekFlags& flags, const QDate& date, int n,
                                  const CalendarExceptions& exceptions) const
{
    QDate d = date;
    for (int i = 0; i < n; ++i)
        d = PrevWorkingDay(flags, d.addDays(-1), exceptions);
    return d;
}

} // namespace tarn
