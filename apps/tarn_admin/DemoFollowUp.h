// The demo company's follow-up: an approved order of C001 with lines due today, tomorrow and
// next week (from the demo day), sales' urgency and planning's reply, the
// purchase lines, a subcontract line and work orders raised for them with planning's requests
// and the supply side's replies, the work order's operations, dispatch tickets, completion
// records and barcodes, a return being handled, and two order lines of a customer's system.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoFollowUp(db::Connection& conn);

} // namespace tarn
