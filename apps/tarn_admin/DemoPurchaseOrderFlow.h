// The demo company's purchase orders carried on through the flow after preparation.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// The latest run's prepared orders moved on by the flow's own steps, beside three more manual
// orders of V001: V002's order awaits the audit (2), a manual one the approval (3), one is held
// by the quantity control (31), one released from it awaits the vendor (4), and V001's order
// from the plan is confirmed (5) with its expected supply (V001 needs customs declarations).
// V003's order and the buyer's first manual order stay in preparation. Only once.
void AddDemoPurchaseOrderFlow(db::Connection& conn);

} // namespace tarn
