// The demo company's order flow: every step of the sales-order flow in use, the price control
// on, and orders of two customers of its own waiting at each step.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Flow letters "ABCDEF" (audit, planning review, engineering comment, approval, planning) and
// the price control on; customers K045A and K045B with their flow departments; orders
// SO-FLOW-01 .. SO-FLOW-07 in '2' (two, one ticked, one due within a day), '21', '22', '3'
// and '31' (priced below cost), each with lines of saleable demo items, and one more in '4'
// below cost for the below-cost query. Only once: nothing is added where SO-FLOW-01 is.
// After the items and their prices.
void AddDemoOrderFlow(db::Connection& conn);

} // namespace tarn
