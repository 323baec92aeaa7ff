// A year of purchasing history for the queries and price analyses.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Twelve months of confirmed orders of V001 and V003, at prices that change from month to month;
// the older ones received, V003's through incoming inspection, half of those inspected
// (passed, every other one with a degraded part) through the inspection's submission.
void AddDemoPurchaseHistory(db::Connection& conn);

} // namespace tarn
