// Prices of the demo products' components, so that the cost page of the engineering BOM shows
// figures.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Bought components of the demo engineering BOMs without a unit price get one; subcontracted
// components without vendor allotments get a vendor item of the first vendor and an allotment of
// 100 %. One transaction; what has a price or an allotment already is left as it is.
void AddDemoBomCosts(db::Connection& conn);

} // namespace tarn
