// How report values become text: plain, or through a display format.
#pragma once
#include <QString>
#include <QVariant>
#include <optional>

namespace tarn::report {

// Numbers without needless zeros, dates as yyyy-MM-dd (with HH:mm:ss when there is a time),
// nulls and binary values as nothing.
QString ValueToText(const QVariant& value);

// Numbers: "#,##0.00" style ('0' a digit always shown, '#' one shown when needed, ',' groups
// of thousands, text around the pattern kept, quotes for literal text), up to three sections
// "positive;negative;zero" (an empty zero section hides zeros). Dates and times: Qt's
// pattern letters ("yyyy-MM-dd HH:mm"). A value the format does not fit prints plainly.
QString FormatValue(const QVariant& value, const QString& format);

// A number when the value is one or is a text that reads as one.
std::optional<double> ToNumber(const QVariant& value);
// True for the numeric types (not for texts that read as numbers).
bool IsNumeric(const QVariant& value);
bool IsNullValue(const QVariant& value);
// Date-time from a date, date-time or a text as the databases give it; invalid otherwise.
QDateTime ToDateTime(const QVariant& value);

} // namespace tarn::report
