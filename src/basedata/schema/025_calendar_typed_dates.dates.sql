-- Before typed days were read as dates, SQLite kept the start and end of a department calendar
-- and the day of a calendar exception as the operator typed them in their grids ("2026/12/20");
-- the calendars and the planning never found such a day. The installer gives each of them the
-- one stored form (see Schema.h); an exception's day takes no blank and keeps an empty text.
WIP_CALENDAR BEGIN_DATE
WIP_CALENDAR END_DATE
WIP_CALENDAR_EXCEPTIONS EXCEPTION_DATE
