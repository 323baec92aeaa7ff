// The demo company's sales orders in entry: priced orders of C001 and C002 that the salesman
// is still entering ('NEW') and one the audit sent back for changes ('REEDIT').
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Entered through the order data object as the entry form enters them (customer, items,
// quantities priced from the customers' price lists, requested dates), saved, and the last
// one sent back by the audit with its comment; only once (customer orders DEMO-SO-*), and
// none without customers C001/C002 or the priced items 1 and 2.
void AddDemoOrders(db::Connection& conn);

} // namespace tarn
