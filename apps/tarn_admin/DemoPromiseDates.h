// The demo company's equipment calendars and promise dates: machine CH-01 has a maintenance
// window and CH-02 a Saturday shift of its own; every machine's calendar is resolved up its
// department chain and kept on it; and the order lines of made products not released yet get
// their promise date estimated with a capacity booking, as "交期预估" makes it.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (nothing when an equipment exception exists already); lines estimated before are left.
void AddDemoPromiseDates(db::Connection& conn);

} // namespace tarn
