/*
 * Converts date-times to serial day numbers and back for both date systems. Whole days and the
 * time of day are handled apart: days are counted from an epoch, with a shift for the 1900 serials
 * below 61, and the milliseconds of the day make up the fraction.
 */
#include "platform/sheet/ExcelDate.h"
#include <cmath>

namespace tarn::sheet {

namespace {

const QDate Epoch1900(1899, 12, 30); // day 0 of serials from 61 on
const QDate Epoch1904(1904, 1, 1);
const QDate FirstMarch1900(1900, 3, 1);
const QDate LastDate(9999, 12, 31);
constexpr qint64 MsecsPerDay = 86400000;
constexpr double MaxSerial = 2958466; // 10000-01-01 in either system, with room to spare

} // namespace

std::optional<double> ToExcelSerial(const QDateTime& dt, bool date1904)
{
    if (!dt.isValid() || dt.date() > LastDate)
        return std::nullopt;
    const QDate date = dt.date();
    qint64 days = 0;
    if (date1904) {
        if (date < Epoch1904)
            return std::nullopt;
        days = Epoch1904.daysTo(date);
    } else {
        if (date < Epoch1900 || date == Epoch1900.addDays(1)) // 1899-12-31 has no serial
            return std::nullopt;
        days = Epoch1900.daysTo(date);
        // 1900-01-01 lies 2 days after the epoch and gets serial 1; 1900-02-28 lies 60 days after
        // it and gets 59. Serial 60 is thus never written.
        if (date > Epoch1900 && date < FirstMarch1900)
            days -= 1; // before the phantom leap day
    }
    return double(days) + double(dt.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
}

std::optional<QDateTime> FromExcelSerial(double serial, bool date1904)
{
    // This comes before the casts below, because converting NaN or a huge double to an integer is
    // undefined.
    if (!std::isfinite(serial) || serial < 0 || serial > MaxSerial)
        return std::nullopt;
    double whole = std::floor(serial);
    qint64 ms = std::llround((serial - whole) * double(MsecsPerDay));
    if (ms >= MsecsPerDay) { // rounding reached the next midnight
        whole += 1;
        ms = 0;
    }
    QDate date;
    if (date1904) {
        date = Epoch1904.addDays(qint64(whole));
    } else if (whole == 0) {
        date = Epoch1900;
    } else if (whole < 60) {
        date = Epoch1900.addDays(qint64(whole) + 1);
    } else if (whole == 60) {
        date = FirstMarch1900.addDays(-1);
    } else {
        date = Epoch1900.addDays(qint64(whole));
    }
    // MaxSerial alone is not enough: in the 1904 system the same serial falls about four years
    // later, and rounding up to midnight can also pass the last date.
    if (!date.isValid() || date > LastDate)
        return std::nullopt;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace tarn::sheet
