// The demo company's orders of the stop window: one approved and one released that it lists,
// one closed by hand, and one sent back to its input department with the copy of its lines;
// the first one's first line has a work order.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Orders SO-STP-01 ('4'), SO-STP-02 ('5'), SO-STP-03 ('9', closed by hand) and SO-STP-04
// ('REEDIT', sent back to 103 with its lines copied) of C001 and C002, two lines each over the
// first saleable items, keyed after the orders and lines already there; SO-STP-01's first line
// with a work order of the assembly shop in production (WIP_Main, SOURCE_TYPE 'OM'). Only once,
// and none without the customers or two saleable items.
void AddDemoOrderStops(db::Connection& conn);

} // namespace tarn
