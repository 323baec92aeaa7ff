// Demo step: subcontract orders of the demo's subcontractors along the flow: one in
// preparation (entered by hand), one awaiting approval, one approved and one confirmed by the
// subcontractor with its material list, a component substituted for the sales-order line.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoSubcontractOrders(db::Connection& conn);

} // namespace tarn
