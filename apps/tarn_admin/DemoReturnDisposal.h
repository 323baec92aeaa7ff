// The demo's approved return kept for the disposition (DemoDisposalReturnCode) disposed of
// through the disposition's own logic: each line's returned quantity received, half of it
// restocked, a quarter stocked as degraded goods and the rest sent to the workshop for rework.
// The warehouse then finds a restock and a degraded stock-in, sales and finance the return
// receipt, production the rework orders.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (the return no longer in '4' means done), and nothing without the return.
void AddDemoReturnDisposal(db::Connection& conn);

} // namespace tarn
