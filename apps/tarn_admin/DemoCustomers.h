// The demo company's customer master.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Three customer categories holding C001 and C002 of the price demo and eight more customers,
// with the flow departments of the demo's sales, warehouse and finance departments, credit
// history, contacts, a contact-log entry and to-dos, delivery terms (one default each) and
// designated vendors; the currencies RMB, USD and EUR. Only once: nothing is added where
// customer categories are.
void AddDemoCustomers(db::Connection& conn);

} // namespace tarn
