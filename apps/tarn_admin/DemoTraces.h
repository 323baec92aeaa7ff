// Demo step: material to trace — a purchased lot of a vendor issued to a work order, the
// order's product received and delivered to a customer, and aged surplus stock on a location
// whose confirmed need and safety stock are far below what it holds. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoTraces(db::Connection& conn);

} // namespace tarn
