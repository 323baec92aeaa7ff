// What the planned and standard costs of the reference company are computed from: receipt dates
// spread over two years and prices on every stock-in line, and a routing step with labour, other
// and quotation prices on every made item's active product node.
#pragma once
#include <QDateTime>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefPlannedCosts {
    int receiptLines = 0;
    int routings = 0;
};

// Call after RefCompany::Generate (and AddVendors for the allotments). One transaction,
// set-based; the dates count back from `today`.
RefPlannedCosts AddPlannedCostData(db::Connection& conn, const QDateTime& today);

} // namespace tarn::bench
