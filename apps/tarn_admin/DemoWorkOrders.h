// The work-order road on the demo company: seven plan orders of the shafts from the latest
// run, two still in preparation, one submitted for approval, two approved and two firmed into
// expected supply with their component lines and allocations; and a manual repair order
// entered in preparation, ready to submit.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoWorkOrders(db::Connection& conn);

} // namespace tarn
