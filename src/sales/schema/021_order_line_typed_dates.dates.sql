-- Before typed days were read as dates, SQLite kept the days typed into an order line's grid
-- cells as the operator typed them ("2026/12/1", "2026-12-1 8:00") or as an empty text for a
-- cleared cell: the requested day of the order entry and of the independent demand, and the
-- changed start and end of the order stop window; the copy an order sent back keeps of its
-- lines took them as they were. Lists and plans that compare these days never found such a
-- line. The installer gives each of them the one stored form (see Schema.h).
OM_So_Lines REQUESTED_DATE_CUR
OM_So_Lines DATE_ACTUAL_START
OM_So_Lines DATE_ACTUAL_END
OM_So_Lines_BACK REQUESTED_DATE_CUR
