-- Before typed days were read as dates, SQLite kept the days typed into a customer's contact
-- log, to-dos and contacts ("2026/12/20") and the order day of an independent demand as the
-- operator typed them. The installer gives each of them the one stored form (see Schema.h).
CST_CONSUMER_CONTACT LX_DATE
CST_CONSUMER_TimeToDo ToDo_DATE
CONSUMER_CONTACTOR END_DATE
OM_So_Headers DATE_ORDERED
