// The day the demo company is made, and every date of the demo counted from it: the demo's
// documents, runs and plans lie around that day, where the forms' default ranges (the
// session's date) find them.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn {

// The database's day (TARN_CLOCK pins it), unless SetDemoDay gave one.
QDate DemoDay(db::Connection& conn);
// Makes the demo on `day` whatever the clock says; an invalid date gives the clock back.
void SetDemoDay(const QDate& day);

// The dates of a demo step: the demo day plus a number of days. The offsets are counted so that
// a demo made on 2024-05-16 (the day screenshots.sh pins) is dated as the pictures show it.
class DemoDays {
public:
    explicit DemoDays(db::Connection& conn) : day_(DemoDay(conn)) {}
    explicit DemoDays(const QDate& day) : day_(day) {}
    QDate day() const { return day_; }
    QDate date(int days) const { return day_.addDays(days); }
    QDateTime at(int days, int hour, int minute = 0, int second = 0) const
    {
        return QDateTime(date(days), QTime(hour, minute, second));
    }
    // "yyyy-MM-dd HH:mm:ss", as the demo's statements write times.
    QString stamp(int days, int hour, int minute = 0, int second = 0) const
    {
        return at(days, hour, minute, second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // The date digits of a document code ("yyMMdd", "yyyyMMdd", "yyMM" ...).
    QString digits(int days, const QString& format = QStringLiteral("yyMMdd")) const
    {
        return date(days).toString(format);
    }
    // The first `weekday` (Qt::Monday ...) on or after the demo day plus `days`: a shift that
    // belongs to a day of the week.
    QDate weekdayFrom(int days, int weekday) const
    {
        const QDate d = date(days);
        return d.addDays((weekday - d.dayOfWeek() + 7) % 7);
    }
    // The first day of the month `months` after the demo day's month.
    QDate monthStart(int months) const { return QDate(day_.year(), day_.month(), 1).addMonths(months); }

private:
    QDate day_;
};

// "五月第三周": the month and its week of a day, as the planners name their plans.
inline QString DemoWeekName(const QDate& day)
{
    static const char* const numbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    return QStringLiteral("%1月第%2周")
        .arg(QString::fromUtf8(numbers[day.month() - 1]), QString::fromUtf8(numbers[(day.day() - 1) / 7]));
}

// The code of the n-th order of the release to the warehouse (SOFH, the month, the number).
inline QString DemoReleaseCode(const DemoDays& days, int n)
{
    return QStringLiteral("SOFH%1%2").arg(days.digits(0, QStringLiteral("yyMM"))).arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace tarn
