// The demo company's incoming quality.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Four characteristic definitions and three inspectors; the characteristics of three items
// under inspection; a finished-goods receipt of a work order waiting for inspection beside the
// purchase and subcontract receipts already waiting; one purchase receipt refused for rework
// (its lot open) and one passed with a scrapped part, whose lot is handled. Only once.
void AddDemoInspections(db::Connection& conn);

} // namespace tarn
