// The demo company's warehouses: a small item category tree with items coded by it, the
// warehouses, areas and locations generated from the categories as the warehouse form does,
// warehouse operators, and stock-in documents with lots on the items' locations.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once: nothing is added when the demo's categories are there.
void AddDemoWarehouses(db::Connection& conn);

} // namespace tarn
