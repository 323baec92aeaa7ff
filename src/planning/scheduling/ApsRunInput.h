// Loads the input of a scheduling run (internal to the run).
#pragma once
#include "planning/scheduling/ApsRunState.h"

namespace tarn::planning {

// Requisitions with lines and dependencies (in the run's order), items and units, routings,
// order lines, the need rows of the current MRP run, component stock and, in order-line mode,
// the open need per order line. `in` carries the MRP run already.
void LoadRunInput(db::Connection& conn, ApsRunInput& in, bool perOrderLine);

} // namespace tarn::planning
