// Demo company: the netted MRP run's executable plans generated, so the purchase, subcontract,
// customer-supplied and manufacturing plans and the results query show rows.
#pragma once

namespace tarn {
namespace db { class Connection; }

// Generates the plans of the latest netted run once (a run with plans is left as it is).
void AddDemoMrpPlans(db::Connection& conn);

} // namespace tarn
