// The department work calendars without a screen (TDeptCalendarData): shift hours, the end
// hour correction, the hours of a working day, the one standard calendar of the company, the
// stop date, exceptions with their defaults and logs, the delete refusals and the equipment
// calendars cleared at close; on both databases.
#include "BaseCodesFixture.h"
#include "basedata/equipment/TDeptCalendarData.h"

using namespace tarn;
using basedata::TDeptCalendarData;

namespace {

// Drives TDeptCalendarData with the calls a window would make: choose a department, insert a row,
// set its fields, run the exit handler of an edited field, post. The chosen department decides
// which calendars are loaded, the current calendar owns the new shifts, and exceptions belong to
// the department. Order matters: a calendar's day hours are worked out when it is posted with a
// change, so its shifts have to be stored before that. Results are read back through SQL, messages
// through shown() and log entries through logged().
class DeptCalendar : public test::BaseCodesDataTest<TDeptCalendarData> {
protected:
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this test the
        // inserts below would run with no database to use.
        if (IsSkipped())
            return;
        // Two departments, one below the other, let the tests tell rules of one department from
        // rules of the whole company. They must exist before Open().
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (21, 0, '01', '生产'), (22, 21, '0101', '机加')"));
        data->Open();
    }
    // A saved calendar of department 21 with these working weekdays (Monday first, 'Y'/'N').
    int calendar(const QString& week)
    {
        // Loads department 21 again and appends a row, which is returned unposted; a test that
        // needs it stored passes it to PostCalendar. The week needs seven characters: "NYYYYYN"
        // works from Tuesday to Saturday.
        data->tvDeptChange(21);
        const int row = data->InsertCalendar();
        const char* flags[] = {"MONWORK", "TUEWORK", "WEDWORK", "THURWORK", "FRIWORK", "SATWORK", "SUNWORK"};
        for (int d = 0; d < 7; ++d)
            data->Calendars().setValue(row, QString::fromLatin1(flags[d]), QString(week.at(d)));
        return row;
    }
    // Adds a shift to the current calendar, with day 1 as Monday. It returns void because the
    // ASSERT macros require that; a failure in here ends this helper but not the test that called
    // it.
    void shift(int day, int h1, int m1, int h2, int m2)
    {
        const int row = data->InsertShift();
        ASSERT_GE(row, 0);
        db::DataSet& s = data->Shifts();
        s.setValue(row, QStringLiteral("SEQ_NUM"), day);
        s.setValue(row, QStringLiteral("BEGIN_HOUR"), h1);
        s.setValue(row, QStringLiteral("BEGIN_MINUTE"), m1);
        s.setValue(row, QStringLiteral("END_HOUR"), h2);
        s.setValue(row, QStringLiteral("END_MINUTE"), m2);
        // Works out WORKHOUR from the four times, as on leaving the minute field. Without it the
        // shift would be stored with the default of 4 hours, and the day sums would be wrong.
        data->edtMinExit(row);
        ASSERT_TRUE(data->PostShift(row));
    }
    // Compares only the end of an entry, after an underscore, so whatever stands before it does
    // not matter. Looking does not use the entries up: a test can search for several in a row.
    bool logged(const QString& detail)
    {
        for (const QString& text : logs())
            if (text.endsWith(QLatin1Char('_') + detail))
                return true;
        return false;
    }
};

TEST(ShiftHours, TwoDecimalsAndNeverNegative)
{
    struct Case { int h1, m1, h2, m2; double hours; };
    // Minutes become hundredths of an hour: 8:10 to 9:00 is 50 / 60, rounded to 0.83, and 20
    // minutes give 0.33. From 13:45 to 13:30 would be -0.25 and is held at 0. An end of 24:00 is
    // allowed and gives 1 hour after 23:00.
    for (const Case& k : {Case{8, 30, 12, 15, 3.75}, Case{13, 45, 13, 30, 0.0}, Case{8, 0, 17, 0, 9.0},
                          Case{8, 10, 9, 0, 0.83}, Case{7, 0, 7, 20, 0.33}, Case{23, 0, 24, 0, 1.0}})
        EXPECT_DOUBLE_EQ(TDeptCalendarData::ComputeShiftHours(k.h1, k.m1, k.h2, k.m2), k.hours)
            << k.h1 << ":" << k.m1 << "-" << k.h2 << ":" << k.m2;
}

TEST_F(DeptCalendar, NewShiftDefaultsAndEndHourNotAfterStart)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(data->InsertShift(), -1) << "no calendar yet";
    calendar(QStringLiteral("YYYYYNN"));
    const int row = data->InsertShift();
    db::DataSet& s = data->Shifts();
    // The test has not posted the calendar, yet the new shift already carries its id.
    EXPECT_EQ(s.value(row, QStringLiteral("MAIN_ID")).toInt(), data->CalendarID());
    EXPECT_EQ(s.value(row, QStringLiteral("SEQ_NUM")).toInt(), 1);
    EXPECT_EQ(s.value(row, QStringLiteral("BEGIN_HOUR")).toInt(), 8);
    EXPECT_EQ(s.value(row, QStringLiteral("END_HOUR")).toInt(), 17);
    // A fixed default, not the 9 hours between 8 and 17; the exit handlers replace it.
    EXPECT_DOUBLE_EQ(s.value(row, QStringLiteral("WORKHOUR")).toDouble(), 4.0) << "until a time is edited";

    s.setValue(row, QStringLiteral("BEGIN_HOUR"), 23);
    s.setValue(row, QStringLiteral("END_HOUR"), 23);
    // Reading the messages also empties them, so the comparison below sees only what edtHourEExit
    // reports.
    shown();
    // An end equal to the start is moved one hour on, to 24, and the hours follow: 24 - 23 = 1.
    data->edtHourEExit(row);
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptCALENDAR", "MSG01")});
    EXPECT_EQ(s.value(row, QStringLiteral("END_HOUR")).toInt(), 24);
    EXPECT_DOUBLE_EQ(s.value(row, QStringLiteral("WORKHOUR")).toDouble(), 1.0);

    // The apostrophe in the comment is what gets the shift refused; its times are valid by now.
    s.setValue(row, QStringLiteral("COMMENT"), QStringLiteral("夜'班"));
    EXPECT_FALSE(data->PostShift(row));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_DETAIL")), 0);
}

// A weekday outside 1..7, an hour outside 0..23 or a minute outside 0..59 refuses a shift or an
// exception with the message of its range; the end 24:00 the end hour's correction gives stays.
TEST_F(DeptCalendar, TimesOutOfTheirRangeAreRefusedAndNothingIsStored)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(data->PostCalendar(calendar(QStringLiteral("YYYYYNN"))));
    struct Case {
        int day, h1, m1, h2, m2;
        const char* refusal;   // nullptr: stored
    };
    // Hours are judged before minutes and one message is given: 25:70 breaks both ranges but
    // reports MSG09 alone. Hour 24 passes only as an end with minute 0, so 24:30 is refused as an
    // hour. The last two cases are the outermost valid times.
    const Case cases[] = {{8, 8, 0, 17, 0, "MSG08"},  {0, 8, 0, 17, 0, "MSG08"},   {1, 8, 0, 25, 70, "MSG09"},
                          {1, -1, 0, 17, 0, "MSG09"}, {1, 8, 60, 17, 0, "MSG10"},  {1, 8, 0, 17, -5, "MSG10"},
                          {1, 23, 0, 24, 30, "MSG09"}, {1, 23, 0, 24, 0, nullptr}, {7, 0, 0, 23, 59, nullptr}};
    int stored = 0;
    for (const Case& k : cases) {
        // Each case goes through both tables, as shifts and exceptions share the rules for hours
        // and minutes.
        for (db::DataSet* rows : {&data->Shifts(), &data->Exceptions()}) {
            const bool isShift = rows == &data->Shifts();
            const int row = isShift ? data->InsertShift() : data->InsertException();
            ASSERT_GE(row, 0);
            // The date moves on by the number of rows stored so far, so no stored exception
            // repeats the day of an earlier one. The four that are stored fall on June 1, 2, 4 and
            // 6, as stored shifts advance the count too.
            if (isShift)
                rows->setValue(row, QStringLiteral("SEQ_NUM"), k.day);
            else // the exceptions' key is their day and start
                rows->setValue(row, QStringLiteral("EXCEPTION_DATE"), QDateTime(QDate(2024, 6, 1).addDays(stored), QTime()));
            const int times[] = {k.h1, k.m1, k.h2, k.m2};
            const char* fields[] = {"BEGIN_HOUR", "BEGIN_MINUTE", "END_HOUR", "END_MINUTE"};
            // No exit handler is called after these, so the range checks have to be in the posting
            // itself and cannot depend on the fields having been left one by one.
            for (int i = 0; i < 4; ++i)
                rows->setValue(row, QString::fromLatin1(fields[i]), times[i]);
            shown();
            const bool posted = isShift ? data->PostShift(row) : data->PostException(row);
            // An exception has a date instead of a weekday, so the two cases with weekday 8 and 0
            // are refused as shifts but stored as exceptions.
            const bool weekdayOnly = k.refusal && QLatin1String(k.refusal) == QLatin1String("MSG08");
            if (!k.refusal || (weekdayOnly && !isShift)) {
                EXPECT_TRUE(posted) << k.day << " " << k.h1 << ":" << k.m1 << "-" << k.h2 << ":" << k.m2;
                ++stored;
                continue;
            }
            EXPECT_FALSE(posted) << k.day << " " << k.h1 << ":" << k.m1 << "-" << k.h2 << ":" << k.m2;
            EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptCALENDAR", k.refusal)});
            // Removes the refused row, which would otherwise still be pending when the next case
            // inserts its own.
            rows->cancelUpdates();
        }
    }
    // Six rows in all: two valid cases in both tables, and the two weekday cases as exceptions
    // only.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_DETAIL")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS")),
              stored);
    // END_HOUR is left out on purpose, since a stored 24 is valid.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_DETAIL WHERE SEQ_NUM NOT BETWEEN 1 AND 7 "
                                   "OR BEGIN_HOUR > 23 OR BEGIN_MINUTE > 59 OR END_MINUTE > 59")),
              0);
}

TEST_F(DeptCalendar, DayHoursSumEveryShiftOfTheReferenceWeekday)
{
    TARN_REQUIRE_DB();
    struct Case { const char* week; double hours; };
    // The results follow the first working weekday. "NYYYYYN" starts on Tuesday: 4.5 + 4 = 8.5.
    // "YYYYYNN" starts on Monday: 2. The other two start on Thursday and Wednesday, which have no
    // shifts, so they give 0 even though other days do.
    for (const Case& k : {Case{"NYYYYYN", 8.5}, Case{"NNNYYYY", 0.0}, Case{"YYYYYNN", 2.0}, Case{"NNYNNNN", 0.0}}) {
        const int row = calendar(QString::fromLatin1(k.week));
        ASSERT_TRUE(data->PostCalendar(row));
        // With two shifts entered out of order, a calculation that took only the first or the
        // latest one would give 4.5 or 4 instead of 8.5.
        shift(2, 13, 0, 17, 30); // Tuesday's afternoon entered before its morning
        shift(1, 8, 0, 10, 0);
        shift(2, 8, 0, 12, 0);
        ASSERT_TRUE(data->PostCalendar(row)) << "unchanged: nothing to save";
        EXPECT_DOUBLE_EQ(data->Calendars().value(row, QStringLiteral("dayWorkHours")).toDouble(), 0.0)
            << "saved before its shifts";
        // A changed field is needed to make PostCalendar write at all; only then are the day hours
        // taken from the shifts stored meanwhile.
        data->Calendars().setValue(row, QStringLiteral("COMMENT"), QStringLiteral("again"));
        ASSERT_TRUE(data->PostCalendar(row));
        const int id = data->Calendars().value(row, QStringLiteral("ID")).toInt();
        EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT dayWorkHours FROM WIP_CALENDAR WHERE ID = ?"), {id}).toDouble(),
                         k.hours)
            << k.week;
    }
}

TEST_F(DeptCalendar, OneStandardCalendarAndDatesCutToTheDay)
{
    TARN_REQUIRE_DB();
    int first = calendar(QStringLiteral("YYYYYNN"));
    data->Calendars().setValue(first, QStringLiteral("IS_CRP_STD"), QStringLiteral("Y"));
    // The time of day is there to be cut: midnight of May 1 is expected in the table.
    data->Calendars().setValue(first, QStringLiteral("BEGIN_DATE"), QDateTime(QDate(2024, 5, 1), QTime(15, 20)));
    ASSERT_TRUE(data->PostCalendar(first));
    const int firstId = data->Calendars().value(first, QStringLiteral("ID")).toInt();

    // The second calendar belongs to another department, which shows that the standard flag is
    // unique across the company and not just within a department.
    data->tvDeptChange(22);
    const int second = data->InsertCalendar();
    data->Calendars().setValue(second, QStringLiteral("IS_CRP_STD"), QStringLiteral("Y"));
    ASSERT_TRUE(data->PostCalendar(second));
    const int secondId = data->Calendars().value(second, QStringLiteral("ID")).toInt();

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR WHERE IS_CRP_STD = 'Y'")), 1);
    // The flag moves to the calendar posted last; the first one loses it without being posted
    // again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR WHERE IS_CRP_STD = 'Y' AND ID = ?"), {secondId}), 1);
    db::Query q = c().query(QStringLiteral("SELECT BEGIN_DATE, END_DATE FROM WIP_CALENDAR WHERE ID = ?"), {firstId});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(q.value(1).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << "empty stop date: never current";
    EXPECT_TRUE(logged(msg("frmtv_DeptCALENDAR", "MSG02") + QString::number(secondId)));
    EXPECT_TRUE(logged(msg("frmtv_DeptCALENDAR", "MSG05") + QString::number(firstId) + msg("frmtv_DeptCALENDAR", "MSG06")
                       + QStringLiteral("2024-05-01") + msg("frmtv_DeptCALENDAR", "MSG07") + QStringLiteral("1899-12-30")));

    // An apostrophe is refused in a calendar's comment as well, here with a message of dmUpdata
    // instead of the window's own.
    data->Calendars().setValue(second, QStringLiteral("COMMENT"), QStringLiteral("it's"));
    shown();
    EXPECT_FALSE(data->PostCalendar(second));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err024")});
}

// A calendar an older version kept with a day typed as text (SQLite alone): saved again for
// another change, a day the grid reads gets its stored form, a text that names no day stays as
// it stands, never no day or day 0.
TEST_F(DeptCalendar, AnOlderDayThatNamesNoDayIsKeptWhenTheCalendarIsSavedAgain)
{
    TARN_REQUIRE_DB();
    if (test::CurrentKind() != db::Kind::SQLite)
        GTEST_SKIP() << "PostgreSQL types the columns and never kept a text";
    c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, MONWORK) "
                            "VALUES (5, 21, '5月1日', '2024/12/31', 'Y')"));
    data->tvDeptChange(21);
    ASSERT_EQ(data->Calendars().rowCount(), 1);
    // Without a change there would be nothing to save, and the two dates would not pass through
    // the writing code that is being checked.
    data->Calendars().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("改过"));
    ASSERT_TRUE(data->PostCalendar(0));
    db::Query q = c().query(QStringLiteral("SELECT BEGIN_DATE, END_DATE, COMMENT FROM WIP_CALENDAR WHERE ID = 5"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("5月1日"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-12-31 00:00:00"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("改过"));
}

TEST_F(DeptCalendar, ExceptionDefaultsPostingAndDeleteRefusals)
{
    TARN_REQUIRE_DB();
    const int cal = calendar(QStringLiteral("YYYYYNN"));
    ASSERT_TRUE(data->PostCalendar(cal));
    shift(1, 8, 0, 12, 0);
    // The two obstacles to deletion are tried one at a time: first a shift, which is then deleted,
    // and further down an exception.
    EXPECT_FALSE(data->DeleteCalendar(cal)) << "it has a shift";
    ASSERT_TRUE(data->DeleteShift(0));

    const int row = data->InsertException();
    db::DataSet& ex = data->Exceptions();
    EXPECT_EQ(ex.value(row, QStringLiteral("DEPT_ID")).toInt(), 21);
    EXPECT_EQ(ex.value(row, QStringLiteral("EXCEPTION_DATE")).toDateTime().date(), QDate(2024, 5, 21));
    EXPECT_EQ(ex.value(row, QStringLiteral("BEGIN_HOUR")).toInt(), 8);
    EXPECT_EQ(ex.value(row, QStringLiteral("END_HOUR")).toInt(), 17);
    // The type has no default, unlike the day and the hours.
    EXPECT_TRUE(ex.value(row, QStringLiteral("EXCEPTION_TYPE")).isNull());
    EXPECT_TRUE(logged(msg("frmtv_DeptCALENDAR", "MSG03")));
    ex.setValue(row, QStringLiteral("EXCEPTION_DATE"), QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
    ex.setValue(row, QStringLiteral("EXCEPTION_TYPE"), QStringLiteral("+"));
    ASSERT_TRUE(data->PostException(row));
    EXPECT_TRUE(logged(msg("frmtv_DeptCALENDAR", "MSG04") + QStringLiteral("2024-06-01")));
    // The exception was given 10:30 as its time; finding it by midnight proves that the time was
    // cut.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID = 21 AND EXCEPTION_DATE = ? "
                                   "AND EXCEPTION_TYPE = '+'"),
                    {QDateTime(QDate(2024, 6, 1), QTime(0, 0))}),
              1);

    // The row read again is changed in place (found by its date and start).
    ASSERT_EQ(ex.rowCount(), 1);
    ex.setValue(0, QStringLiteral("EXCEPTION_TYPE"), QStringLiteral("-"));
    ASSERT_TRUE(data->PostException(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE EXCEPTION_TYPE = '-'")), 1);
    // Still one row: posting a row that was read back updates it instead of adding a second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS")), 1);

    // The calendar has no shifts left, so the department's exception alone causes this refusal;
    // once it is deleted, the same calendar can go.
    EXPECT_FALSE(data->DeleteCalendar(cal)) << "its department has an exception";
    ASSERT_TRUE(data->DeleteException(0));
    EXPECT_TRUE(data->DeleteCalendar(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR")), 0);
}

TEST_F(DeptCalendar, DeletingTheLastCalendarMakesTheOneBeforeCurrent)
{
    TARN_REQUIRE_DB();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(data->PostCalendar(calendar(QStringLiteral("YYYYYNN"))));
    // Kept before the deletion, to prove that the calendar which becomes current is the former
    // neighbour itself and not merely some row at index 1.
    const int before = data->Calendars().value(1, QStringLiteral("ID")).toInt();
    data->SelectCalendar(2);
    ASSERT_TRUE(data->DeleteCalendar(2));
    EXPECT_EQ(data->CurrentCalendar(), 1);
    EXPECT_EQ(data->CalendarID(), before);
    // A new shift must attach to the calendar that has become current, not to the deleted one. If
    // the insertion fails, the 0 makes the comparison fail without reading a row that does not
    // exist.
    EXPECT_EQ(data->InsertShift() >= 0 ? data->Shifts().value(0, QStringLiteral("MAIN_ID")).toInt() : 0, before);
}

TEST_F(DeptCalendar, ClosingWritesPendingShiftsAndClearsEveryEquipmentCalendar)
{
    TARN_REQUIRE_DB();
    // The second machine stands in department 22, which is never chosen here, so clearing only the
    // current department's machines would leave one of them uncleared.
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, calendarid) VALUES (1, 21, 'M1', 5), (2, 22, 'M2', 6)"));
    calendar(QStringLiteral("YYYYYNN"));
    // Neither the calendar nor this shift is posted by the test; both counts of 1 below depend on
    // FormClose leaving nothing unsaved.
    data->InsertShift();
    data->FormClose();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_DETAIL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE calendarid = 0")), 2);
}

} // namespace
