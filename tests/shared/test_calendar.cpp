// The working calendar: the standard calendar, its exceptions and counting back working days.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/DayNumber.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>

using namespace tarn;

namespace {

using Flags = TdmUpdata::WeekFlags;
using Exceptions = TdmUpdata::CalendarExceptions;

// The flags run from Monday at index 0 to Sunday at index 6, one less than QDate::dayOfWeek();
// here the two N stand for Saturday and Sunday.
const Flags MonToFri{"Y", "Y", "Y", "Y", "Y", "N", "N"};
const Flags NoWorkday{"N", "N", "N", "N", "N", "N", "N"};

// Session: Wednesday 12 June 2024, 09:30.
const QDateTime Session(QDate(2024, 6, 12), QTime(9, 30));

// 10 June 2024 is a Monday, so the weekends in these tests are 1-2, 8-9, 15-16, 22-23 and 29-30
// June. The expected dates rest on that.
QDate June(int day) { return QDate(2024, 6, day); }

// Works on a data module to which the fixture attaches no connection: the tests pass week flags
// and exceptions by hand, so the counting is tested apart from the loading that StdCalendar
// covers.
class Calendar : public ::testing::Test {
protected:
    Calendar() : dm(op, QDir::tempPath())
    {
        // The search window is measured back from the session date, not from the date asked about,
        // so it has to be fixed for the expected results to hold on any day the tests run.
        dm.GlobalParams().SetToday(db::ToDayNumber(Session));
    }
    // Declared before dm because members are constructed in this order and dm's constructor is
    // given op.
    test::ScriptedOperator op;
    TdmUpdata dm;
};

TEST_F(Calendar, WeekdayFlagsMustBeExactlyY)
{
    EXPECT_TRUE(TdmUpdata::IsWeekdayWorking(MonToFri, June(10)));   // Monday
    EXPECT_TRUE(TdmUpdata::IsWeekdayWorking(MonToFri, June(14)));   // Friday
    EXPECT_FALSE(TdmUpdata::IsWeekdayWorking(MonToFri, June(15)));  // Saturday
    // Only Monday's flag changes, to a small letter, and Monday the 10th becomes a day off: the
    // comparison is case-sensitive.
    Flags lower = MonToFri;
    lower[0] = QStringLiteral("y");
    EXPECT_FALSE(TdmUpdata::IsWeekdayWorking(lower, June(10)));
    Flags sundayOnly = NoWorkday;
    sundayOnly[6] = QStringLiteral("Y");
    EXPECT_TRUE(TdmUpdata::IsWeekdayWorking(sundayOnly, June(16)));
    // An invalid QDate has dayOfWeek() 0, which belongs to none of the seven flags, so it must
    // come out as not working.
    EXPECT_FALSE(TdmUpdata::IsWeekdayWorking(MonToFri, QDate()));
}

TEST_F(Calendar, PreviousWorkingDay)
{
    const Exceptions none;
    const Exceptions saturdayWorks{{June(8), QStringLiteral("+")}};
    const Exceptions tuesdayOff{{June(11), QStringLiteral("-")}};
    const Exceptions tuesdayOther{{June(11), QStringLiteral("x")}};
    // The same two entries, in the same order, as in sundayBoth, but on a working weekday. There
    // the leading '-' decides and the Tuesday falls back to the 10th, while on a Sunday the '+' is
    // found behind the '-' and the 9th stands.
    const Exceptions firstCounts{{June(11), QStringLiteral("-")}, {June(11), QStringLiteral("+")}};
    const Exceptions sundayBoth{{June(9), QStringLiteral("-")}, {June(9), QStringLiteral("+")}};
    // 3 March 2024, one day past the 100-day window. As it is a Sunday, a search that still ran
    // would give Friday 1 March, so an unchanged result shows that the window stopped it.
    const QDate old = Session.date().addDays(-101); // a Sunday
    ASSERT_EQ(old.dayOfWeek(), 7);
    // The rows refer to the exception lists above instead of copying them, so those lists have to
    // live as long as the table.
    struct Case { const char* what; QDate from; const Exceptions& exceptions; QDate expected; };
    const Case cases[] = {
        {"a working day is itself", June(12), none, June(12)},
        {"Sunday gives the Friday before", June(9), none, June(7)},
        {"a '+' exception makes a Saturday work", June(9), saturdayWorks, June(8)},
        {"a '-' exception takes a Tuesday off", June(11), tuesdayOff, June(10)},
        {"any other type is a day off too", June(11), tuesdayOther, June(10)},
        {"the first exception of a working weekday decides", June(11), firstCounts, June(10)},
        {"a day off works with any '+' exception", June(9), sundayBoth, June(9)},
        {"dates beyond the 100-day window come back unchanged", old, none, old},
        {"future dates count the same", June(30), none, June(28)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(dm.PrevWorkingDay(MonToFri, k.from, k.exceptions), k.expected) << k.what;
}

TEST_F(Calendar, SubtractWorkDays)
{
    const Exceptions none;
    const Exceptions mondayOff{{June(10), QStringLiteral("-")}};
    struct Case { const char* what; QDate from; int n; const Exceptions& exceptions; QDate expected; };
    // With no exceptions, 3 back from Wednesday the 12th goes 11, 10, 7, skipping the weekend.
    // With Monday the 10th off it goes 11, 7, 6. A count of zero or less returns the date
    // untouched, without first moving a Sunday to a working day.
    const Case cases[] = {
        {"Wednesday minus 3 is the Friday before", June(12), 3, none, June(7)},
        {"across a weekend and a day off", June(12), 3, mondayOff, June(6)},
        {"zero leaves even a Sunday as it is", June(9), 0, none, June(9)},
        {"a negative count too", June(12), -2, none, June(12)},
        {"one from a Monday", June(10), 1, none, June(7)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(dm.SubtractWorkDays(MonToFri, k.from, k.n, k.exceptions), k.expected) << k.what;
}

TEST_F(Calendar, WithoutAnyWorkingDayTheSearchStopsAtItsBound)
{
    const Exceptions none;
    // Nothing works: the date is taken as it stands, and counting back moves by calendar days.
    EXPECT_EQ(dm.PrevWorkingDay(NoWorkday, June(12), none), June(12));
    // A date years after the session must come back as well: when no working day is found, the
    // result is the starting date and not the edge of the window.
    EXPECT_EQ(dm.PrevWorkingDay(NoWorkday, QDate(2030, 1, 1), none), QDate(2030, 1, 1));
    // Each step finds no working day and so takes the day before as it stands: 11, 10, 9, 8, 7.
    EXPECT_EQ(dm.SubtractWorkDays(NoWorkday, June(12), 5, none), June(7));
    // A '+' exception inside the window is still found.
    const Exceptions one{{QDate(2024, 5, 20), QStringLiteral("+")}};
    // 20 May is 23 days before the session, well inside the window, and works by its '+' although
    // its weekday flag is N.
    EXPECT_EQ(dm.PrevWorkingDay(NoWorkday, June(12), one), QDate(2024, 5, 20));
    // One before the window is not.
    const Exceptions tooOld{{Session.date().addDays(-120), QStringLiteral("+")}};
    // The '+' lies on 13 February, 120 days before the session, so the search ends before reaching
    // it and the starting date is returned.
    EXPECT_EQ(dm.PrevWorkingDay(NoWorkday, June(12), tooOld), June(12));
}

class StdCalendar : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip in the base SetUp() leaves only that function, so it has to be checked here
        // before dm is used.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetToday(db::ToDayNumber(Session));
    }
    // Inserts one calendar row. flags needs seven characters, Monday first, and both dates are
    // stored at midnight, so a calendar ends as its last day begins.
    void calendar(int id, const char* std, QDate begin, QDate end, const char* flags, int dept)
    {
        // The values follow the column order of the INSERT: five here, then the seven weekday
        // flags, to fill its twelve placeholders.
        QVariantList v{id, dept, QDateTime(begin, QTime(0, 0)), QDateTime(end, QTime(0, 0)),
                       QString::fromUtf8(std)};
        for (int i = 0; i < 7; ++i)
            v << QString(QLatin1Char(flags[i]));
        dm->Data_01().exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, IS_CRP_STD, "
                                          "MONWORK, TUEWORK, WEDWORK, THURWORK, FRIWORK, SATWORK, SUNWORK) "
                                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"), v);
    }
};

TEST_F(StdCalendar, TheLastCoveringStandardCalendarWins)
{
    // "keep" and -5 are markers: a load that finds no calendar must leave both outputs as they
    // were.
    Flags flags{"keep", "", "", "", "", "", ""};
    int dept = -5;
    EXPECT_FALSE(dm->LoadStdCalendar(flags, dept));
    calendar(1, "N", June(1), June(30), "YYYYYYY", 3);   // not the standard one
    calendar(2, "Y", June(13), June(30), "YYYYYYY", 4);  // starts after the session date
    calendar(3, "Y", June(1), June(12), "YYYYYYY", 5);   // ended at midnight before the session time
    EXPECT_FALSE(dm->LoadStdCalendar(flags, dept));
    EXPECT_EQ(flags[0], QStringLiteral("keep"));
    EXPECT_EQ(dept, -5);

    calendar(4, "Y", June(1), June(30), "YYYYYNN", 6);
    ASSERT_TRUE(dm->LoadStdCalendar(flags, dept));
    EXPECT_EQ(flags, MonToFri);
    EXPECT_EQ(dept, 6);
    // This row begins earlier than row 4 and still wins, so a later begin date is not what decides
    // between two calendars that cover the session.
    calendar(5, "Y", QDate(2024, 1, 1), QDate(2024, 12, 31), "YYYYYYN", 7);
    ASSERT_TRUE(dm->LoadStdCalendar(flags, dept));
    EXPECT_EQ(dept, 7);
    EXPECT_EQ(flags[5], QStringLiteral("Y"));
}

TEST_F(StdCalendar, ExceptionsOfTheTopDepartmentsFromTheDatabase)
{
    db::Connection& c = dm->Data_01();
    // Department 2 hangs under department 1, so its day off on the 7th must stay out of the loaded
    // list.
    c.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, NAME) VALUES (2, 1, 'shop')"));
    const QString insert = QStringLiteral("INSERT INTO WIP_CALENDAR_EXCEPTIONS (DEPT_ID, EXCEPTION_DATE, EXCEPTION_TYPE) "
                                          "VALUES (?, ?, ?)");
    c.exec(insert, {1, QDateTime(June(8), QTime(0, 0)), QStringLiteral("+")});   // Saturday works
    c.exec(insert, {1, QDateTime(June(5), QTime(0, 0)), QStringLiteral("-")});   // Wednesday off
    c.exec(insert, {2, QDateTime(June(7), QTime(0, 0)), QStringLiteral("-")});   // not a top department
    const Exceptions list = dm->LoadCalendarExceptions();
    ASSERT_EQ(list.size(), 2u);
    // The 8th was inserted before the 5th; the list comes back in date order.
    EXPECT_EQ(list[0].date, June(5));
    EXPECT_EQ(list[1].type, QStringLiteral("+"));

    EXPECT_EQ(dm->PrevWorkingDay(MonToFri, June(9), list), June(8));
    // 12 -> 11, 10, 8 (Saturday), 7, 6, 4 (the 5th is off)
    EXPECT_EQ(dm->SubtractWorkDays(MonToFri, June(12), 6, list), June(4));

    db::DataSet ds;
    ds.load(c, QStringLiteral("SELECT * FROM WIP_CALENDAR_EXCEPTIONS ORDER BY EXCEPTION_DATE"));
    // Takes the rows of the data set as they are, without choosing departments, so department 2's
    // day off on the 7th counts here and the Friday gives way to the 6th.
    const Exceptions all = TdmUpdata::CalendarExceptionsFrom(ds);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].date, June(7));
    EXPECT_EQ(dm->PrevWorkingDay(MonToFri, June(7), all), June(6));
}

// A calendar day an older version kept as a text (SQLite alone): one the grid reads is read as its
// day; one that names no day covers nothing and is named, with its department and field, so that
// the planning forms say it rather than take the calendar as missing.
TEST_F(StdCalendar, ACalendarDayThatNamesNoDayIsNamedNotTakenAsMissing)
{
    db::Connection& c = dm->Data_01();
    // Parent 0 makes this a top department, so its exceptions are loaded; its name is what the
    // reports of unreadable days begin with.
    c.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, NAME) VALUES (6, 0, '总厂')"));
    calendar(4, "Y", June(1), June(30), "YYYYYNN", 6);
    Flags flags;
    int dept = 0;
    ASSERT_TRUE(dm->LoadStdCalendar(flags, dept));
    EXPECT_TRUE(TdmUpdata::UnreadCalendarDays(c).isEmpty());
    if (c.dialect().isPostgres())
        return; // typed columns: no text is kept
    // An unreadable begin date loses the calendar, while an unreadable exception loses only
    // itself. So found and exceptions vary separately, and named holds one entry for each text
    // that gives no day, the empty text included.
    const struct {
        const char* begin;
        const char* exception; // an exception's day of department 6
        bool found;
        size_t exceptions; // read as days
        QStringList named;
    } cases[] = {
        {"2024/6/1", "2024.6.8", true, 1, {}},
        {"6月1日", "2024-06-08 00:00:00", false, 1, {QStringLiteral("总厂 开始日期 \"6月1日\"")}},
        {"2024-06-01 00:00:00", "下周六", true, 0, {QStringLiteral("总厂 例外日期 \"下周六\"")}},
        {"2024-06-01 00:00:00", "", true, 0, {QStringLiteral("总厂 例外日期 \"\"")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.begin);
        c.exec(QStringLiteral("UPDATE WIP_CALENDAR SET BEGIN_DATE = ? WHERE ID = 4"), {QString::fromUtf8(k.begin)});
        // Leaves the exception of this round as the only one, so that the size and the names
        // checked below belong to this case.
        c.exec(QStringLiteral("DELETE FROM WIP_CALENDAR_EXCEPTIONS"));
        c.exec(QStringLiteral("INSERT INTO WIP_CALENDAR_EXCEPTIONS (DEPT_ID, EXCEPTION_DATE, EXCEPTION_TYPE) VALUES (6, ?, '+')"),
               {QString::fromUtf8(k.exception)});
        EXPECT_EQ(dm->LoadStdCalendar(flags, dept), k.found);
        EXPECT_EQ(TdmUpdata::UnreadCalendarDays(c), k.named);
        EXPECT_EQ(dm->LoadCalendarExceptions().size(), k.exceptions);
    }
}

} // namespace
