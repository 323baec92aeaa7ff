// Demo company: the extracted MRP run netted, so the workbench shows planned releases.
#pragma once

namespace tarn {
namespace db { class Connection; }

// Nets the latest extracted run once (a netted run is left as it is).
void AddDemoMrpRun(db::Connection& conn);

} // namespace tarn
