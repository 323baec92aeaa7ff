// Demo step: the stock documents of the last month by every source kind — a purchase and a
// subcontract receipt, a work order's receipt and issue, indirect material lent back and
// issued, a sales return's receipt, a sales delivery, a purchase return and other stock-ins
// and stock-outs — posted with their sources; customer-supplied stock, and purchased items
// below their safety stock. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoStockPeriod(db::Connection& conn);

} // namespace tarn
