// Demo step: the sales orders of the receivables' deliveries. Each confirmed delivery of the
// receivables step names an order code; the order is written (delivered in full, finished)
// with a line per delivery line, and the delivery lines point to their order lines, so that
// finance's open-item query lists them with their orders. The latest order of the home
// customer has no customer order number yet. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoReceivableOrders(db::Connection& conn);

} // namespace tarn
