// The demo company's incoming quality.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// A finished-goods receipt of a work order waiting for inspection beside the purchase and
// subcontract receipts already waiting; three inspectors; the characteristics (外径, 长度,
// 外观) of three items waiting without any; one purchase receipt refused for rework (its lot
// open) and one passed with two pieces scrapped, whose lot is handled. Only once.
void AddDemoInspections(db::Connection& conn);

} // namespace tarn
