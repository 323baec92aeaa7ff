// The demo company's elevator configuration data.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Two elevator types, entered through the window's data object: a passenger elevator with a
// guide-rail box and a machine-room box, its components that follow the parameters
// "提升高度" and "层站数", and a goods elevator copied from it ("复制") and renamed. The items
// are demo items picked by name. Only once: nothing is added where a type is there. After the
// items.
void AddDemoElevators(db::Connection& conn);

} // namespace tarn
