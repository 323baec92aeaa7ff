// Lots to trace: one vendor's month of purchased lots (200), each issued to a work order of the
// deepest BOM level, whose receipt is issued to the order of the level above, and so on through
// all 7 levels of the product BOMs to the product's delivery to a customer; the chain follows a
// product's first made component down to its first purchased one. And a cycle of a repair
// order that consumes its own receipt, which a trace must end. Also a confirmed need above the
// stock on every other location, so that the slow-moving stock has locations on both sides.
#pragma once
#include <QList>
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::bench {

constexpr int TraceChains = 200;
constexpr int TraceWipBase = 8600000;   // WIP_Main.id of the chains' work orders
constexpr int TraceDocBase = 8600000;   // inv_material_transactions_main.ID of the chains' moves
constexpr int TraceLineBase = 8600000;  // inv_material_transactions_Detail.id of the chains' moves
inline const QString TraceVendor = QStringLiteral("VTRACE");
inline const QString CycleVendor = QStringLiteral("VCYCLE");

// The chains' first lines (the purchased lots) in the order written, and the cycle's lot.
struct TraceFacts {
    QList<int> lots;
    int cycleLot = 0;
    int lines = 0; // every line the chains wrote, the cycle's aside
    int levels = 0;
};

// Call after RefCompany::Generate, once. One transaction.
TraceFacts LotTraceChains(db::Connection& conn, int bomLevels);

} // namespace tarn::bench
