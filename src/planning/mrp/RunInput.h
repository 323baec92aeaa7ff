// What a run reads of the company once, by one set query each: items with their nodes, the
// component rows of every product-BOM node, routing steps of made items, usable stock, and the
// open component need of orders per parent item and per sales-order line.
#pragma once
#include "planning/mrp/Explosion.h"
#include <QHash>
#include <QString>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::mrp {

struct ItemFacts {
    QString code;
    QString sourceType; // upper-cased, trimmed
    int bomNode = 0;
    int lowLevel = 0;
    double lotMinimum = 0;  // START_AUTO_LOT_NUMBER
    int leadTime = 0;       // FULL_LEAD_TIME, whole days
    double safetyStock = 0; // MRP_MIN_STOCK_NUM
};

// Component rows of a node; a made component's own node is its item's BOM_ID.
struct NodeRow {
    NodeComponent component;
    int node = 0;
};

struct RunInput {
    QHash<int, ItemFacts> items;
    QHash<int, std::vector<NodeRow>> nodes;              // by PARENT
    QHash<int, std::vector<RoutingStep>> routings;       // by made item
    QHash<int, double> stock;                            // usable stock-in lots per item, above 0
    QHash<int, OpenNeed> openNeed;                       // per parent item: component -> open need
    QHash<int, QHash<int, double>> openNeedBySoLine;     // per component: line -> open need
    ItemSubstitutions substitutions;                     // still to be planned
    int maxLevel = 0;

    // An item as a component row describes it (code and type only).
    NodeComponent Describe(int itemId) const;
    // The component rows of a node as the explosion takes them.
    std::vector<NodeComponent> Components(int node) const;
};

// The item facts and nodes alone (what the preparation needs).
void LoadItemsAndNodes(db::Connection& conn, RunInput& input);
// The open component need of orders per component and sales-order line.
QHash<int, QHash<int, double>> LoadOpenComponentNeedBySoLine(db::Connection& conn);
// Everything.
RunInput LoadRunInput(db::Connection& conn);

// The first path of item codes on which a made item's node contains the item again ("A > B > A");
// empty when the product BOMs hold no cycle.
QString FindNodeCycle(const RunInput& input);

// min(open need of the listed lines, q), taken line by line in list order.
double TakeOpenComponentNeedBySoLine(RunInput& input, int componentId, const QString& lines, double q);

} // namespace tarn::mrp
