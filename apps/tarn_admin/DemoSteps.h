// The whole demo company, as tarn_admin create-demo makes it.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Every step of the demo company in the order of what each step builds on, dated from the
// demo day (DemoDay.h); each step only once.
void AddDemoCompany(db::Connection& conn);

} // namespace tarn
