// The data of the department work calendars (Tfrmtv_DeptCALENDAR), without a widget: the
// calendars of the selected department (WIP_CALENDAR), the shifts of the current calendar
// (WIP_CALENDAR_DETAIL) and the department's dated exceptions (WIP_CALENDAR_EXCEPTIONS). A
// saved calendar, shift or exception is written at once; closing the window clears the calendar
// the scheduler resolved for every equipment, so that it is resolved again.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TDeptCalendarData {
public:
    static constexpr const char* Section = "frmtv_DeptCALENDAR";
    static constexpr const char* CalendarTable = "WIP_CALENDAR";
    static constexpr const char* ShiftTable = "WIP_CALENDAR_DETAIL";
    static constexpr const char* ExceptionTable = "WIP_CALENDAR_EXCEPTIONS";

    explicit TDeptCalendarData(TdmUpdata& dm);

    // The edit right of the function.
    void Open();
    bool CanEdit() const { return canEdit_; }
    void SetCanEdit(bool canEdit) { canEdit_ = canEdit; }

    db::DataSet& Calendars() { return calendars_; }
    db::DataSet& Shifts() { return shifts_; }
    db::DataSet& Exceptions() { return exceptions_; }
    int DeptID() const { return deptId_; }
    int CurrentCalendar() const { return calendarRow_; }
    int CalendarID() const;

    // Hours of a shift from h1:m1 to h2:m2 of one day, two decimals (halves to the even
    // hundredth); an end before the start gives 0.
    static double ComputeShiftHours(int h1, int m1, int h2, int m2);
    // The weekday whose shifts give the hours of a working day: the first of Monday, Tuesday,
    // Wednesday that is a working day of the calendar row (1, 2, 3), 0 when none is.
    int ReferenceDay(int calendarRow) const;

    // Another department (0: none): pending changes written, its calendars (the first one
    // current, with its shifts) and its exceptions read.
    void tvDeptChange(int deptId);
    // Another calendar (-1: none): pending shifts written, its shifts read by weekday and start.
    void SelectCalendar(int row);

    // A new calendar of the department: Monday to Friday, 7 days a cycle, from the session
    // date, not standard; logged 10003 (MSG02 + ID). -1 without a department or a key.
    int InsertCalendar();
    // The save rule: a quote in COMMENT refuses; dayWorkHours = the hours of every shift of the
    // reference weekday; the dates cut to days (an empty stop date becomes 1899-12-30); stamps;
    // log 10004. A standard calendar clears the mark of every other one in the same
    // transaction. False when refused or not written.
    bool PostCalendar(int row);
    // Refused without a message when the calendar has shifts or the department has exceptions;
    // the calendar in its place (or the last one) becomes current.
    bool DeleteCalendar(int row);

    // A new shift of the current calendar at the end of the list: Monday 08:00 to 17:00,
    // WORKHOUR 4 until a time is edited; -1 (no message) without a calendar.
    int InsertShift();
    // Start hour, start or end minute edited: the hours again.
    void edtHourExit(int row);
    void edtMinExit(int row);
    // End hour edited: one not after the start shows MSG01 and becomes start + 1; the hours again.
    void edtHourEExit(int row);
    // The time cells hold what a week and a day have: the weekday (SEQ_NUM) 1 to 7, hours 0 to
    // 23, minutes 0 to 59. False, with the message of the range, for a typed whole number
    // outside it; anything else is left to the cell's own check.
    bool AcceptTimeCell(const QString& field, const QVariant& typed) const;
    // A quote in COMMENT or a time out of its range refuses the shift; otherwise it is written.
    // The end 24:00, which the end hour's correction gives a shift starting at 23, is the end
    // of the day and kept.
    bool PostShift(int row);
    bool DeleteShift(int row);

    // A new exception of the department: tomorrow (session date + 1) 08:00 to 17:00, no type;
    // logged 10003 (MSG03). -1 without a department.
    int InsertException();
    // A quote in COMMENT or a time out of its range refuses; the date cut to its day, stamps, log 10004 (MSG04 + date);
    // written and the list read again.
    bool PostException(int row);
    bool DeleteException(int row);

    // The first pending row of each list is saved; false when one was refused.
    bool WritePending();
    // The window closes: pending changes written, every equipment's resolved calendar cleared.
    void FormClose();

private:
    void LoadCalendars();
    void LoadExceptions();
    double DayWorkHours(int calendarRow);
    void ComputeShiftHours(int row);
    bool TimesInRange(const db::DataSet& rows, int row) const;
    QString msg(const char* key) const;

    TdmUpdata& dm_;
    db::DataSet calendars_, shifts_, exceptions_;
    bool canEdit_ = false;
    int deptId_ = 0;
    int calendarRow_ = -1;
};

} // namespace tarn::basedata
