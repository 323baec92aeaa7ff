// Demo step: substitutes for the components of firmed work orders. An unissued line of each of
// the last two firmed orders by code gets a purchased item as a substitute (proportion 1.5 and 1); the
// first order's line is replaced by its substitute, the second order gets its substitute as a
// line of its own. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoWipComponents(db::Connection& conn);

} // namespace tarn
