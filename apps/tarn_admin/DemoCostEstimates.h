// Demo step: the full-cost estimates. Vendors of closed orders get the template's rates where
// they have none; then, from the deepest level up, closed purchase lines, subcontract lines and
// work orders are estimated and submitted, so their receipts' costs reach the issues of the
// levels above. The newest of each kind stays open for the estimate forms (one estimated, not
// submitted). Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoCostEstimates(db::Connection& conn);

} // namespace tarn
