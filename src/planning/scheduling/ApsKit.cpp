/*
 * Works out how many pieces of an item its components in stock can supply. Load turns each bill
 * row into a need per piece and sums the positive stock per item, both into hashes keyed by item
 * ID. Quantity then works from those hashes alone, so its answers reflect the stock as it stood at
 * loading.
 */
#include "planning/scheduling/ApsKit.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace tarn::planning {

ApsKit ApsKit::Load(db::Connection& conn)
{
    ApsKit kit;
    db::Query b = conn.query(QStringLiteral(
        "SELECT i.ID AS item, b.INV_ITEM_ID AS component, b.COMPONENT_QUANTITY AS qty, b.PLANNING_FACTOR AS factor, "
        "b.COMPONENT_YIELD_FACTOR AS yield, b.QUANTITY_RELATED AS related, b.PRODUCT_QTY AS per "
        "FROM inv_items i JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.PARENT = i.BOM_ID AND b.Ptype = 1 "
        "WHERE i.BOM_ID > 0 ORDER BY i.ID, b.ID"));
    while (b.next()) {
        const QVariant factorValue = b.value(QStringLiteral("factor"));
        // A null factor counts as 1, while a stored 0 stays 0 and leaves only the related quantity
        // in the need.
        const double factor = factorValue.isNull() ? 1 : factorValue.toDouble();
        double yield = b.number(QStringLiteral("yield"));
        double per = b.number(QStringLiteral("per"));
        if (yield == 0)
            yield = 1;
        if (per == 0)
            per = 1;
        // With qty 2, factor 1, yield 0.8, related 0.5 and per 10 the need is (2.5 + 0.5) / 10 =
        // 0.3.
        const double need = (b.number(QStringLiteral("qty")) * factor / yield + b.number(QStringLiteral("related"))) / per;
        kit.bills_[b.integer(QStringLiteral("item"))].push_back({b.integer(QStringLiteral("component")), need});
    }
    db::Query s = conn.query(QStringLiteral("SELECT ITEM_ID, SUM(current_Number) FROM inv_warehouse_LOCATION "
                                            "WHERE current_Number > 0 GROUP BY ITEM_ID"));
    while (s.next())
        kit.stock_.insert(s.value(0).toInt(), s.value(1).toDouble());
    return kit;
}

const std::vector<ApsKit::Component>* ApsKit::Bill(int itemId) const
{
    const auto it = bills_.constFind(itemId);
    return it == bills_.constEnd() ? nullptr : &*it;
}

double ApsKit::Quantity(int itemId, double quantity) const
{
    const std::vector<Component>* bill = Bill(itemId);
    if (!bill || bill->empty())
        return 0;
    double kit = quantity;
    for (const Component& c : *bill) {
        if (c.perPiece <= 0)
            continue;   // a component needing nothing per piece limits nothing
        // With 10 pieces asked, a stock of 2 at 0.3 per piece gives 6.667, cut below to 6.666.
        kit = std::min(kit, stock_.value(c.itemId, 0) / c.perPiece);
    }
    kit = std::max(0.0, kit);
    // Cut (not rounded) to three decimals; the small lift keeps 9.999 from reading 9.998.
    return std::floor(kit * 1000 + 1e-7) / 1000;
}

} // namespace tarn::planning
