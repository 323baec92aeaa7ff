// The demo company's subcontract receipts.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// V005's galvanised end caps (SC202405210004 on the pictures' day: SC, the day five days after
// the demo day, 0004): their round bar issued from stock, 12 received into incoming
// inspection. V003's galvanised plates (SC20240516001: the demo day), now for sales-order line
// 94 and taken into stock without inspection: their round bar issued from stock, 15 gear units
// at the subcontractor already, 20 received; the 5 gear units missing are covered by the
// work order of the same sales-order line, received automatically. Only once.
void AddDemoScReceipt(db::Connection& conn);

} // namespace tarn
