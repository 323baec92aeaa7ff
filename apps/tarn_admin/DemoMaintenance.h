// Demo step: equipment maintenance — a category tree of resources, twenty resources with their
// inspection characteristics and spare parts, and a year of monthly inspections up to the demo
// day, mostly "OK", the failed ones with a problem and a solution, the older of those handled.
// Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoMaintenance(db::Connection& conn);

} // namespace tarn
