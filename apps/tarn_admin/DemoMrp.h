// The demo company's MRP run as the master-plan extraction leaves it: the run row (extracted,
// not yet computed), the independent demand of eight sales-order lines from three days past
// due to beyond the horizon, its day buckets, and the confirmed supply of open work orders and
// purchase lines and of location stock booked by the run's services. The lock rows 3201 (free)
// and 3202 (no plan waiting) come with the schema.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (the run's comment marks it), and none without sales-order lines.
void AddDemoMrp(db::Connection& conn);

} // namespace tarn
