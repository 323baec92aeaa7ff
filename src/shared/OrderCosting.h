// Receipt costing of one order on a connection of the caller's (a worker's), as
// TdmUpdata::CostPoReceipt, CostWipReceipt and CostScReceipt do on the window's: each order in a
// transaction of its own or a savepoint of the caller's; false (logged) when a statement
// failed, and then nothing of that order was written.
#pragma once
#include <array>

namespace tarn {

namespace db {
class Connection;
class DataSet;
}

[[nodiscard]] bool CostPoReceipt(db::Connection& conn, int poHeaderId);
[[nodiscard]] bool CostWipReceipt(db::Connection& conn, int wipId);
[[nodiscard]] bool CostScReceipt(db::Connection& conn, int scHeaderId);

// The stock-line estimate writers of TdmUpdata (ClearLineCost, InsertLineCost, MarkCostDone,
// RollUpLineCost) on a connection of the caller's, inside its transaction.
void ClearLineCost(db::Connection& conn, int stockLineId);
[[nodiscard]] bool InsertLineCost(db::Connection& conn, int stockLineId, const std::array<double, 13>& amounts);
[[nodiscard]] bool MarkCostDone(db::Connection& conn, int stockLineId);
[[nodiscard]] bool RollUpLineCost(db::Connection& conn, const db::DataSet& lines);

} // namespace tarn
