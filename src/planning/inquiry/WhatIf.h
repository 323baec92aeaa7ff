// What a quantity of a product would need: the product BOM as a tree whose nodes carry the gross
// requirement G of their item and the requirement R left after netting stock level by level,
// read one level per node chosen. The rule of a component is ExplodeComponent.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TreeGridForm.h"
#include <QDate>
#include <QHash>
#include <map>

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

// Rounds a requirement up to a whole number; binary noise below a millionth does not round
// up (100 × 1.1 is 110).
qint64 CeilQuantity(double quantity);
// max(need − stock, 0).
qint64 NetOfStock(qint64 need, qint64 stock);

struct WhatIfComponent {
    double quantity = 0;   // COMPONENT_QUANTITY
    double yield = 0;      // COMPONENT_YIELD_FACTOR, used when above 0
    double productQty = 0; // PRODUCT_QTY, used when above 0 and not 1
    double related = 0;    // QUANTITY_RELATED, added once
};

struct WhatIfNeed {
    qint64 gross = 0;
    qint64 net = 0;
};

// The gross and net requirement of a component under a parent needing `parentGross` in all
// and `parentNet` after netting. The planning factor is not applied.
WhatIfNeed ExplodeComponent(qint64 parentGross, qint64 parentNet, const WhatIfComponent& component);

class TWhatIfData : public ui::TreeGridData {
public:
    struct Node {
        int itemId = 0;
        qint64 gross = 0;
        qint64 net = 0;
        qint64 stock = 0;
        bool root = false;
    };

    explicit TWhatIfData(TdmUpdata& dm);

    // The message key (section frmPLNQRYBOM) that refuses the input, else empty.
    static QString Check(const QString& quantityText, const QDate& completion, const QDate& sessionDate, int itemId);

    // The tree starts anew at the item with the quantity; its root's key.
    QVariant Start(int itemId, double quantity);
    const Node* NodeOf(const QVariant& key) const;
    // The panel of a node: 总需要量, 冲减库存后需求, 逐级冲减后需求.
    qint64 Total(const QVariant& key) const;
    qint64 NetOfOwnStock(const QVariant& key) const;
    qint64 NetByLevels(const QVariant& key) const;

    // The item's usable stock: its open stock-in lots, rounded down.
    qint64 StockOf(int itemId);
    QString SourceTypeOf(int itemId);

    // The lookup's items: manufactured and subcontracted (ID, CODE, NAME, MAP_NO).
    static QString ItemList();
    // The open supply, the routing and the purchase sources of an item.
    db::DataSet& Supply() { return supply_; }
    db::DataSet& Routing() { return routing_; }
    db::DataSet& Sources() { return sources_; }
    void LoadItemPages(int itemId);

    // TreeGridData: the children are the components of the node's item; the rows, its details.
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return details_; }
    void loadRows(const QVariant& nodeKey) override;

private:
    TdmUpdata& dm_;
    std::map<int, Node> nodes_;
    QHash<int, qint64> stocks_;   // item -> its stock, read once per tree
    int nextKey_ = 1;
    int rootKey_ = 0;
    db::DataSet details_, supply_, routing_, sources_;
};

} // namespace tarn::planning
