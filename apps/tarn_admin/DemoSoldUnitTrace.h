// Demo step: a sold unit to trace — the delivery of the trace step gets its sales order and a
// product barcode, and the purchased lots issued to the work order that made it get their
// receipt inspections with readings. Only once.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoSoldUnitTrace(db::Connection& conn);

} // namespace tarn
