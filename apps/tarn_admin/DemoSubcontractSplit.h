// The demo company's subcontract plan split among the subcontractors, as 委外计划's
// "生成建议SC" leaves it: 委外需求分配 then has the suggestions to convert.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Splits the open subcontract requirements of the latest MRP run by the items' quotas and the
// last 60 days' orders, on the demo day, as the planner lisi; only once (nothing when the run
// has suggestions already or no open requirement).
void AddDemoSubcontractSplit(db::Connection& conn);

} // namespace tarn
