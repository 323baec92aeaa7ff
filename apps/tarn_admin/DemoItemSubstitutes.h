// The demo company's substitute items (inv_items_replace), as the item maintenance form keeps
// them: purchased items of one name (sizes of one material) stand in for one another.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once: nothing is added when substitutes are there. Up to three pairs of purchased items
// of the same name, each item the other's substitute at 1:1 (else the first two items).
void AddDemoItemSubstitutes(db::Connection& conn);

} // namespace tarn
