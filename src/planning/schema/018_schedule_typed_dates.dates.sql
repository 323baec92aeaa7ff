-- Before typed days were read as dates, SQLite kept the planned day of an order-management plan
-- line and of a master-schedule line as the operator typed it in their grids ("2026/12/20"),
-- and the requested day as the order line held it when the plan was made. The master schedule
-- moved such a line to a day of its own, and the MRP never planned its demand. The installer
-- gives each of them the one stored form (see Schema.h).
OM_SCHEDULE_ITEMS SCHEDULE_DATE
OM_SCHEDULE_ITEMS ASKED_DATE
MPS_MAIN_PLAN_ITEMS SCHEDULE_DATE
MPS_MAIN_PLAN_ITEMS ASKED_DATE
