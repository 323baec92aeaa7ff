// The kit's date edits. A day shows as yyyy-MM-dd and a time of day as yyyy-MM-dd HH:mm:ss,
// as the grids show them, whatever locale the computer runs in (Qt's own default follows it:
// "19 Dec 2024" in the C locale); the calendar that pops up speaks the program's language.
#pragma once

class QDate;
class QDateEdit;
class QDateTimeEdit;
class QWidget;

namespace tarn::ui {

inline constexpr auto DayFormat = "yyyy-MM-dd";
inline constexpr auto DayTimeFormat = "yyyy-MM-dd HH:mm:ss";

// A day with its calendar pop-up.
QDateEdit* NewDateEdit(const QDate& day, QWidget* parent = nullptr);
// The kit's format for an edit made elsewhere (a grid's cell editor): the day alone unless
// its value has a time of day. A time edit keeps its own.
void UseKitDateFormat(QDateTimeEdit* edit);

} // namespace tarn::ui
