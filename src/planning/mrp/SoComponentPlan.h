// The planned component quantities of the sales-order lines behind the demand, scaled to the
// demand when it differs from the line's needed quantity (OM_So_Lines_SubItemAll.PlanQty).
#pragma once
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::mrp {

struct SoComponentPlanUpdate {
    int line = 0, bpid = 0, itemId = 0;
    double planQty = 0;
};

// What the demand asks: read once, nothing written.
std::vector<SoComponentPlanUpdate> ScaleSoComponentPlan(db::Connection& conn);
// Writes the new quantities (inside the caller's transaction).
void WriteSoComponentPlan(db::Connection& conn, const std::vector<SoComponentPlanUpdate>& updates);

} // namespace tarn::mrp
