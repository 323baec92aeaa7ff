/*
 * Turns a QVariant into display text. FormatValue() sends an empty format to ValueToText(), a
 * format with date letters and no digit placeholder through ToDateTime(), and other formats
 * through ToNumber() to FormatNumber(), which picks the section that FormatSection() lays out. A
 * value that cannot be converted falls back to its plain text. Unquoted() finds the pattern and
 * Literal() produces the text around it, so quoted characters do not act as pattern characters.
 */
#include "platform/report/ValueFormat.h"
#include <QDateTime>
#include <QStringList>
#include <cmath>
#include <cstdio>

namespace tarn::report {

namespace {

// Fixed-point text of a number; an exact tie rounds to the even neighbour (the C library
// does so, Qt's own conversion rounds ties up).
QString Fixed(double value, int decimals)
{
    // Large enough for the longest result: 309 digits before the point for the biggest double, 30
    // decimals, sign, point and terminator make 342.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", qBound(0, decimals, 30), value);
    return QString::fromLatin1(buffer);
}

bool IsPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Literal text of a format part: quotes removed.
QString Literal(const QString& s)
{
    QString out;
    QChar quote;
    for (QChar c : s) {
        // Only the kind of quote that opened a part closes it, so an apostrophe inside double
        // quotes is kept as text. A null quote means the loop is outside quotes.
        if (quote.isNull() && (c == QLatin1Char('\'') || c == QLatin1Char('"')))
            quote = c;
        else if (c == quote)
            quote = QChar();
        else
            out += c;
    }
    return out;
}

// The format with quoted parts blanked, so that pattern characters are found outside them.
QString Unquoted(const QString& s)
{
    // Each quoted character, and the quotes themselves, become one blank, so the length stays the
    // same. FormatSection() relies on this when it cuts the original section at positions found
    // here.
    QString out = s;
    QChar quote;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (quote.isNull() && (c == QLatin1Char('\'') || c == QLatin1Char('"'))) {
            quote = c;
            out[i] = QLatin1Char(' ');
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out[i] = QLatin1Char(' ');
        }
    }
    return out;
}

bool IsDateFormat(const QString& format)
{
    const QString f = Unquoted(format);
    // Digit placeholders win over date letters: "0.00 m" is a number format although m is a
    // pattern letter.
    if (f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')))
        return false;
    for (QChar c : f)
        if (QStringLiteral("yMdHhmsz").contains(c))
            return true;
    return false;
}

QString GroupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 has 6
        // left at i = 1 and 3 at i = 4, which gives 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString FormatSection(double value, const QString& section, bool negative)
{
    const QString plain = Unquoted(section);
    int first = -1, last = -1;
    for (int i = 0; i < plain.size(); ++i)
        if (IsPlaceholder(plain.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    // A section without placeholders prints its text alone, without the number. This is how an
    // empty third section hides zeros.
    if (first < 0)
        return Literal(section);
    // A separator just before the first digit placeholder belongs to the pattern (".00").
    while (first > 0 && (plain.at(first - 1) == QLatin1Char('.') || plain.at(first - 1) == QLatin1Char(',')))
        --first;
    const QString pattern = plain.mid(first, last - first + 1);
    // For "#,##0.00" the integer part is "#,##0", which asks for grouping and at least one digit,
    // and the decimal part "00" sets both minimum and maximum to 2.
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString decPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool group = intPattern.contains(QLatin1Char(','));
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int minDec = int(decPattern.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPattern.count(QLatin1Char('#')));

    const QString number = Fixed(std::fabs(value), maxDec);
    const int point = int(number.indexOf(QLatin1Char('.')));
    QString intDigits = point < 0 ? number : number.left(point);
    QString decDigits = point < 0 ? QString() : number.mid(point + 1);
    // Rounding went to maxDec places, and zeros past the required ones are taken off again: 2.5
    // under "0.0#" is first 2.50, then 2.5.
    while (decDigits.size() > minDec && decDigits.endsWith(QLatin1Char('0')))
        decDigits.chop(1);
    // Without a '0' before the point a lone zero is dropped, so 0.5 under "#.00" prints .50.
    if (minInt == 0 && intDigits == QLatin1String("0"))
        intDigits.clear();
    // Padding has to come before grouping so that added zeros are grouped too: 12 under "0,000"
    // becomes 0012, then 0,012.
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));
    if (group)
        intDigits = GroupThousands(intDigits);

    // The sign is decided on the rounded digits: -0.001 under "0.00" has only zeros left and
    // prints 0.00 without a minus.
    bool allZero = true;
    for (QChar c : number)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    QString out;
    // The minus goes before the leading text, so -5 under "x0" gives -x5.
    if (negative && !allZero)
        out += QLatin1Char('-');
    out += Literal(section.left(first)) + intDigits;
    if (!decDigits.isEmpty())
        out += QLatin1Char('.') + decDigits;
    out += Literal(section.mid(last + 1));
    return out;
}

QString FormatNumber(double value, const QString& format)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    // A section for negatives gets the absolute value and brings its own marks: "0.00;(0.00)"
    // turns -3 into (3.00). With a single section, FormatSection() adds the minus.
    if (value < 0 && sections.size() >= 2)
        return FormatSection(-value, sections.at(1), false);
    if (value == 0 && sections.size() >= 3)
        return FormatSection(0, sections.at(2), false);
    return FormatSection(value, sections.at(0), value < 0);
}

} // namespace

bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

bool IsNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

std::optional<double> ToNumber(const QVariant& value)
{
    if (IsNullValue(value))
        return std::nullopt;
    if (IsNumeric(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    // Booleans, dates and binary values are no numbers here, so under a number format they go to
    // ValueToText().
    return std::nullopt;
}

QDateTime ToDateTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return value.toDate().startOfDay();
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        // The whole text must match a format, so "2024-05-01 08:30" fails the first two and fits
        // the third. The ISO form below catches texts with a 'T' between date and time.
        for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        return QDateTime::fromString(s, Qt::ISODate);
    }
    default: return {};
    }
}

QString ValueToText(const QVariant& value)
{
    if (IsNullValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Tested before Fixed(), which would spell infinity and NaN out as words.
        if (!std::isfinite(d) || std::fabs(d) > 1e300)
            return {};
        QString s = Fixed(d, 10);
        // Ten decimals guarantee a point where the trimming stops, so whole numbers keep their own
        // zeros: 100.0000000000 becomes "100." and then 100.
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        // A tiny negative such as -1e-12 rounds to -0.0000000000 and is trimmed to -0.
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s;
    }
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight counts as no time, so a date-time of exactly 00:00 prints as a date only.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QByteArray: return {};
    default: return value.toString();
    }
}

QString FormatValue(const QVariant& value, const QString& format)
{
    if (format.isEmpty())
        return ValueToText(value);
    if (IsNullValue(value))
        return {};
    if (IsDateFormat(format)) {
        // ToDateTime() gives an invalid result for a bare time, so times are formatted before it
        // is asked.
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().toString(format);
        const QDateTime dt = ToDateTime(value);
        return dt.isValid() ? dt.toString(format) : ValueToText(value);
    }
    if (const auto number = ToNumber(value))
        return FormatNumber(*number, format);
    return ValueToText(value);
}

} // namespace tarn::report
