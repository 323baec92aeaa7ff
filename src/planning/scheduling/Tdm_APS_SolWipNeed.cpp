// The per-sales-order-line need of the items of one kind: what each line still needs of an item
// after what its orders have allotted, its lots hold and its open supply brings. The executable
// plans split work orders by it; scheduling and the subcontract orders read it too.
#include "planning/scheduling/Tdm_APS.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/SubItemKinds.h"

namespace tarn::planning {

std::vector<Tdm_APS::SolWipNeed> Tdm_APS::qrySolWipNdQty(db::Connection& conn, const QString& itemKind)
{
    // Every part signed and summed per (item, line): the lines' plan quantity, less the
    // allotted components of work orders and of subcontract material lists, the usable stock-in
    // lots kept for the line and the open supply of the line (each summed first and counted
    // only when positive, like their own totals).
    static const QString sql = QString(QStringLiteral(
        "SELECT x.item AS item, x.line AS line, SUM(x.q) AS actnd FROM ("
        " SELECT p.Itemid AS item, p.soLid AS line, p.PlanQty AS q FROM OM_So_Lines_SubItemAll p"
        " UNION ALL"
        " SELECT s.INV_ITEM_ID, s.SoLineID, -(s.QTY_ALLOTED - COALESCE(s.backQty, 0)) FROM WIP_SubItems_ALL s"
        "  JOIN WIP_Main w ON w.id = s.WIP_ID WHERE ") + WipComponentRows("s") + QStringLiteral(" AND s.QTY_ALLOTED > 0"
        " UNION ALL"
        " SELECT s.INV_ITEM_ID, s.SoLineID, -(s.QTY_ALLOTED - COALESCE(s.QTY_NdBack, 0)) FROM WIP_SubItems_ALL s"
        "  JOIN SC_LINE_ALL l ON l.id = s.WIP_ID JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID"
        "  WHERE ") + ScMaterialRows("s") + QStringLiteral(" AND s.QTY_ALLOTED > 0"
        " UNION ALL"
        " SELECT d.ITEM_ID, d.SoLineID, -SUM(d.Qty_LotCanUse) FROM inv_material_transactions_Detail d"
        "  JOIN inv_material_transactions_main m ON m.id = d.doc_ID AND %1"
        "  WHERE d.SoLineID > 0 GROUP BY d.ITEM_ID, d.SoLineID HAVING SUM(d.Qty_LotCanUse) > 0"
        " UNION ALL"
        " SELECT INV_ITEM_ID, SoLineID, -SUM(QUANTITY - QTY_RECEIVED) FROM INV_ITEMS_SUPPLY"
        "  WHERE SoLineID > 0 GROUP BY INV_ITEM_ID, SoLineID HAVING SUM(QUANTITY - QTY_RECEIVED) > 0"
        ") x JOIN inv_items i ON i.ID = x.item"
        " WHERE UPPER(TRIM(i.ITEM_SOURCE_TYPE)) = ?"
        "  AND x.line IN (SELECT DEMAND_SOURCE_LINE_id FROM INV_ITEMS_DEMAND)"
        " GROUP BY x.item, x.line HAVING SUM(x.q) > 0 ORDER BY x.item, x.line")).arg(PostedStockIn(QStringLiteral("m")));
    std::vector<SolWipNeed> rows;
    db::Query q = conn.query(sql, {itemKind.trimmed().toUpper()});
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
    return rows;
}

} // namespace tarn::planning
