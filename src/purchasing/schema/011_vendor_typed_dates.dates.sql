-- Before typed days were read as dates, SQLite kept the days typed into a vendor's contact log,
-- to-dos, contacts and credit grades ("2026/12/20") as the operator typed them. The installer
-- gives each of them the one stored form (see Schema.h).
VENDOR_CONTACT LX_DATE
Vendor_TimeToDo ToDo_DATE
VENDOR_CONTACTOR END_DATE
Vendor_Credit Doing_DATE
