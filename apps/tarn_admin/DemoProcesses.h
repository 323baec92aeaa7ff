// The rest of the demo company's process master: machining, finishing and inspection
// processes beside those of the flows, one more outsourced.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Fourteen processes GX070 to GX200 (电镀 GX110 outsourced to V002), with their costs, the
// department that runs them and the snapshot of the last automatic update. Only once: nothing
// is added where GX070 is there.
void AddDemoProcesses(db::Connection& conn);

} // namespace tarn
