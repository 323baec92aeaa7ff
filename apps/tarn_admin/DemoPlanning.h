// The demo company's order-management plan: independent demands of two departments, an
// approved person item request, and a plan over the demo's approved orders and forecasts,
// generated and submitted as the planner would.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Independent demands ID-DEMO-1 (assembly shop, two lines) and ID-DEMO-2 (sales department,
// one line) over the first saleable items; a person item request in state '4' of the first
// protective item; the approved orders' and forecasts' open lines marked for planning
// (NeedPlan 'Y': approved orders, approved or released forecasts); then a plan generated and
// submitted four days after the demo day by operator 1 (wangwu).
// Only once, and nothing without two saleable items.
void AddDemoPlanning(db::Connection& conn);

} // namespace tarn
