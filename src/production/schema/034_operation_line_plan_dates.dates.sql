-- Before typed days were read as dates, SQLite kept the planned start and end of an operation
-- line typed in the rework order's grid as the operator typed them ("2026/12/1 6:30",
-- "2026-12-1") or as an empty text for a cleared cell; the scheduling and capacity lists, which
-- compare these times, never found such a line. The installer gives each of them the one stored
-- form (see Schema.h).
WIP_LINES DATE_PLAN_START
WIP_LINES DATE_PLAN_END
