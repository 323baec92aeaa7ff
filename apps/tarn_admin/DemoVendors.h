// The demo company's vendor master.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Three vendor categories holding V001 and V002 of the earlier steps and seven more vendors (one
// of them ended a week before the demo's last day, one ending within ten days), with their flow
// departments, tax rates and buyers, contact persons, a contact-log entry, a to-do and credit
// records. Only once: nothing is added where vendor categories are.
void AddDemoVendors(db::Connection& conn);

} // namespace tarn
