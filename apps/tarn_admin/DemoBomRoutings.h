// The demo company's engineering routings: tie codes, characteristic definitions with sample
// sizes, two standard routings built from the demo processes, and on the engineering BOM nodes
// of made items a routing from a standard routing, the components issued at its first
// operation, ties, inspection characteristics at its last operation and one operation picture.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once: nothing is added when the demo's standard routings are there. Needs the demo
// processes (nothing without them); works on the BOM nodes present.
void AddDemoBomRoutings(db::Connection& conn);

} // namespace tarn
