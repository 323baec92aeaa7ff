// Excel serial day numbers. In the 1900 date system (the default) serial 1 is 1900-01-01
// and Excel counts a 1900-02-29 that never was (serial 60), so from 1900-03-01 (serial 61)
// on a serial equals the system's day number (day 0 = 1899-12-30). Values below 1 are a
// time of day and read as 1899-12-30 plus that time, as day numbers do. In the 1904 system
// (old Mac workbooks) serial 0 is 1904-01-01. The fraction is the time of day, to the
// millisecond. Date-times are local, as everywhere in the system.
#pragma once
#include <QDateTime>
#include <optional>

namespace tarn::sheet {

// Nothing for a date a workbook cannot hold: before 1900-01-01 (1904-01-01), after
// 9999-12-31, or an invalid date-time. In the 1900 system 1899-12-30 is allowed as the
// "no date" of a time of day.
std::optional<double> ToExcelSerial(const QDateTime& dt, bool date1904 = false);
// Nothing for a negative serial or one past 9999-12-31. The phantom 1900-02-29 reads as
// 1900-02-28.
std::optional<QDateTime> FromExcelSerial(double serial, bool date1904 = false);

} // namespace tarn::sheet
