// Loads the input of a scheduling run (internal to the run).
#pragma once
#include "planning/scheduling/ApsRunState.h"

namespace tarn::planning {

// Requisitions with lines and dependencies (in the run's order), items and units, routings,
// order lines, the need rows of the current MRP run, component stock and, in order-line mode,
// the open need per order line. `in` carries the MRP run already.
void LoadRunInput(db::Connection& conn, ApsRunInput& in, bool perOrderLine);

// The order lines of approved and released orders still without a promise (ApsDo_DATE), by
// item, then by requested day as the one reading reads it, then by id. A line whose requested
// day is none or a text that names none (kept by an older version, SQLite) comes after the
// dated lines of its item on both databases; `undated` gets each such text named.
std::vector<RunOpenSoLine> OpenSoLinesByDay(db::Connection& conn, QStringList* undated = nullptr);

} // namespace tarn::planning
