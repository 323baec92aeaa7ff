// The demo company's units of measure and standard code lists.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Unit types with their units and relative quantities (pieces, weight, length), and the items
// of the standard code lists the forms pick from: shipping modes, names of other stock-in and
// stock-out documents, places, contact types, positions, defects, nonconformity reasons and
// dispositions. Each part only once: nothing is added where the demo's rows are there.
void AddDemoUnitsAndCodes(db::Connection& conn);

} // namespace tarn
