#include "planning/mrp/Explosion.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

namespace tarn::mrp {

double TakeOpenComponentNeed(OpenNeed& need, int componentId, double q)
{
    auto it = need.find(componentId);
    if (it == need.end())
        return 0;
    const double taken = std::min(it.value(), q);
    it.value() -= taken;
    return taken;
}

namespace {

// The first id of a normalized list, or the parent's line when the list is blank.
int FirstLine(const QString& list, int line)
{
    if (list.trimmed().isEmpty())
        return line;
    return list.section(QLatin1Char(','), 0, 0).trimmed().toInt();
}

BucketRow& ComponentRow(const NodeComponent& c, const Explosion& parent, int line, ExplodeContext& ctx)
{
    BucketRow* row = ctx.rows.find(c.bom.itemId, parent.day);
    if (!row) {
        row = &ctx.rows.append(c.bom.itemId, parent.day);
        row->itemCode = c.code;
        row->sourceLineId = line;
        row->periodsTime = parent.day.startOfDay();
        if (ctx.planCode && c.sourceType != QLatin1String("WIP"))
            ctx.planCode(c, *row);
    }
    return *row;
}

void AddDemand(BucketRow& row, const QString& list, double q, const Explosion& parent, ExplodeContext& ctx)
{
    row.grossReq += q;
    if (!row.soLineIdStr.contains(list) && list != QLatin1String("0"))
        row.soLineIdStr = row.soLineIdStr.trimmed().isEmpty() || !ctx.hooks.mergeIds ? list
                                                                             : ctx.hooks.mergeIds(list, row.soLineIdStr);
    row.periodsTime = parent.time;
    MarkUrgent(row, parent.urgent);
}

} // namespace

void ExplodePlannedOrder(const Explosion& parent, const std::vector<NodeComponent>& components,
                         ExplodeContext& ctx)
{
    const QString list = TdmUpdata::SplitList(parent.list, QLatin1Char('_'));
    const int line = FirstLine(list, parent.line);
    for (const NodeComponent& c : components) {
        const double q = ComponentQuantity(c.bom, parent.quantity, ctx.wholeUnits);
        if (q > 0)
            AddDemand(ComponentRow(c, parent, line, ctx), list.isEmpty() ? parent.list : list, q, parent, ctx);
    }
}

void ExplodeScheduledReceipt(const Explosion& parent, const std::vector<NodeComponent>& components,
                             OpenNeed& openNeed, ExplodeContext& ctx,
                             const std::function<double(int, const QString&, double)>& bySoLine)
{
    const QString list = TdmUpdata::SplitList(parent.list, QLatin1Char('_'));
    for (const NodeComponent& c : components) {
        double q = ComponentQuantity(c.bom, parent.quantity, false);
        if (bySoLine && c.sourceType != QLatin1String("PO"))
            q = bySoLine(c.bom.itemId, list, q);
        else
            q = TakeOpenComponentNeed(openNeed, c.bom.itemId, q);
        AddDemand(ComponentRow(c, parent, parent.line, ctx), list.isEmpty() ? parent.list : list, q, parent, ctx);
    }
}

} // namespace tarn::mrp
