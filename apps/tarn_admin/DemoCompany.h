// The demo company: what a newcomer sees when starting the system for the first time.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Fills an installed company database with the demo company's departments, operators and
// their departments' function rights. Does nothing when the demo rows are there already
// (rights missing from an older demo database are added).
void CreateDemoCompany(db::Connection& conn);

// What the demo company's people have done, so that every screen has something to show: a
// workshop (10101 机加车间) with an operator and rights of its own, work orders and a
// purchase order in their approval flows with the work-list counters they leave (the counts a
// recount finds), two stock documents, and two weeks of sessions and operations in the audit
// logs. Fixed texts and times counted from the demo day (DemoDay.h), so that every demo database
// made on a day looks the same. Only once.
void AddDemoActivity(db::Connection& conn);

} // namespace tarn
