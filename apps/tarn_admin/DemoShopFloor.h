// The shop floor's month on the demo company: closed work tickets of the last thirty days on
// the machines of the orders in production, each line worked by one of several operators with a
// completion record, rolled up into the operation lines; one order in production with a
// sales-order line when none had one, so the equipment work list prints. The step runs once.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoShopFloor(db::Connection& conn);

} // namespace tarn
