// Day numbers as the system computes with them: day 0 is 1899-12-30, the fraction is the
// time of day.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace tarn::db {

class Connection;
class Dialect;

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

// A statement that compares, orders or aggregates a date column in SQL reads the stored form
// alone: a text an older version kept (SQLite) compares as a text ("12/20" before every day).
// `column comparison` (e.g. "l.REQUESTED_DATE_CUR < ?") where the column holds a day in the
// stored form; a kept text never meets it, and UnreadDays names it where it is met.
QString StoredDayMeets(const Dialect& dialect, const QString& column, const QString& comparison);
// The rows (what the row is, the day it keeps) a statement gives whose day the statements above
// cannot compare, read through the one reading and each named as NamedText does: no day (an
// empty text), a kept text that names none, and one that names a day in a form other than the
// stored one.
QStringList UnreadDays(Connection& conn, const QString& sql, const QVariantList& values = {});

} // namespace tarn::db
