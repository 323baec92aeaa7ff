// Demo step: faults, repair orders and accidents on the demo's resources over the past year,
// entered and submitted as the maintenance staff would: the older faults and accidents handled
// in their monitors, the recent ones still waiting, some with a manager's request; repair
// orders in every state, a few left "NEW". Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoMaintenanceRecords(db::Connection& conn);

} // namespace tarn
