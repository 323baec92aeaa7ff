#include "planning/mrp/SoComponentCheck.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/SubItemKinds.h"

namespace tarn::mrp {

namespace {

void Add(db::Connection& conn, const QString& sql, QHash<int, double>& need, double sign)
{
    db::Query q = conn.query(sql);
    while (q.next())
        need[q.integer(QStringLiteral("item"))] += sign * q.number(QStringLiteral("qty"));
}

} // namespace

QHash<int, double> SoComponentNeed(db::Connection& conn, bool bySoLine)
{
    QHash<int, double> need;
    const QString lines = QStringLiteral("(SELECT DEMAND_SOURCE_LINE_id FROM INV_ITEMS_DEMAND)");
    Add(conn, QStringLiteral("SELECT Itemid AS item, SUM(PlanQty) AS qty FROM OM_So_Lines_SubItemAll "
                             "WHERE soLid IN %1 GROUP BY Itemid").arg(lines), need, 1);
    Add(conn, QStringLiteral("SELECT ID AS item, MRP_MIN_STOCK_NUM AS qty FROM inv_items WHERE MRP_MIN_STOCK_NUM > 0 "
                             "AND UPPER(TRIM(ITEM_SOURCE_TYPE)) = 'PO'"), need, 1);
    // Only items the lines plan are checked.
    QHash<int, double> planned = need;
    // Issued to the lines' work orders and subcontract lines alike, each less what goes back.
    Add(conn, QString(QStringLiteral("SELECT INV_ITEM_ID AS item, SUM(CASE WHEN ") + ScMaterialRows()
               + QStringLiteral(" THEN QTY_ALLOTED - COALESCE(QTY_NdBack, 0) "
                                "ELSE QTY_ALLOTED - COALESCE(backQty, 0) END) AS qty FROM WIP_SubItems_ALL "
                                "WHERE QTY_ALLOTED > 0 AND SoLineID IN %1 GROUP BY INV_ITEM_ID"))
                  .arg(lines),
        need, -1);
    Add(conn, QStringLiteral("SELECT d.ITEM_ID AS item, SUM(d.Qty_LotCanUse) AS qty FROM inv_material_transactions_Detail d "
                             "JOIN inv_material_transactions_main m ON m.id = d.doc_ID AND %1 "
                             "GROUP BY d.ITEM_ID HAVING SUM(d.Qty_LotCanUse) > 0").arg(PostedStockIn(QStringLiteral("m"))),
        need, -1);
    if (!bySoLine)
        Add(conn, QStringLiteral("SELECT Itemid AS item, SUM(InvAlQty) AS qty FROM Inv_OtherIn_SubItem GROUP BY Itemid"),
            need, -1);
    Add(conn, QStringLiteral("SELECT INV_ITEM_ID AS item, SUM(QUANTITY - QTY_RECEIVED) AS qty FROM INV_ITEMS_SUPPLY "
                             "GROUP BY INV_ITEM_ID HAVING SUM(QUANTITY - QTY_RECEIVED) > 0"), need, -1);
    for (auto it = need.begin(); it != need.end();)
        it = planned.contains(it.key()) ? std::next(it) : need.erase(it);
    return need;
}

} // namespace tarn::mrp
