/*
 * Keeps the calendars of one department, the shifts of the current calendar and the department's
 * exception days, and writes them row by row. tvDeptChange settles pending edits and reloads;
 * LoadCalendars then picks the first calendar, and SelectCalendar reads its shifts. calendarRow_
 * ties the shifts to their calendar, so a change of calendar has to go through SelectCalendar.
 * Shift hours are computed from the times, and a calendar's daily hours are summed from the shifts
 * of one reference day when the calendar is posted. FormClose writes what is left and resets the
 * calendar of the equipment.
 */
#include "basedata/equipment/TDeptCalendarData.h"
#include "platform/db/DayNumber.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/Rounding.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDateTime>
#include <algorithm>

namespace tarn::basedata {

namespace {

// The key columns handed to each save. A calendar has its own ID; shifts and exceptions are
// identified by what they belong to and when they begin.
const QStringList CalendarKey{QStringLiteral("ID")};
const QStringList ShiftKey{QStringLiteral("MAIN_ID"), QStringLiteral("SEQ_NUM"), QStringLiteral("BEGIN_HOUR")};
const QStringList ExceptionKey{QStringLiteral("DEPT_ID"), QStringLiteral("EXCEPTION_DATE"), QStringLiteral("BEGIN_HOUR"),
                               QStringLiteral("BEGIN_MINUTE")};
// The column searched for quotes before a row of any of the three data sets is posted.
const QStringList Comment{QStringLiteral("COMMENT")};

// A date-time cut to its day; null stays null. A text an older version kept that names no day
// stays as it stands (the grid shows it, the planning forms name it), never becomes no day.
QVariant DayOf(const QVariant& value)
{
    const db::StoredDay read = db::ReadStoredDay(value);
    if (read.isUnread())
        return value;
    if (!read.day.isValid())
        return {};
    // For example, 2024-05-03 14:30 becomes 2024-05-03 00:00.
    return QDateTime(read.day.date(), QTime(0, 0));
}

QString DateText(const QVariant& value)
{
    // For the log texts: a value that cannot be read as a day is given as it stands, and a missing
    // day gives an empty text.
    const db::StoredDay read = db::ReadStoredDay(value);
    return read.isUnread() ? read.unread : read.day.date().toString(QStringLiteral("yyyy-MM-dd"));
}

int IntOf(const db::DataSet& rows, int row, const char* column)
{
    // A null or non-numeric value comes back as 0.
    return rows.value(row, QString::fromLatin1(column)).toInt();
}

// The range of a time cell and the message that names it.
struct CalendarTimeRange {
    const char* field;
    // Both bounds are allowed values.
    int low, high;
    const char* key;
};
// SEQ_NUM is the day of the week, with 1 for Monday as ReferenceDay counts it. Begin and end cells
// share a message.
constexpr CalendarTimeRange CalendarTimeRanges[] = {
    {"SEQ_NUM", 1, 7, "MSG08"},      {"BEGIN_HOUR", 0, 23, "MSG09"},   {"END_HOUR", 0, 23, "MSG09"},
    {"BEGIN_MINUTE", 0, 59, "MSG10"}, {"END_MINUTE", 0, 59, "MSG10"},
};

const CalendarTimeRange* CalendarTimeRangeOf(const QString& field)
{
    for (const CalendarTimeRange& range : CalendarTimeRanges)
        if (field.compare(QLatin1String(range.field), Qt::CaseInsensitive) == 0)
            return &range;
    // Null tells the caller that the field has no range to check, as with COMMENT.
    return nullptr;
}

} // namespace

TDeptCalendarData::TDeptCalendarData(TdmUpdata& dm) : dm_(dm) {}

QString TDeptCalendarData::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

void TDeptCalendarData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    // Department 0 stands for none chosen: InsertCalendar and InsertException refuse to add rows
    // to it.
    tvDeptChange(0);
}

int TDeptCalendarData::CalendarID() const
{
    // Gives 0 for both special values of calendarRow_, -1 (no calendar) and -2 (shifts not read
    // yet). InsertShift takes 0 as a refusal.
    return calendarRow_ >= 0 && calendarRow_ < calendars_.rowCount() ? IntOf(calendars_, calendarRow_, "ID") : 0;
}

// Borrows an hour when the end minute is the smaller one: 8:30 to 17:15 becomes 16 hours 75
// minutes, so 8 + 45/60 = 8.75. An end before the start gives 0, so 22:00 to 6:00 counts no hours.
double TDeptCalendarData::ComputeShiftHours(int h1, int m1, int h2, int m2)
{
    if (m2 < m1) {
        h2 -= 1;
        m2 += 60;
    }
    const double hours = (h2 - h1) + (m2 - m1) / 60.0;
    return hours < 0 ? 0.0 : RoundTo(hours, 2);
}

// Picks the day whose shifts stand for the whole calendar: the first working day from Monday (1)
// to Wednesday (3). With MONWORK "N" and TUEWORK "Y" the result is 2. Later days are not looked
// at, so a calendar that works only from Thursday on gives 0.
int TDeptCalendarData::ReferenceDay(int row) const
{
    int day = 0;
    for (const char* flag : {"MONWORK", "TUEWORK", "WEDWORK"}) {
        ++day;
        if (calendars_.value(row, QString::fromLatin1(flag)).toString() == QLatin1String("Y"))
            return day;
    }
    return 0;
}

void TDeptCalendarData::tvDeptChange(int deptId)
{
    // Has to run while deptId_ still names the old department, because PostException reloads the
    // exceptions by it. The result is not used: a refused row does not stop the change and is lost
    // in the reload.
    WritePending();
    deptId_ = deptId;
    LoadCalendars();
    LoadExceptions();
}

void TDeptCalendarData::LoadCalendars()
{
    calendars_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_CALENDAR WHERE DEPT_ID = ? ORDER BY BEGIN_DATE, ID"),
                    {deptId_});
    // Without this, a reload that ends on the same row number would return early from
    // SelectCalendar and keep the old shifts. It also stops SelectCalendar from posting a shift of
    // the previous list.
    calendarRow_ = -2; // nothing shown yet: the shifts are read below
    SelectCalendar(calendars_.rowCount() > 0 ? 0 : -1);
}

void TDeptCalendarData::LoadExceptions()
{
    exceptions_.load(dm_.Data_01(),
                     QStringLiteral("SELECT * FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID = ? "
                                    "ORDER BY EXCEPTION_DATE, BEGIN_HOUR, BEGIN_MINUTE"),
                     {deptId_});
}

void TDeptCalendarData::SelectCalendar(int row)
{
    if (row == calendarRow_)
        return;
    // The pending shift is posted before its list is replaced. If it is refused, the message has
    // been shown and the switch goes on, so the typed values are dropped.
    if (calendarRow_ != -2) {
        const int pending = PendingRow(shifts_);
        if (pending >= 0)
            PostShift(pending);
    }
    calendarRow_ = row;
    // With no calendar current the query runs with MAIN_ID 0, which also clears the shifts shown
    // before.
    shifts_.load(dm_.Data_01(),
                 QStringLiteral("SELECT * FROM WIP_CALENDAR_DETAIL WHERE MAIN_ID = ? ORDER BY SEQ_NUM, BEGIN_HOUR"),
                 {CalendarID()});
}

int TDeptCalendarData::InsertCalendar()
{
    if (deptId_ <= 0)
        return -1;
    // The key is fetched before the row is appended, so a failure here leaves no half-filled row
    // behind.
    const int key = dm_.GetNextID(QString::fromLatin1(CalendarTable), QStringLiteral("ID"));
    if (key <= 0)
        return -1;
    const int row = calendars_.appendRow();
    const QDateTime now = dm_.SessionNow();
    calendars_.setValue(row, QStringLiteral("ID"), key);
    calendars_.setValue(row, QStringLiteral("DEPT_ID"), deptId_);
    calendars_.setValue(row, QStringLiteral("BUCKET_CYCLE"), 7);
    // Monday counts as a working day, so ReferenceDay of a new calendar is 1.
    for (const char* day : {"MONWORK", "TUEWORK", "WEDWORK", "THURWORK", "FRIWORK"})
        calendars_.setValue(row, QString::fromLatin1(day), QStringLiteral("Y"));
    calendars_.setValue(row, QStringLiteral("SATWORK"), QStringLiteral("N"));
    calendars_.setValue(row, QStringLiteral("SUNWORK"), QStringLiteral("N"));
    calendars_.setValue(row, QStringLiteral("IS_CRP_STD"), QStringLiteral("N"));
    calendars_.setValue(row, QStringLiteral("BEGIN_DATE"), QDateTime(now.date(), QTime(0, 0)));
    calendars_.setValue(row, QStringLiteral("CREATION_DATE"), now);
    calendars_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // Logged when the row is added to the list; the row itself reaches the table only with
    // PostCalendar.
    dm_.LogOperation(10003, msg("MSG02") + QString::number(key));
    SelectCalendar(row);
    return row;
}

double TDeptCalendarData::DayWorkHours(int row)
{
    // No reference day means 0 hours, whatever shifts the calendar has.
    const int day = ReferenceDay(row);
    if (day == 0)
        return 0.0;
    const int id = IntOf(calendars_, row, "ID");
    double sum = 0.0;
    // Only the current calendar has its shifts in memory. Two Monday shifts of 4 and 3.5 hours add
    // up to 7.5.
    if (row == calendarRow_) {
        // The shifts as they stand in the list, edits not yet written included.
        for (int s = 0; s < shifts_.rowCount(); ++s)
            if (IntOf(shifts_, s, "MAIN_ID") == id && IntOf(shifts_, s, "SEQ_NUM") == day)
                sum += shifts_.value(s, QStringLiteral("WORKHOUR")).toDouble();
    } else {
        // Another calendar's shifts are summed in the database; COALESCE turns a sum over no rows
        // into 0.
        sum = dm_.Data_01()
                  .scalar(QStringLiteral("SELECT COALESCE(SUM(WORKHOUR), 0) FROM WIP_CALENDAR_DETAIL "
                                         "WHERE MAIN_ID = ? AND SEQ_NUM = ?"),
                          {id, day})
                  .toDouble();
    }
    return RoundTo(sum, 2);
}

bool TDeptCalendarData::PostCalendar(int row)
{
    if (!IsPending(calendars_, row))
        return true;
    if (HasQuote(calendars_, row, Comment)) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    // The daily hours are refreshed only here, so a shift changed later counts when the calendar
    // is next posted.
    calendars_.setValue(row, QStringLiteral("dayWorkHours"), DayWorkHours(row));
    calendars_.setValue(row, QStringLiteral("BEGIN_DATE"), DayOf(calendars_.value(row, QStringLiteral("BEGIN_DATE"))));
    QVariant end = DayOf(calendars_.value(row, QStringLiteral("END_DATE")));
    if (end.isNull())
        end = QDateTime(QDate(1899, 12, 30), QTime(0, 0)); // day zero: never current for the scheduler
    calendars_.setValue(row, QStringLiteral("END_DATE"), end);
    calendars_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    calendars_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    calendars_.setValue(row, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
    const QVariant id = calendars_.value(row, QStringLiteral("ID"));
    const bool standard = calendars_.value(row, QStringLiteral("IS_CRP_STD")).toString() == QLatin1String("Y");
    // Put together before the save, from the dates already cut to the day; an open end therefore
    // appears in the log as 1899-12-30.
    const QString log = msg("MSG05") + id.toString() + msg("MSG06")
                        + DateText(calendars_.value(row, QStringLiteral("BEGIN_DATE"))) + msg("MSG07") + DateText(end);
    db::Connection& conn = dm_.Data_01();
    return SaveAtOnce(
        dm_, calendars_, QString::fromLatin1(CalendarTable), CalendarKey,
        [&] {
            // The calendar being saved becomes the only standard calendar of the company.
            if (standard)
                conn.exec(QStringLiteral("UPDATE WIP_CALENDAR SET IS_CRP_STD = 'N' WHERE ID <> ? AND IS_CRP_STD = 'Y'"), {id});
            return true;
        },
        [&] { dm_.LogOperation(conn, 10004, log); });
}

bool TDeptCalendarData::DeleteCalendar(int row)
{
    if (row < 0 || row >= calendars_.rowCount())
        return false;
    db::Connection& conn = dm_.Data_01();
    const QVariant id = calendars_.value(row, QStringLiteral("ID"));
    // Exceptions belong to the department, not to one calendar, so a single one blocks the
    // deletion of all its calendars. The shifts in the list are counted as well, because a new one
    // may not be in the table yet. The refusal shows no message here.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_DETAIL WHERE MAIN_ID = ?"), {id}).toInt() > 0
        || (row == calendarRow_ && shifts_.rowCount() > 0)
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID = ?"), {deptId_}).toInt() > 0)
        return false;
    calendars_.deleteRow(row);
    if (!SaveAtOnce(dm_, calendars_, QString::fromLatin1(CalendarTable), CalendarKey)) {
        // Reading the list again brings back the row that could not be deleted.
        LoadCalendars();
        return false;
    }
    // The calendar that takes the deleted one's place in the list becomes current.
    calendarRow_ = -2;
    // Deleting row 2 of three gives min(2, 1) = 1, the new last row; deleting the only row gives
    // -1, no calendar. The reset to -2 makes the shifts load even when the row number stays the
    // same.
    SelectCalendar(std::min(row, calendars_.rowCount() - 1));
    return true;
}

int TDeptCalendarData::InsertShift()
{
    const int calendar = CalendarID();
    if (calendar <= 0)
        return -1;
    const int row = shifts_.appendRow();
    shifts_.setValue(row, QStringLiteral("MAIN_ID"), calendar);
    shifts_.setValue(row, QStringLiteral("SEQ_NUM"), 1);
    shifts_.setValue(row, QStringLiteral("BEGIN_HOUR"), 8);
    shifts_.setValue(row, QStringLiteral("BEGIN_MINUTE"), 0);
    shifts_.setValue(row, QStringLiteral("END_HOUR"), 17);
    shifts_.setValue(row, QStringLiteral("END_MINUTE"), 0);
    // Not the 9 hours of the times: recomputed as soon as a time is edited.
    shifts_.setValue(row, QStringLiteral("WORKHOUR"), 4);
    return row;
}

// Checks a single cell while it is typed. Fields without a range and texts that are no whole
// number pass here. An END_HOUR of 24 is refused, although TimesInRange accepts a row that ends at
// 24:00.
bool TDeptCalendarData::AcceptTimeCell(const QString& field, const QVariant& typed) const
{
    const CalendarTimeRange* range = CalendarTimeRangeOf(field);
    bool whole = false;
    const int value = typed.toString().trimmed().toInt(&whole);
    if (!range || !whole || (value >= range->low && value <= range->high))
        return true;
    dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(range->key));
    return false;
}

bool TDeptCalendarData::TimesInRange(const db::DataSet& rows, int row) const
{
    for (const CalendarTimeRange& range : CalendarTimeRanges) {
        // A column the data set does not have is skipped, so the same table of ranges serves
        // shifts and exceptions.
        const int column = rows.columnIndex(QLatin1String(range.field));
        if (column < 0)
            continue;
        const int value = rows.value(row, column).toInt();
        // Midnight as an end is allowed as 24:00 only; 24:30 is refused. A null cell reads as 0,
        // which passes for hours and minutes but not for SEQ_NUM.
        const bool endOfDay = qstrcmp(range.field, "END_HOUR") == 0 && value == 24 && IntOf(rows, row, "END_MINUTE") == 0;
        if ((value < range.low || value > range.high) && !endOfDay) {
            dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(range.key));
            return false;
        }
    }
    return true;
}

// Overwrites WORKHOUR from the four time cells, so hours typed by hand last only until a time is
// edited.
void TDeptCalendarData::ComputeShiftHours(int row)
{
    shifts_.setValue(row, QStringLiteral("WORKHOUR"),
                     ComputeShiftHours(IntOf(shifts_, row, "BEGIN_HOUR"), IntOf(shifts_, row, "BEGIN_MINUTE"),
                                       IntOf(shifts_, row, "END_HOUR"), IntOf(shifts_, row, "END_MINUTE")));
}

void TDeptCalendarData::edtHourExit(int row)
{
    ComputeShiftHours(row);
}

void TDeptCalendarData::edtMinExit(int row)
{
    ComputeShiftHours(row);
}

void TDeptCalendarData::edtHourEExit(int row)
{
    const int start = IntOf(shifts_, row, "BEGIN_HOUR");
    // The end hour has to be later than the begin hour, whatever the minutes: 8:00 to 8:30 is
    // corrected to 9:30, because only the hour is replaced, and gives 1.5 hours. A start of 23
    // gives 24, which TimesInRange accepts if END_MINUTE is 0.
    if (start >= IntOf(shifts_, row, "END_HOUR")) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        shifts_.setValue(row, QStringLiteral("END_HOUR"), start + 1);
    }
    ComputeShiftHours(row);
}

bool TDeptCalendarData::PostShift(int row)
{
    if (!IsPending(shifts_, row))
        return true;
    if (HasQuote(shifts_, row, Comment)) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    // Ranges are checked again for the whole row, since defaults and corrected hours do not pass
    // through AcceptTimeCell.
    if (!TimesInRange(shifts_, row))
        return false;
    return SaveAtOnce(dm_, shifts_, QString::fromLatin1(ShiftTable), ShiftKey);
}

bool TDeptCalendarData::DeleteShift(int row)
{
    if (row < 0 || row >= shifts_.rowCount())
        return false;
    shifts_.deleteRow(row);
    return SaveAtOnce(dm_, shifts_, QString::fromLatin1(ShiftTable), ShiftKey);
}

int TDeptCalendarData::InsertException()
{
    if (deptId_ <= 0)
        return -1;
    const QDateTime now = dm_.SessionNow();
    const int row = exceptions_.appendRow();
    exceptions_.setValue(row, QStringLiteral("DEPT_ID"), deptId_);
    // A new exception is proposed for tomorrow, at midnight, because the column holds a day
    // without a time.
    exceptions_.setValue(row, QStringLiteral("EXCEPTION_DATE"), QDateTime(now.date().addDays(1), QTime(0, 0)));
    exceptions_.setValue(row, QStringLiteral("BEGIN_HOUR"), 8);
    exceptions_.setValue(row, QStringLiteral("BEGIN_MINUTE"), 0);
    exceptions_.setValue(row, QStringLiteral("END_HOUR"), 17);
    exceptions_.setValue(row, QStringLiteral("END_MINUTE"), 0);
    exceptions_.setValue(row, QStringLiteral("CREATION_DATE"), now);
    exceptions_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // As with calendars, the addition is logged before the row is saved.
    dm_.LogOperation(10003, msg("MSG03"));
    return row;
}

bool TDeptCalendarData::PostException(int row)
{
    if (!IsPending(exceptions_, row))
        return true;
    if (HasQuote(exceptions_, row, Comment)) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    if (!TimesInRange(exceptions_, row))
        return false;
    const QVariant day = DayOf(exceptions_.value(row, QStringLiteral("EXCEPTION_DATE")));
    // Cut to the day before saving, because EXCEPTION_DATE is part of the key.
    exceptions_.setValue(row, QStringLiteral("EXCEPTION_DATE"), day);
    exceptions_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    exceptions_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    exceptions_.setValue(row, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
    const QString log = msg("MSG04") + DateText(day);
    db::Connection& conn = dm_.Data_01();
    if (!SaveAtOnce(dm_, exceptions_, QString::fromLatin1(ExceptionTable), ExceptionKey, {},
                    [&] { dm_.LogOperation(conn, 10004, log); }))
        return false;
    // Puts the saved row in its place by date and time, so a row number held from before the call
    // may now point to another exception.
    LoadExceptions();
    return true;
}

bool TDeptCalendarData::DeleteException(int row)
{
    if (row < 0 || row >= exceptions_.rowCount())
        return false;
    exceptions_.deleteRow(row);
    if (!SaveAtOnce(dm_, exceptions_, QString::fromLatin1(ExceptionTable), ExceptionKey)) {
        // The row was removed from the list before the save, so a failure reads the list again to
        // show it.
        LoadExceptions();
        return false;
    }
    return true;
}

// The post stands before "&& ok" so that it runs even after an earlier refusal: one refused row
// does not keep the other two data sets from being written. The calendar can go first because
// DayWorkHours counts the current shifts from memory, including an unsaved one.
bool TDeptCalendarData::WritePending()
{
    bool ok = true;
    if (const int row = PendingRow(calendars_); row >= 0)
        ok = PostCalendar(row) && ok;
    if (const int row = PendingRow(shifts_); row >= 0)
        ok = PostShift(row) && ok;
    if (const int row = PendingRow(exceptions_); row >= 0)
        ok = PostException(row) && ok;
    return ok;
}

void TDeptCalendarData::FormClose()
{
    // The result is not used: a refused row does not hold up the close.
    WritePending();
    // Every equipment resolves its calendar again at the next scheduling.
    dm_.Data_01().exec(QStringLiteral("UPDATE WIP_EQUIPMENT SET calendarid = 0"));
}

} // namespace tarn::basedata
