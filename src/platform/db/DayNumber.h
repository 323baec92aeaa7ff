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
// A day with an optional time of day as an operator types it: a year of four digits, month and
// day of one or two, parted by '-', '/' or '.' (the same twice); then, after blanks or a 'T',
// hours and minutes with optional seconds and up to three decimals of a second (dropped):
// "2026/12/1 6:30", "2026-12-16 09:45:00", "2026-12-03T06:30:00.000". A text that names no
// day and time that exists gives an invalid QDateTime. The one reading of typed dates: the
// grid's date cells and the upgrade of texts an older version stored.
QDateTime ReadTypedDateTime(const QString& text);

// A value a date column holds, read as the grid reads a typed day: NULL or an empty text is no
// day; a date-time (PostgreSQL's typed columns) or a text that names a day is that day. A text
// that names none (SQLite kept what an older version was typed, "12/20") gives no day and is
// kept in `unread`, to be said where it is met and written back as it stands.
struct StoredDay {
    QDateTime day;
    QString unread;
    bool isUnread() const { return !unread.isEmpty(); }
    // What to write where the value is copied: the day, the text as it stands, or NULL.
    QVariant stored() const;
};
StoredDay ReadStoredDay(const QVariant& value);
// How an unread day is named in a message: what the row is, then the text in quotes.
QString NamedText(const QString& what, const QString& text);

} // namespace tarn::db
