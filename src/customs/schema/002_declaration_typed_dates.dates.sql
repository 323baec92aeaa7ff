-- Before typed days were read as dates, SQLite kept the import or export day, the declaration
-- day and the day of filling of a declaration as the operator typed them ("2026/12/20"). The
-- installer gives each of them the one stored form (see Schema.h).
CustomDeclMAIN InOutDate
CustomDeclMAIN SendDate
CustomDeclMAIN WriteDate
