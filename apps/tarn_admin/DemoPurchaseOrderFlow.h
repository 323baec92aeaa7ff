// The demo company's purchase orders carried on through the flow after preparation.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// The latest run's prepared orders moved on by the flow's own steps: V003's order awaits the
// audit (2), V002's the approval (3), the buyer's manual order of V001 is held by the quantity
// control (31), a second manual order of V001 awaits the vendor (4) and V001's order from the
// plan is confirmed (5) with its expected supply; V001 needs customs declarations. Only once
// (nothing is done when no order of the run is in preparation any more).
void AddDemoPurchaseOrderFlow(db::Connection& conn);

} // namespace tarn
