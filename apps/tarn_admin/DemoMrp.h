// The demo company's MRP run as the master-plan extraction leaves it: the demo plan's master
// schedule created (lot-sized, with an economic lot on its first item when none has one) and
// released, then extracted into a new run (not yet computed) with its demand buckets, and the
// confirmed supply of open work orders and purchase lines and of location stock booked by the
// run's services. The lock rows 3201 (free) and 3202 (the plan waiting for its run) stay as the
// schema and the plan left them.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (the run's comment marks it), and none without sales-order lines.
void AddDemoMrp(db::Connection& conn);

} // namespace tarn
