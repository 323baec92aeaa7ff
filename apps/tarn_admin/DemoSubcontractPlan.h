// Demo company: subcontract requirements of the latest run, the subcontractors' quotas and
// processing prices, and a sales-order line of the run with planned subcontract sub-items.
#pragma once

namespace tarn {
namespace db { class Connection; }

// Once, for the latest run (nothing without a run or the demo's subcontract items): four
// subcontracted items, V004 (heat treatment) and V005 (plating) with quotas (one item split
// 70/30) and prices, the four requirement lines, and a demand line of the run that plans
// these items as its sub-items.
void AddDemoSubcontractPlan(db::Connection& conn);

} // namespace tarn
