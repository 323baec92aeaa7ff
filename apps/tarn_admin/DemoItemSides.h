// The demo company's item side records: standard inspection characteristics, a picture of
// every item, inspection characteristics by source type, the warehouse keepers as operators
// of the purchased items, colours of the made items and one interchange group.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once: nothing is added when the demo's standard characteristics are there. Works on
// the items present (the item master's demo items, else the warehouses').
void AddDemoItemSides(db::Connection& conn);

} // namespace tarn
