// Day numbers as the system computes with them: day 0 is 1899-12-30, the fraction is the
// time of day.
#pragma once
#include <QDate>
#include <QDateTime>

namespace tarn::db {

double ToDayNumber(const QDateTime& dt);
double ToDayNumber(const QDate& d);
QDateTime FromDayNumber(double day);
// The text form used in SQL and in the SQLite store: "yyyy-MM-dd HH:mm:ss".
QString SqlDateTimeText(const QDateTime& dt);

} // namespace tarn::db
