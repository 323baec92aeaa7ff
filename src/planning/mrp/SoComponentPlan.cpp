#include "planning/mrp/SoComponentPlan.h"
#include "planning/mrp/RunEnd.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QHash>
#include <cmath>
#include <map>

namespace tarn::mrp {

std::vector<SoComponentPlanUpdate> ScaleSoComponentPlan(db::Connection& conn)
{
    // The product row (BPID 0) of each line: its needed and planned quantity.
    struct Product { double need = 0, planned = 0; };
    QHash<int, Product> products;
    db::Query pq = conn.query(QStringLiteral(
        "SELECT soLid, NdQty, PlanQty FROM OM_So_Lines_SubItemAll WHERE BPID = 0 AND soLid IN "
        "(SELECT DEMAND_SOURCE_LINE_id FROM INV_ITEMS_DEMAND)"));
    while (pq.next()) {
        const int line = pq.integer(QStringLiteral("soLid"));
        if (!products.contains(line))
            products.insert(line, {pq.number(QStringLiteral("NdQty")), pq.number(QStringLiteral("PlanQty"))});
    }
    // Each demand in turn; a later demand of the same line decides again on what the earlier set.
    std::map<int, double> ratios;
    db::Query dq = conn.query(QStringLiteral("SELECT DEMAND_SOURCE_LINE_id, LINE_ITEM_QUANTITY FROM INV_ITEMS_DEMAND"));
    while (dq.next()) {
        const int line = dq.integer(QStringLiteral("DEMAND_SOURCE_LINE_id"));
        auto it = products.find(line);
        if (it == products.end())
            continue;
        const double ratio = SoPlanRatio(dq.number(QStringLiteral("LINE_ITEM_QUANTITY")), it->need, it->planned);
        if (ratio == 0)
            continue;
        ratios[line] = ratio;
        it->planned = std::trunc(it->need) * ratio;
    }
    std::vector<SoComponentPlanUpdate> updates;
    for (const auto& [line, ratio] : ratios) {
        db::Query cq = conn.query(QStringLiteral("SELECT BPID, Itemid, NdQty FROM OM_So_Lines_SubItemAll WHERE soLid = ?"),
                                  {line});
        while (cq.next())
            updates.push_back({line, cq.integer(QStringLiteral("BPID")), cq.integer(QStringLiteral("Itemid")),
                               std::trunc(cq.number(QStringLiteral("NdQty"))) * ratio});
    }
    return updates;
}

void WriteSoComponentPlan(db::Connection& conn, const std::vector<SoComponentPlanUpdate>& updates)
{
    db::Transaction tx(conn);
    for (const SoComponentPlanUpdate& u : updates)
        conn.exec(QStringLiteral("UPDATE OM_So_Lines_SubItemAll SET PlanQty = ? WHERE soLid = ? AND BPID = ? AND Itemid = ?"),
                  {u.planQty, u.line, u.bpid, u.itemId});
    tx.commit();
}

} // namespace tarn::mrp
