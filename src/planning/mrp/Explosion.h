// A parent's planned release or scheduled receipt turned into gross requirements of its
// components on their bucket rows.
#pragma once
#include "planning/mrp/ItemNetting.h"
#include "shared/SoItemChange.h"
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

// A substitution agreed for a sales-order line: the change and what of the substitute is still
// to be planned (NdChgeToQty above HaveChgeToQty when loaded).
struct ItemSubstitution {
    SoItemChange change;
    double toPlan = 0;  // NdChgeToQty
    double planned = 0; // HaveChgeToQty, raised as the run diverts demand
};
// Per replaced component: sales-order line -> its substitution.
using ItemSubstitutions = QHash<int, QHash<int, ItemSubstitution>>;

struct ExplodeContext {
    BucketTable& rows;
    const NettingHooks& hooks;
    // Component decimals (711901) at 0: planned quantities round up to whole units.
    bool wholeUnits = true;
    // Gives a new component row its plan code (the component's own type decides).
    std::function<void(const NodeComponent&, BucketRow&)> planCode;
    // Sales-order-specific material: the lines' substitutions, and how a substitute item is
    // described when its row is made. Without them nothing is diverted.
    ItemSubstitutions* substitutions = nullptr;
    std::function<NodeComponent(int itemId)> describe;
};

// Diverts up to `x` of component `componentId` to the substitutions of the listed lines (in list
// order, while some is left): each line's substitute gets the converted quantity, as far as its
// open quantity goes, on its row of the parent's day. Returns the part of `x` taken from the
// component. A substitution without a quantity to convert from is skipped.
double ApplyItemChanges(const Explosion& parent, const QString& lines, int componentId, double x,
                        ExplodeContext& ctx);
// The gross requirement of `quantity` of a substitute for sales-order line `soLine`.
void AddSubstituteDemand(const Explosion& parent, int line, int soLine, int itemId, double quantity,
                         ExplodeContext& ctx);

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
