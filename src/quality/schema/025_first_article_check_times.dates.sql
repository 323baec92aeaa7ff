-- Before typed times were read as dates, SQLite kept the inspection time of a first article
-- typed in the operation first-article inspection grid as the operator typed it
-- ("2026/12/1 6:30") or as an empty text for a cleared cell; submitting the inspection read no
-- time in such a text and recorded the session's day in its place. The installer gives each of
-- them the one stored form (see Schema.h).
Qlt_Check_First TIME_CHECK_END
