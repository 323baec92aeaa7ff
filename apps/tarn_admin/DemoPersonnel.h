// The demo company's personnel.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// HR departments, the six HR code lists (education, sub-departments, groups, positions,
// levels, dormitories) and thirty employees, two of whom have left. Only once: nothing is
// added where the demo's HR departments are there.
void AddDemoPersonnel(db::Connection& conn);

} // namespace tarn
