// The demo company: what a newcomer sees when starting the system for the first time.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Fills an installed company database with the demo company's departments, operators and
// their departments' function rights. Does nothing when the demo rows are there already
// (rights missing from an older demo database are added).
void CreateDemoCompany(db::Connection& conn);

} // namespace tarn
