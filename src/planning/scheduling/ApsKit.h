// How much of a requisition its components in stock allow (the kit quantity, shown as
// 可齐套数量): per component of the item's bill, stock over the need per piece; the smallest over
// all components, a component without stock giving 0; never more than the quantity asked, cut
// to three decimals. Loaded once for all items by two set queries.
#pragma once
#include <QHash>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::planning {

class ApsKit {
public:
    struct Component {
        int itemId = 0;
        double perPiece = 0;        // (quantity x planning factor / yield + related) / product quantity
    };

    // The bills of every item with a bill node, and the stock of every item.
    static ApsKit Load(db::Connection& conn);

    // The kit quantity of `quantity` pieces of the item; 0 when its bill has no component.
    double Quantity(int itemId, double quantity) const;

    void SetBill(int itemId, std::vector<Component> components) { bills_[itemId] = std::move(components); }
    void SetStock(int itemId, double stock) { stock_[itemId] = stock; }
    const std::vector<Component>* Bill(int itemId) const;

private:
    QHash<int, std::vector<Component>> bills_;
    QHash<int, double> stock_;
};

} // namespace tarn::planning
