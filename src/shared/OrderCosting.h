// Receipt costing of one order on a connection of the caller's (a worker's), as
// TdmUpdata::CostPoReceipt, CostWipReceipt and CostScReceipt do on the window's: each order in a
// transaction of its own or a savepoint of the caller's; false (logged) when a statement
// failed, and then nothing of that order was written.
#pragma once

namespace tarn {

namespace db {
class Connection;
}

[[nodiscard]] bool CostPoReceipt(db::Connection& conn, int poHeaderId);
[[nodiscard]] bool CostWipReceipt(db::Connection& conn, int wipId);
[[nodiscard]] bool CostScReceipt(db::Connection& conn, int scHeaderId);

} // namespace tarn
