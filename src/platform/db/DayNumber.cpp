#include "platform/db/DayNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include <QRegularExpression>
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

double ToDayNumber(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return ToDayNumber(v.toDateTime());
    case QMetaType::QDate:
        return ToDayNumber(v.toDate());
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool isNumber = false;
        const double n = text.toDouble(&isNumber);
        if (isNumber)
            return n;
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return dt.isValid() ? ToDayNumber(dt) : 0;
    }
    default:
        return v.toDouble();
    }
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

QDateTime ReadTypedDateTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})(?:(?:\\s+|T)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d{1,3})?)?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate day(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // A fraction of a second is dropped: the stored form keeps whole seconds.
    const QTime time = m.captured(5).isEmpty() ? QTime(0, 0)
                                               : QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time);
}

StoredDay ReadStoredDay(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return {ToDateTime(value), {}};
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // The stored form is one of the forms the grid reads.
    const QDateTime day = ReadTypedDateTime(text);
    if (day.isValid())
        return {day, {}};
    return {{}, text};
}

QVariant StoredDay::stored() const
{
    if (day.isValid())
        return day;
    if (isUnread())
        return unread;
    return QVariant(QMetaType(QMetaType::QDateTime));
}

QString NamedText(const QString& what, const QString& text)
{
    return what + QStringLiteral(" \"") + text + QLatin1Char('"');
}

QString StoredDayMeets(const Dialect& dialect, const QString& column, const QString& comparison)
{
    return QStringLiteral("(%1 %2 AND NOT %3)").arg(column, comparison, dialect.keptDayText(column));
}

QStringList UnreadDays(Connection& conn, const QString& sql, const QVariantList& values)
{
    QStringList named;
    Query q = conn.query(sql, values);
    while (q.next()) {
        const QVariant value = q.value(1);
        const StoredDay read = ReadStoredDay(value);
        if (!read.day.isValid()
            || (value.typeId() == QMetaType::QString && !value.toString().startsWith(SqlDateTimeText(read.day).left(10))))
            named << NamedText(q.value(0).toString().trimmed(), value.toString().trimmed());
    }
    return named;
}

} // namespace tarn::db
