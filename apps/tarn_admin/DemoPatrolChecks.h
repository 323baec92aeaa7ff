// Patrol checks and work-order first articles on the demo company: characteristics of the
// routing steps of the open work orders and of their items, patrol checks of running
// operations by the inspectors ("质检员") passed and failed with their readings, and
// work-order first-article requests waiting for inspection.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoPatrolChecks(db::Connection& conn);

} // namespace tarn
