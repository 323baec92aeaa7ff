// Day numbers as the system computes with them: day 0 is 1899-12-30, the fraction is the
// time of day.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace tarn::db {

double ToDayNumber(const QDateTime& dt);
double ToDayNumber(const QDate& d);
// A stored date as a day number: NULL (or an empty text) is day 0, a date or date-time text as
// above, a plain number as it stands. The one reading of the BOM's start and stop dates.
double ToDayNumber(const QVariant& v);
QDateTime FromDayNumber(double day);
// The text form used in SQL and in the SQLite store: "yyyy-MM-dd HH:mm:ss".
QString SqlDateTimeText(const QDateTime& dt);

} // namespace tarn::db
