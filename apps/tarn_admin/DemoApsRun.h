// The demo company's finite scheduling: the capacity planning's manufacturing requirements,
// the fully kitted ones marked, one operation sent out, one flow-line item and a dependency
// between a product and its component, scheduled into proposal work orders by a finished run.
#pragma once
#include "platform/db/Connection.h"

namespace tarn {

// Only once: nothing is done where proposals ('01') are there. After the capacity planning.
void AddDemoApsRun(db::Connection& conn);

} // namespace tarn
