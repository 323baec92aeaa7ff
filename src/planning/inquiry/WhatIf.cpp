/*
 * Works out what a quantity of an item requires through its product BOM. Start empties nodes_ and
 * stocks_ and makes the root; childNodes then turns the figures of one node into those of its
 * components, one level per call, so a node exists only after its parent was opened. Two figures
 * travel down: gross ignores stock, while net has the stock of the levels above taken off. The
 * root's net is already reduced by its own stock, but another node's own stock comes off only when
 * its net is read or exploded further.
 */
#include "planning/inquiry/WhatIf.h"
#include "platform/os/FiniteNumber.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"
#include <algorithm>
#include <cmath>

namespace tarn::planning {

// Rounding to six decimals first removes the noise that ceil would turn into a whole extra unit:
// 2.0000004 becomes 2, while 2.000001 still becomes 3.
qint64 CeilQuantity(double quantity)
{
    return qint64(std::ceil(std::round(quantity * 1e6) / 1e6));
}

namespace {

// Stock counts in whole units, rounded down; binary noise does not take one away.
qint64 FloorStock(double stock)
{
    // The same rounding protects the other direction: 4.9999999 counts as 5, while 4.99 counts as
    // 4.
    return qint64(std::floor(std::round(stock * 1e6) / 1e6));
}

} // namespace

// Stock beyond the need is dropped and not passed on as a negative requirement: need 10 with stock
// 15 gives 0.
qint64 NetOfStock(qint64 need, qint64 stock)
{
    return std::max<qint64>(need - stock, 0);
}

// Scales both figures by the same steps and rounds only once, at the end, so that fractions do not
// add up. With gross 10, net 6, quantity 2, yield 0.8, productQty 1 and related 3, gross is 10 × 2
// / 0.8 + 3 = 28 and net is 6 × 2 / 0.8 + 3 = 18. The related quantity joins after the divisions
// and is therefore not scaled.
WhatIfNeed ExplodeComponent(qint64 parentGross, qint64 parentNet, const WhatIfComponent& c)
{
    double g = double(parentGross) * c.quantity;
    double n = double(parentNet) * c.quantity;
    // A yield of zero or below counts as not given, which also keeps the division away from zero.
    if (c.yield > 0) {
        g /= c.yield;
        n /= c.yield;
    }
    // A product quantity within 0.001 of 1 is taken as 1, and zero or below as not given. With 4,
    // a parent need of 10 and quantity 2 give 20 / 4 = 5.
    if (c.productQty > 0 && std::abs(c.productQty - 1) > 0.001) {
        g /= c.productQty;
        n /= c.productQty;
    }
    return {CeilQuantity(g + c.related), CeilQuantity(n + c.related)};
}

TWhatIfData::TWhatIfData(TdmUpdata& dm) : dm_(dm)
{
    details_.setColumns({QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                         QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("SPECIFICATION"), QStringLiteral("DESCRIPTION"),
                         QStringLiteral("MAP_NO"), QStringLiteral("COMMENTS")});
}

// The first failing test decides the message, in the order quantity, date, item. Text that does
// not read as a finite number is refused like a quantity of zero, and a completion on the session
// date itself is too early.
QString TWhatIfData::Check(const QString& quantityText, const QDate& completion, const QDate& sessionDate, int itemId)
{
    bool ok = false;
    const double quantity = os::ReadFiniteNumber(quantityText, &ok);
    if (!ok || quantity <= 0)
        return QStringLiteral("MSG01");
    if (!completion.isValid() || completion <= sessionDate)
        return QStringLiteral("MSG02");
    if (itemId <= 0)
        return QStringLiteral("MSG03");
    return {};
}

// nextKey_ is not reset, so a key of the previous tree finds no node in the new one. With quantity
// 10 and stock 4 the root gets gross 10 and net 6.
QVariant TWhatIfData::Start(int itemId, double quantity)
{
    nodes_.clear();
    stocks_.clear();
    Node root;
    root.itemId = itemId;
    root.root = true;
    root.gross = CeilQuantity(quantity);
    root.stock = StockOf(itemId);
    // Recorded so that childNodes does not read this stock again if the item turns up below.
    stocks_.insert(itemId, root.stock);
    root.net = NetOfStock(root.gross, root.stock);
    rootKey_ = nextKey_++;
    nodes_[rootKey_] = root;
    return rootKey_;
}

// Keys start at 1 and a null key converts to 0, so it finds no node. The pointer survives the
// adding of nodes, as std::map does not move its elements, but not the clear in Start.
const TWhatIfData::Node* TWhatIfData::NodeOf(const QVariant& key) const
{
    const auto it = nodes_.find(key.toInt());
    return it == nodes_.end() ? nullptr : &it->second;
}

qint64 TWhatIfData::Total(const QVariant& key) const
{
    const Node* n = NodeOf(key);
    return n ? n->gross : 0;
}

// Takes only the node's own stock off the gross figure; stock held at the levels above is left out
// of account, unlike in NetByLevels.
qint64 TWhatIfData::NetOfOwnStock(const QVariant& key) const
{
    const Node* n = NodeOf(key);
    return n ? NetOfStock(n->gross, n->stock) : 0;
}

// The root starts from gross because its net already has the stock taken off: with gross 10 and
// stock 4 the answer is 6, where netting again would give 2. Another node with net 12 and stock 5
// gives 7.
qint64 TWhatIfData::NetByLevels(const QVariant& key) const
{
    const Node* n = NodeOf(key);
    if (!n)
        return 0;
    return n->root ? NetOfStock(n->gross, n->stock) : NetOfStock(n->net, n->stock);
}

// The lots are summed first and the sum is rounded down, so two lots of 1.5 count as 3. An item
// without lots gives 0 through COALESCE.
qint64 TWhatIfData::StockOf(int itemId)
{
    const double stock = dm_.Data_01()
                             .scalar(QStringLiteral("SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) FROM "
                                                    "inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                                    "ON m.ID = d.doc_ID WHERE %1 AND d.ITEM_ID = ? "
                                                    "AND d.Qty_LotCanUse > 0")
                                         .arg(PostedStockIn(QStringLiteral("m"))),
                                     {itemId})
                             .toDouble();
    return FloorStock(stock);
}

QString TWhatIfData::SourceTypeOf(int itemId)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {itemId})
        .toString()
        .trimmed();
}

QString TWhatIfData::ItemList()
{
    return QStringLiteral("SELECT ID, CODE, NAME, MAP_NO FROM inv_items WHERE ITEM_SOURCE_TYPE IN ('WIP', 'SC')");
}

void TWhatIfData::LoadItemPages(int itemId)
{
    db::Connection& conn = dm_.Data_01();
    supply_.load(conn, QStringLiteral("SELECT ID, SUPPLY_KIND, COALESCE(QUANTITY, 0) - COALESCE(QTY_RECEIVED, 0) AS OPEN_QTY, "
                                      "NEED_BY_DATE FROM INV_ITEMS_SUPPLY WHERE INV_ITEM_ID = ? ORDER BY NEED_BY_DATE, ID"),
                 {itemId});
    routing_.load(conn, QStringLiteral("SELECT t.id, t.SN_NUM, t.CODE, t.NAME, t.UNIT_NAME, t.TechFlowMinite, t.QUANTITY, "
                                       "t.UNIT_PRICE, t.MAKE_PRICE, t.DESCRIPTION FROM BOM_PDT_items_Technics t "
                                       "WHERE t.Inv_item_id = ? ORDER BY t.SN_NUM, t.id"),
                  {itemId});
    // The left joins keep a vendor that has no allotment or no detail row; a missing proportion
    // sorts as 0, after the vendors with a share.
    sources_.load(conn, QStringLiteral("SELECT v.ID, d.name AS VENDOR_NAME, v.START_AUTO_LOT_NUMBER, v.MIN_PACK_NUMBER, "
                                       "v.FULL_LEAD_TIME, a.ALLOT_proportion, v.CODE AS VENDOR_ITEM_CODE, "
                                       "v.NAME AS VENDOR_ITEM_NAME FROM VENDOR_items v "
                                       "LEFT JOIN inv_items_allot a ON a.ITEM_ID = v.INV_ITEM_ID AND a.VENDOR_ID = v.VENDOR_ID "
                                       "LEFT JOIN VENDOR_Detail d ON d.id = v.VENDOR_ID WHERE v.INV_ITEM_ID = ? "
                                       "ORDER BY COALESCE(a.ALLOT_proportion, 0) DESC, v.ID"),
                  {itemId});
}

// A null key asks for the root, other keys for the components of that node's item. Each component
// row gets a fresh key, so an item that occurs in several places has a separate node with its own
// figures in each.
std::vector<ui::CategoryNode> TWhatIfData::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> out;
    db::Connection& conn = dm_.Data_01();
    if (parentKey.isNull()) {
        const Node* root = NodeOf(rootKey_);
        if (!root)
            return out;
        db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE ID = ?"), {root->itemId});
        if (q.next())
            out.push_back({rootKey_, q.text(QStringLiteral("CODE")) + QStringLiteral("__") + q.text(QStringLiteral("NAME"))});
        return out;
    }
    const Node* parent = NodeOf(parentKey);
    if (!parent)
        return out;
    const qint64 parentGross = parent->gross;
    // Only what the parent's stock does not cover is passed down as net. With a root net of 6 and
    // quantity 2 a component gets net 12; if its stock is 5, its own components are worked out
    // from 7.
    const qint64 parentNet = parent->root ? parent->net : NetOfStock(parent->net, parent->stock);
    db::Query q = conn.query(
        QStringLiteral("SELECT c.INV_ITEM_ID, i.CODE, i.NAME, c.COMPONENT_QUANTITY, c.COMPONENT_YIELD_FACTOR, c.PRODUCT_QTY, "
                       "c.QUANTITY_RELATED FROM BOM_BILL_OF_MATERIALS_PDT c JOIN inv_items i ON i.ID = c.INV_ITEM_ID "
                       "WHERE c.Ptype = 1 AND c.PARENT IN (SELECT BOM_ID FROM inv_items WHERE ID = ?) ORDER BY c.ID"),
        {parent->itemId});
    // Remembers the nodes of this level, whose stock is filled in after the loop.
    std::vector<int> keys;
    while (q.next()) {
        const WhatIfComponent c{q.number(QStringLiteral("COMPONENT_QUANTITY")), q.number(QStringLiteral("COMPONENT_YIELD_FACTOR")),
                                q.number(QStringLiteral("PRODUCT_QTY")), q.number(QStringLiteral("QUANTITY_RELATED"))};
        const WhatIfNeed need = ExplodeComponent(parentGross, parentNet, c);
        Node child;
        child.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        child.gross = need.gross;
        child.net = need.net;
        keys.push_back(nextKey_);
        out.push_back({nextKey_, q.text(QStringLiteral("CODE")) + QStringLiteral("__") + q.text(QStringLiteral("NAME"))});
        // The increment comes last because the two lines above use the same key.
        nodes_[nextKey_++] = child;
    }
    // The stock of the level's items not read yet for this tree, in one grouped statement.
    QVariantList unread;
    for (int key : keys) {
        const int item = nodes_[key].itemId;
        if (!stocks_.contains(item) && !unread.contains(item))
            unread << item;
    }
    if (!unread.isEmpty()) {
        // GROUP BY returns no row for an item without usable lots. Entering 0 first gives such an
        // item a value and keeps it from being read again at a deeper level.
        for (const QVariant& item : unread)
            stocks_.insert(item.toInt(), 0);
        db::Query s = conn.query(QStringLiteral("SELECT d.ITEM_ID, SUM(d.Qty_LotCanUse) AS STOCK FROM "
                                                "inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                                "ON m.ID = d.doc_ID WHERE %1 AND d.Qty_LotCanUse > 0 "
                                                "AND d.ITEM_ID IN (").arg(PostedStockIn(QStringLiteral("m")))
                                     + db::Placeholders(unread.size()) + QStringLiteral(") GROUP BY d.ITEM_ID"),
                                 unread);
        while (s.next())
            stocks_.insert(s.integer(QStringLiteral("ITEM_ID")), FloorStock(s.number(QStringLiteral("STOCK"))));
    }
    // Each node of an item gets the item's whole stock, also when several nodes share the item.
    for (int key : keys)
        nodes_[key].stock = stocks_.value(nodes_[key].itemId);
    return out;
}

void TWhatIfData::loadRows(const QVariant& nodeKey)
{
    const Node* n = NodeOf(nodeKey);
    details_.load(dm_.Data_01(),
                  QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE, SPECIFICATION, DESCRIPTION, MAP_NO, COMMENTS "
                                 "FROM inv_items WHERE ID = ?"),
                  {n ? n->itemId : 0});
}

} // namespace tarn::planning
