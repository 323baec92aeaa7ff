/*
 * Answers where an item is used, in two separate climbs, and loads the orders around an item.
 * Start finds the product BOM root and childNodes returns the items that use a node's item, with
 * items_ mapping node keys to items. EngRows finds the engineering BOM rows of a code and ParentOf
 * steps from a row to its parent, with eng_ holding each node's row and parent id. Both climbs
 * draw their keys from nextKey_, so a key belongs to one of them only. LoadOrders fills the order
 * heads, and the line loaders take the key of one chosen order.
 */
#include "planning/inquiry/WhereUsed.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"

namespace tarn::planning {

// Gives the item set its columns before the first loadRows, under the names that query returns.
TWhereUsedData::TWhereUsedData(TdmUpdata& dm) : dm_(dm)
{
    item_.setColumns({QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("SPECIFICATION"),
                      QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("MAP_NO")});
}

// The old tree is dropped before the code is checked, so MSG01 and MSG02 leave no root behind.
// MSG03 differs: the root is already set when it is returned, and the caller may go on to show it.
QString TWhereUsedData::Start(const QString& itemCode)
{
    items_.clear();
    // Zero stands for no root; childNodes then returns an empty list for a null key.
    rootKey_ = 0;
    const QString code = itemCode.trimmed();
    if (code.isEmpty())
        return QStringLiteral("MSG01");
    db::Connection& conn = dm_.Data_01();
    const QVariant id = conn.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"), {code});
    if (!id.isValid() || id.isNull())
        return QStringLiteral("MSG02");
    const int used = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE INV_ITEM_ID = ? "
                                                "AND (Ptype = 1 OR Ptype = 0)"),
                                 {id})
                         .toInt();
    // The item is the root even where it is used nowhere; the caller says so.
    rootKey_ = nextKey_++;
    items_[rootKey_] = id.toInt();
    return used == 0 ? QStringLiteral("MSG03") : QString();
}

// Returns 0 for a key that is not in items_, which ShowOrders takes as no item.
int TWhereUsedData::ItemOf(const QVariant& key) const
{
    const auto it = items_.find(key.toInt());
    return it == items_.end() ? 0 : it->second;
}

QString TWhereUsedData::SourceTypeOf(int itemId)
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {itemId}).toString().trimmed();
}

// Turns the BOM round: the children of a node are the items whose BOM contains it. If A is a
// component of B and C, opening A lists B and C, and opening B lists what uses B. Keys are new for
// each returned row, so an item reached by two paths has two nodes. An item used nowhere gives an
// empty list and ends the climb.
std::vector<ui::CategoryNode> TWhereUsedData::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> out;
    db::Connection& conn = dm_.Data_01();
    if (parentKey.isNull()) {
        if (!rootKey_)
            return out;
        db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE ID = ?"), {items_[rootKey_]});
        if (q.next())
            out.push_back({rootKey_, q.text(QStringLiteral("CODE")) + QStringLiteral("__") + q.text(QStringLiteral("NAME"))});
        return out;
    }
    // c is the row where the item is a component and p the row it hangs under, whose item is the
    // user. DISTINCT keeps a product that holds the item on two rows from appearing twice.
    db::Query q = conn.query(QStringLiteral("SELECT DISTINCT i.ID, i.CODE, i.NAME FROM BOM_BILL_OF_MATERIALS_PDT c "
                                            "JOIN BOM_BILL_OF_MATERIALS_PDT p ON p.ID = c.PARENT "
                                            "JOIN inv_items i ON i.ID = p.INV_ITEM_ID "
                                            "WHERE c.Ptype = 1 AND c.INV_ITEM_ID = ? ORDER BY i.CODE, i.ID"),
                             {ItemOf(parentKey)});
    while (q.next()) {
        const int key = nextKey_++;
        items_[key] = q.integer(QStringLiteral("ID"));
        out.push_back({key, q.text(QStringLiteral("CODE")) + QStringLiteral("__") + q.text(QStringLiteral("NAME"))});
    }
    return out;
}

void TWhereUsedData::loadRows(const QVariant& nodeKey)
{
    item_.load(dm_.Data_01(),
               QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE, MAP_NO FROM inv_items "
                              "WHERE ID = ?"),
               {ItemOf(nodeKey)});
}

// Only the set that matches the source type is refilled; the others keep the rows of an earlier
// item, so a caller has to show just the matching one. The comparison is exact, which is why
// SourceTypeOf trims the value. The sales orders are loaded for each source type.
void TWhereUsedData::LoadOrders(int itemId, const QString& sourceType)
{
    db::Connection& conn = dm_.Data_01();
    const QVariantList item{itemId};
    // EXISTS returns an order once, however many of its lines carry the item; a plain join would
    // repeat the head for each line.
    if (sourceType == QLatin1String("PO"))
        purchases_.load(conn, QStringLiteral("SELECT h.id, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, h.STATUS_CODE, "
                                             "h.CREATION_DATE FROM PO_HEADERS_ALL h WHERE h.STATUS_CODE IN ('5', '6') "
                                             "AND EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.id "
                                             "AND l.ITEM_ID = ?) ORDER BY h.id"),
                        item);
    if (sourceType == QLatin1String("WIP"))
        workOrders_.load(conn, QStringLiteral("SELECT id, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State, PLAN_POR, "
                                              "QTY_RECEIVED, DATE_PLAN_END FROM WIP_Main WHERE INV_ITEM_ID = ? "
                                              "AND CUR_State IN ('5', '6') ORDER BY id"),
                         item);
    if (sourceType == QLatin1String("SC"))
        subcontracts_.load(conn, QStringLiteral("SELECT h.id, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, h.STATUS_CODE, "
                                                "h.CREATION_DATE FROM SC_HEADERS_ALL h WHERE h.STATUS_CODE IN ('5', '6') "
                                                "AND EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.HEADER_ID = h.id "
                                                "AND l.ITEM_ID = ?) ORDER BY h.id"),
                           item);
    // An order counts only if a line of this item is still open: 10 ordered, 2 cancelled and 8
    // shipped leave 0 and the order is left out, while 7 shipped leave 1 and keep it. Missing
    // quantities count as 0.
    salesOrders_.load(conn, QStringLiteral("SELECT h.ID, h.ORDER_CODE, h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.CURRENT_STATE, "
                                           "h.DATE_ORDERED FROM OM_So_Headers h WHERE h.CURRENT_STATE IN ('4', '5') "
                                           "AND EXISTS (SELECT 1 FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID "
                                           "AND l.INV_ITEM_ID = ? AND COALESCE(l.ORDER_QUANTITY, 0) - "
                                           "COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0) > 0) "
                                           "ORDER BY h.ID"),
                      item);
}

// Brings all lines of the order, not just those of the item that led to it. A null orderId, from
// an empty head grid, matches nothing and leaves the set empty.
void TWhereUsedData::LoadPurchaseLines(const QVariant& orderId)
{
    purchaseLines_.load(dm_.Data_01(), QStringLiteral("SELECT id, ITEM_CODE, ITEM_NAME, UNIT_CODE, QUANTITY_COMMITTED, "
                                                      "QTY_RECEIVED, QTY_ACCEPT, POR_RECEIVE_DATE FROM PO_LINE_ALL "
                                                      "WHERE HEADER_ID = ? ORDER BY id"),
                        {orderId});
}

// Only operations with a passed quantity above 0 are listed, in the order of their sequence
// number, so a work order on which nothing has passed yet shows no lines.
void TWhereUsedData::LoadOperations(const QVariant& workOrderId)
{
    operations_.load(dm_.Data_01(), QStringLiteral("SELECT ID, TECH_SN_NUM, TechCODE, TechNAME, QTY_PLAN, QTY_CHECK_PASSED, "
                                                   "DATE_PLAN_END FROM wip_lines WHERE MAIN_ID = ? AND QTY_CHECK_PASSED > 0 "
                                                   "ORDER BY TECH_SN_NUM, ID"),
                     {workOrderId});
}

// Returns the same fields as LoadPurchaseLines from the subcontract table, as both line grids use
// one column list.
void TWhereUsedData::LoadSubcontractLines(const QVariant& orderId)
{
    subcontractLines_.load(dm_.Data_01(), QStringLiteral("SELECT id, ITEM_CODE, ITEM_NAME, UNIT_CODE, QUANTITY_COMMITTED, "
                                                         "QTY_RECEIVED, QTY_ACCEPT, POR_RECEIVE_DATE FROM SC_LINE_ALL "
                                                         "WHERE HEADER_ID = ? ORDER BY id"),
                           {orderId});
}

// The open quantity test of LoadOrders applies to choosing the order, not here: lines already
// shipped in full and lines of other items are listed too.
void TWhereUsedData::LoadSalesLines(const QVariant& orderId)
{
    salesLines_.load(dm_.Data_01(), QStringLiteral("SELECT id, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, ORDER_QUANTITY, "
                                                   "CANCELLED_QUANTITY, SHIPPED_QUANTITY, REQUESTED_DATE_CUR FROM OM_So_Lines "
                                                   "WHERE HEADER_ID = ? ORDER BY id"),
                     {orderId});
}

// Stores the row's id and its parent's id under the new key, so that ParentOf can climb from the
// key alone. EngRows and ParentOf both create their nodes here, which keeps eng_ complete for
// every node handed out.
TWhereUsedData::EngNode TWhereUsedData::MakeEng(int id, int parent, const QString& code, const QString& name)
{
    const int key = nextKey_++;
    eng_[key] = {id, parent};
    return {key, code + QStringLiteral("_") + name};
}

// Starts a new engineering climb; clearing eng_ makes the keys of the previous one unknown to
// ParentOf. This climb goes by BOM row and not by item, so a code that stands on three rows gives
// three roots, each with its own parent.
QString TWhereUsedData::EngRows(const QString& itemCode, std::vector<EngNode>& out)
{
    out.clear();
    eng_.clear();
    const QString code = itemCode.trimmed();
    if (code.isEmpty())
        return QStringLiteral("MSG01");
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, PARENT, INV_ITEM_CODE, NAME FROM BOM_BILL_OF_MATERIALS "
                                                     "WHERE INV_ITEM_CODE = ? ORDER BY ID"),
                                      {code});
    while (q.next())
        out.push_back(MakeEng(q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("PARENT")),
                              q.text(QStringLiteral("INV_ITEM_CODE")), q.text(QStringLiteral("NAME"))));
    return out.empty() ? QStringLiteral("MSG04") : QString();
}

// Adds at most one node, since a row names a single parent. False means that the key is unknown or
// that no row has the parent id, as at the top of a BOM; out is empty then, and the caller turns
// the result into a message.
bool TWhereUsedData::ParentOf(const QVariant& key, std::vector<EngNode>& out)
{
    out.clear();
    const auto it = eng_.find(key.toInt());
    if (it == eng_.end())
        return false;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, PARENT, INV_ITEM_CODE, NAME FROM BOM_BILL_OF_MATERIALS "
                                                     "WHERE ID = ?"),
                                      {it->second.parent});
    if (!q.next())
        return false;
    out.push_back(MakeEng(q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("PARENT")),
                          q.text(QStringLiteral("INV_ITEM_CODE")), q.text(QStringLiteral("NAME"))));
    return true;
}

} // namespace tarn::planning
