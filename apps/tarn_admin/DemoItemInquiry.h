// The demo company's item inquiry: one bought steel with a counted location and lots on two
// more, an open purchase order, work-order demand, a pending inspection, sales and forecast
// lines; a subcontracted part with an open subcontract order; a made part with an open work
// order; and bought items whose safety stock is above their stock. The what-if tree uses the
// demo's four-level gear reducer.
#pragma once
#include "platform/db/Connection.h"

namespace tarn {

void AddDemoItemInquiry(db::Connection& conn);

} // namespace tarn
