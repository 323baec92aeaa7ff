// The demo plant's flow line: two machines of the machining workshop on product line FL-01,
// turning (GX020) and finishing (GX030), which the scheduler keeps for flow-line items.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once: nothing is added where machine LX-01 is there. After the equipment.
void AddDemoFlowLine(db::Connection& conn);

} // namespace tarn
