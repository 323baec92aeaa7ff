// The demo company's engineering BOMs: the reducer JSQ-500 and the gearbox CLX-80, each three
// levels deep (the product, its shafts, housings, bearings, fasteners and subcontracted parts,
// and the steel they are made from).
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once: nothing is added when the demo products have a BOM already. Needs the demo items
// (nothing without them).
void AddDemoBoms(db::Connection& conn);

} // namespace tarn
