// Demo step of the quality reports: three months of receipt inspections of the three types
// with their readings, some below the monitors' limits, handled and demanded, and completion
// reports of an operation with their readings. Only once.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoQualityReports(db::Connection& conn);

} // namespace tarn
