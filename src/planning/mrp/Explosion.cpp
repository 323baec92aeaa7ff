/*
 * Passes the quantity of a parent item down to its components as gross requirements in the bucket
 * rows of the parent's day. Planned orders and scheduled receipts enter through separate
 * functions, but both compute the component quantity, let substitutions divert part of it and book
 * the rest through ComponentRow and AddDemand. The context carries the shared state: the rows, the
 * substitutions with their planned amounts, and the optional hooks. Substitutions and open needs
 * are used up as they are applied, so the order in which parents are exploded affects the result.
 */
#include "planning/mrp/Explosion.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

namespace tarn::mrp {

// Hands out at most what is still open and lowers it in place. From an open need of 10, a first
// call for 6 gets 6 and a second gets 4; an unknown component gets 0.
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

// Keeps one row per item and day. The order line and plan code come from the first parent to need
// it; later parents find the row and leave both alone.
BucketRow& ComponentRow(const NodeComponent& c, const Explosion& parent, int line, ExplodeContext& ctx)
{
    BucketRow* row = ctx.rows.find(c.bom.itemId, parent.day);
    if (!row) {
        row = &ctx.rows.append(c.bom.itemId, parent.day);
        row->itemCode = c.code;
        row->sourceLineId = line;
        row->periodsTime = planning::BucketDay(parent.day);
        if (ctx.planCode && c.sourceType != QLatin1String("WIP"))
            ctx.planCode(c, *row);
    }
    return *row;
}

void AddToRow(BucketRow& row, const QString& list, double q, const Explosion& parent, ExplodeContext& ctx)
{
    row.grossReq += q;
    if (!row.soLineIdStr.contains(list) && list != QLatin1String("0"))
        row.soLineIdStr = row.soLineIdStr.trimmed().isEmpty() || !ctx.hooks.mergeIds ? list
                                                                             : ctx.hooks.mergeIds(list, row.soLineIdStr);
    row.periodsTime = parent.time;
}

void AddDemand(BucketRow& row, const QString& list, double q, const Explosion& parent, ExplodeContext& ctx)
{
    AddToRow(row, list, q, parent, ctx);
    MarkUrgent(row, parent.urgent);
}

// What the substitutions of the listed lines take of a component's quantity.
double Diverted(const Explosion& parent, const QString& list, int line, int componentId, double q,
                ExplodeContext& ctx)
{
    if (!ctx.substitutions || list.trimmed().isEmpty() || !(q > 0))
        return 0;
    // Works on a copy, so that substitute rows are opened under the resolved line while the
    // caller's parent keeps its own.
    Explosion at = parent;
    at.line = line;
    return ApplyItemChanges(at, list, componentId, q, ctx);
}

} // namespace

// Returns how much of x moved to substitutes. Suppose 10 converts to 20 substitute units, 12 are
// open, need is 1 and changeTo is 2: 12 are moved, the remaining 8 become 8 x 1 / 2 = 4 component
// units, and 6 is returned. The remainder goes on to the next listed line.
double ApplyItemChanges(const Explosion& parent, const QString& lines, int componentId, double x,
                        ExplodeContext& ctx)
{
    if (!ctx.substitutions)
        return 0;
    const auto byLine = ctx.substitutions->find(componentId);
    if (byLine == ctx.substitutions->end())
        return 0;
    double r = x;
    for (const QString& id : lines.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!(r > 0))
            break;
        const int soLine = id.trimmed().toInt();
        const auto it = byLine->find(soLine);
        // A row with no component quantity has no factor of its own: it diverts nothing.
        if (it == byLine->end() || !it->change.usable())
            continue;
        ItemSubstitution& s = *it;
        const int item = s.change.itemFor(componentId);
        const double v = s.change.convert(r);
        const double open = s.toPlan - s.planned;
        double moved = 0;
        if (open >= v) {
            s.planned += v;
            moved = v;
            r = 0;
        } else {
            s.planned = s.toPlan;
            moved = open;
            r = v - open;
            if (s.change.changeTo > 0 && item != componentId)
                r = r * s.change.need / s.change.changeTo; // back to the component's unit
        }
        if (moved > 0)
            AddSubstituteDemand(parent, parent.line, soLine, item, moved, ctx);
    }
    return x - r;
}

// Books the demand under the one sales-order line whose substitution applied, not under the
// parent's whole list. The item id is set after describe, so it holds even without that hook.
void AddSubstituteDemand(const Explosion& parent, int line, int soLine, int itemId, double quantity,
                         ExplodeContext& ctx)
{
    NodeComponent c = ctx.describe ? ctx.describe(itemId) : NodeComponent{};
    c.bom.itemId = itemId;
    AddToRow(ComponentRow(c, parent, line, ctx), QString::number(soLine), quantity, parent, ctx);
}

namespace {

} // namespace

void ExplodePlannedOrder(const Explosion& parent, const std::vector<NodeComponent>& components,
                         ExplodeContext& ctx)
{
    const QString list = TdmUpdata::SplitList(parent.list, QLatin1Char('_'));
    const int line = FirstLine(list, parent.line);
    for (const NodeComponent& c : components) {
        double q = ComponentQuantity(c.bom, parent.quantity, ctx.wholeUnits);
        q -= Diverted(parent, list, line, c.bom.itemId, q, ctx);
        // A component diverted completely gets no row from this parent.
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
        q -= Diverted(parent, list, parent.line, c.bom.itemId, q, ctx);
        // Substitutions have already taken their part, so only the remainder is measured against
        // what is open. With bySoLine given, components other than purchased ones are measured by
        // that function, and openNeed is left untouched for them.
        if (bySoLine && c.sourceType != QLatin1String("PO"))
            q = bySoLine(c.bom.itemId, list, q);
        else
            q = TakeOpenComponentNeed(openNeed, c.bom.itemId, q);
        AddDemand(ComponentRow(c, parent, parent.line, ctx), list.isEmpty() ? parent.list : list, q, parent, ctx);
    }
}

} // namespace tarn::mrp
