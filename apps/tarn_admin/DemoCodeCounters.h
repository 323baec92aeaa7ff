// The numbering rules after the demo: every kind's counter stands past the codes the demo's
// documents carry, so that the first document a user makes gets a number of its own.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// For every rule and day, the highest counter among the codes of that rule's layout in the
// demo's document tables: the day's counter (tblcode_day) and, for the rule's latest day, the
// rule row are raised to it; nothing is ever lowered.
void RaiseCountersPastDemoCodes(db::Connection& conn);

} // namespace tarn
