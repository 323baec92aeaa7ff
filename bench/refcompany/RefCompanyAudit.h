// The reference company's sales orders made ready for the audit pass: every sales-order line
// on one of a given number of orders waiting for audit, all ticked, each line's item a made
// item at the top of a product BOM seven levels deep, every tenth line with a component
// change, and the lines of every tenth order priced below cost (held by the price control).
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct AuditOrdersFacts {
    int orders = 0;
    int lines = 0;
    int changes = 0;
    int belowCost = 0;   // orders with a line below cost
};

// The orders keep their keys (the reference orders with the smallest ids); the other orders
// are left without lines in 'NEW'. Call again to start a round over.
AuditOrdersFacts PrepareAuditOrders(db::Connection& conn, int orders);

} // namespace tarn::bench
