// The demo company's purchase orders made from the latest run's suggestions.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// On the latest MRP run: suggested lines for three vendors where the run has none open (V001
// two items of its price list, V002 its boxed bearing, V003 an item it has no price row for),
// the orders made from them (in preparation, the item without a price at 0), and a manual
// order of V001 entered by the buyer (Detail 3). Only once per run.
void AddDemoPurchaseOrders(db::Connection& conn);

} // namespace tarn
