// A parent's planned release or scheduled receipt turned into gross requirements of its
// components on their bucket rows.
#pragma once
#include "planning/mrp/ItemNetting.h"
#include <QHash>

namespace tarn::mrp {

// A component row of a node with what the explosion needs of the component item.
struct NodeComponent {
    BomComponent bom;
    QString code;
    QString sourceType; // upper-cased; empty counts as purchased for plan codes
};

// Open component need of the parent's orders per component (what is still to be issued).
using OpenNeed = QHash<int, double>;

// min(open need, q), taken out of the open need.
double TakeOpenComponentNeed(OpenNeed& need, int componentId, double q);

struct ExplodeContext {
    BucketTable& rows;
    const NettingHooks& hooks;
    // Component decimals (711901) at 0: planned quantities round up to whole units.
    bool wholeUnits = true;
    // Gives a new component row its plan code (the component's own type decides).
    std::function<void(const NodeComponent&, BucketRow&)> planCode;
};

// The release of `parent.quantity` on the need day `parent.day`: each component's gross
// requirement grows by its quantity.
void ExplodePlannedOrder(const Explosion& parent, const std::vector<NodeComponent>& components,
                         ExplodeContext& ctx);
// A scheduled receipt: the components get what the parent's open orders still have to issue,
// on the receipt day (their rows are made even for 0 and go at the level's end when empty).
// `bySoLine` (sales-order-specific material): components other than purchased ones take the open
// need of the listed lines instead, and the normalized list stands for the receipt list.
void ExplodeScheduledReceipt(const Explosion& parent, const std::vector<NodeComponent>& components,
                             OpenNeed& openNeed, ExplodeContext& ctx,
                             const std::function<double(int, const QString&, double)>& bySoLine = {});

} // namespace tarn::mrp
