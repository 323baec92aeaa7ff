#include "platform/db/DayNumber.h"
#include <cmath>

namespace tarn::db {

namespace {
const QDate Epoch(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;
}

double ToDayNumber(const QDate& d)
{
    return double(Epoch.daysTo(d));
}

double ToDayNumber(const QDateTime& dt)
{
    const double day = double(Epoch.daysTo(dt.date()));
    return day + dt.time().msecsSinceStartOfDay() / MsecsPerDay;
}

QDateTime FromDayNumber(double day)
{
    double whole = std::floor(day);
    qint64 ms = qint64(std::llround((day - whole) * MsecsPerDay));
    if (ms >= qint64(MsecsPerDay)) { // rounding reached the next midnight
        whole += 1;
        ms = 0;
    }
    return QDateTime(Epoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString SqlDateTimeText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace tarn::db
