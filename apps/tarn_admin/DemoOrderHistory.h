// The demo company's order history for the customer and open-order queries: orders of three
// customers from March to May 2024, most of them shipped or finished, a few approved or released
// with lines still to deliver in May.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Orders SOH2403-01 ... SOH2405-04 over the first three saleable items; only once, and none
// without saleable items or the customers C005, C007 and C008.
void AddDemoOrderHistory(db::Connection& conn);

} // namespace tarn
