#include "planning/mrp/RunInput.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/SubItemKinds.h"
#include <QStringList>
#include <algorithm>
#include <functional>

namespace tarn::mrp {

std::vector<NodeComponent> RunInput::Components(int node) const
{
    std::vector<NodeComponent> out;
    const auto it = nodes.constFind(node);
    if (it != nodes.constEnd())
        for (const NodeRow& r : *it)
            out.push_back(r.component);
    return out;
}

NodeComponent RunInput::Describe(int itemId) const
{
    const ItemFacts f = items.value(itemId);
    NodeComponent c;
    c.bom.itemId = itemId;
    c.code = f.code;
    c.sourceType = f.sourceType;
    return c;
}

void LoadItemsAndNodes(db::Connection& conn, RunInput& input)
{
    db::Query items = conn.query(QStringLiteral(
        "SELECT ID, CODE, UPPER(ITEM_SOURCE_TYPE) AS stype, BOM_ID, LOW_LEVEL_CODE, START_AUTO_LOT_NUMBER, "
        "FULL_LEAD_TIME, MRP_MIN_STOCK_NUM FROM inv_items"));
    // Values by position: a lookup by name costs a record per value, over every item.
    input.items.reserve(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt());
    while (items.next()) {
        ItemFacts f;
        f.code = db::TrimmedText(items.value(1));
        f.sourceType = db::TrimmedText(items.value(2)).trimmed();
        f.bomNode = items.value(3).toInt();
        f.lowLevel = items.value(4).toInt();
        f.lotMinimum = items.value(5).toDouble();
        f.leadTime = items.value(6).toInt();
        f.safetyStock = items.value(7).toDouble();
        input.maxLevel = std::max(input.maxLevel, f.lowLevel);
        input.items.insert(items.value(0).toInt(), f);
    }
    db::Query rows = conn.query(QStringLiteral(
        "SELECT PARENT, INV_ITEM_ID, COMPONENT_QUANTITY, PRODUCT_QTY, PLANNING_FACTOR, QUANTITY_RELATED, "
        "COMPONENT_YIELD_FACTOR FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 ORDER BY PARENT, ID"));
    while (rows.next()) {
        NodeRow r;
        r.component.bom = {rows.value(1).toInt(), rows.value(2).toDouble(), rows.value(3).toDouble(),
                           rows.value(4).toDouble(), rows.value(5).toDouble(), rows.value(6).toDouble()};
        // A component missing from the items has no code, type or node of its own.
        const ItemFacts f = input.items.value(r.component.bom.itemId);
        r.component.code = f.code;
        r.component.sourceType = f.sourceType;
        r.node = f.bomNode;
        input.nodes[rows.value(0).toInt()].push_back(r);
    }
}

QHash<int, QHash<int, double>> LoadOpenComponentNeedBySoLine(db::Connection& conn)
{
    QHash<int, QHash<int, double>> out;
    // Per component and sales-order line: work-order components and subcontract materials.
    db::Query byLine = conn.query(QStringLiteral(
        "SELECT item, line, SUM(qty) AS qty FROM ("
        "SELECT s.INV_ITEM_ID AS item, w.SOURCE_LINE_id AS line, s.NEED_QTY - s.QTY_ALLOTED AS qty "
        "FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID WHERE ")
        + WipComponentRows("s") + QStringLiteral(" AND s.dept_id >= 0 AND s.CLOSEFLAG = 'N' AND s.NEED_QTY - s.QTY_ALLOTED > 0 "
        "UNION ALL "
        "SELECT s.INV_ITEM_ID, l.SOURCE_LINE_id, s.NEED_QTY - s.QTY_ALLOTED "
        "FROM WIP_SubItems_ALL s JOIN SC_LINE_ALL l ON l.id = s.WIP_ID WHERE ")
        + ScMaterialRows("s") + QStringLiteral(" AND s.CLOSEFLAG = 'N' AND s.NEED_QTY - s.QTY_ALLOTED > 0"
        ") x GROUP BY item, line"));
    while (byLine.next())
        out[byLine.integer(QStringLiteral("item"))].insert(byLine.integer(QStringLiteral("line")),
                                                           byLine.number(QStringLiteral("qty")));
    return out;
}

RunInput LoadRunInput(db::Connection& conn)
{
    RunInput input;
    LoadItemsAndNodes(conn, input);

    db::Query routing = conn.query(QStringLiteral(
        "SELECT t.Inv_item_id, t.QUANTITY, t.WIP_SameNum FROM BOM_PDT_items_Technics t "
        "JOIN inv_items i ON i.ID = t.Inv_item_id AND i.BOM_ID = t.BOM_PDT_ID "
        "WHERE UPPER(TRIM(i.ITEM_SOURCE_TYPE)) = 'WIP' ORDER BY t.Inv_item_id, t.id"));
    while (routing.next())
        input.routings[routing.integer(QStringLiteral("Inv_item_id"))].push_back(
            {routing.number(QStringLiteral("QUANTITY")), routing.number(QStringLiteral("WIP_SameNum"))});

    db::Query stock = conn.query(QStringLiteral(
        "SELECT d.ITEM_ID, SUM(d.Qty_LotCanUse) AS qty FROM inv_material_transactions_Detail d WHERE %1 "
        "GROUP BY d.ITEM_ID HAVING SUM(d.Qty_LotCanUse) > 0").arg(InPostedStockIn(QStringLiteral("d.doc_ID"))));
    while (stock.next())
        input.stock.insert(stock.value(0).toInt(), stock.value(1).toDouble());

    // Per made item, of work orders and subcontract lines alike.
    db::Query need = conn.query(QStringLiteral(
        "SELECT MAIN_ITEM_ID, INV_ITEM_ID, SUM(NEED_QTY - QTY_ALLOTED) AS qty FROM WIP_SubItems_ALL WHERE ")
        + EitherSubItemRows() + QStringLiteral(" AND CLOSEFLAG = 'N' AND NEED_QTY - QTY_ALLOTED > 0 "
        "GROUP BY MAIN_ITEM_ID, INV_ITEM_ID"));
    while (need.next())
        input.openNeed[need.integer(QStringLiteral("MAIN_ITEM_ID"))].insert(
            need.integer(QStringLiteral("INV_ITEM_ID")), need.number(QStringLiteral("qty")));

    input.openNeedBySoLine = LoadOpenComponentNeedBySoLine(conn);

    // Substitutions with something left to plan; the first row of a line and component holds.
    db::Query subs = conn.query(QStringLiteral(
        "SELECT SUB_ITEM_ID, SOLINEID, New_Item_id, Need_QUANTITY, NdChgeToNum, NdChgeToQty, HaveChgeToQty "
        "FROM OM_So_Lines_Item_Changes WHERE COALESCE(NdChgeToQty, 0) > COALESCE(HaveChgeToQty, 0) "
        "ORDER BY SUB_ITEM_ID, SOLINEID, ID"));
    while (subs.next()) {
        auto& byLine = input.substitutions[subs.integer(QStringLiteral("SUB_ITEM_ID"))];
        const int line = subs.integer(QStringLiteral("SOLINEID"));
        if (byLine.contains(line))
            continue;
        ItemSubstitution s;
        s.change = {subs.integer(QStringLiteral("New_Item_id")), subs.number(QStringLiteral("Need_QUANTITY")),
                    subs.number(QStringLiteral("NdChgeToNum"))};
        s.toPlan = subs.number(QStringLiteral("NdChgeToQty"));
        s.planned = subs.number(QStringLiteral("HaveChgeToQty"));
        byLine.insert(line, s);
    }
    return input;
}

QString FindNodeCycle(const RunInput& input)
{
    // Depth first over nodes: 1 while on the path, 2 when done.
    QHash<int, int> state;
    QStringList path;
    std::function<bool(int)> visit = [&](int node) -> bool {
        state[node] = 1;
        const auto it = input.nodes.constFind(node);
        if (it != input.nodes.constEnd())
            for (const NodeRow& row : *it) {
                if (row.node <= 0)
                    continue;
                path << row.component.code;
                const int seen = state.value(row.node);
                if (seen == 1 || (seen == 0 && visit(row.node)))
                    return true;
                path.removeLast();
            }
        state[node] = 2;
        return false;
    };
    QList<int> ids = input.items.keys();
    std::sort(ids.begin(), ids.end());
    for (int id : std::as_const(ids)) {
        const ItemFacts& item = input.items[id];
        if (item.bomNode <= 0 || state.value(item.bomNode) != 0)
            continue;
        path = {item.code};
        if (visit(item.bomNode))
            return path.join(QStringLiteral(" > "));
    }
    return {};
}

double TakeOpenComponentNeedBySoLine(RunInput& input, int componentId, const QString& lines, double q)
{
    auto it = input.openNeedBySoLine.find(componentId);
    if (it == input.openNeedBySoLine.end())
        return 0;
    double taken = 0;
    for (const QString& id : lines.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (taken >= q)
            break;
        auto line = it->find(id.trimmed().toInt());
        if (line == it->end() || !(line.value() > 0))
            continue;
        const double part = std::min(line.value(), q - taken);
        line.value() -= part;
        taken += part;
    }
    return taken;
}

} // namespace tarn::mrp
