// Product BOM explosion: the quantity of a component per product, the lists and datasets of
// every component below a product, the sub-item tree of a sales-order line with its item
// changes, and whether a sales-order line already has released orders for an item.
//
// The component rows are read level by level (one statement per level and block of nodes), a
// node's components once however often it is used; the walks then run in memory, and a product
// BOM that contains itself stops them with BomCycleError instead of looping.
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shared/SoItemChange.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include <QSet>
#include <QStandardItemModel>
#include <cmath>
#include <optional>

namespace tarn {

namespace {

// One row of BOM_BILL_OF_MATERIALS_PDT with fields of its item. rowId is the row's own ID, bomId
// the node under which the item's components hang; the two can differ, and the sub-item trees of
// sales-order lines descend only where they are equal.
struct BomComponent {
    int rowId = 0;
    int itemId = 0;
    int bomId = 0;
    int lowLevel = 0;
    QString code;
    QString source;
    TdmUpdata::BomQty qty;
    // Only components of these two source types are descended into; "PO" ones can appear in a
    // sales-order explosion but end their branch.
    bool made() const { return source == QLatin1String("WIP") || source == QLatin1String("SC"); }
    bool explodedForSo() const { return made() || source == QLatin1String("PO"); }
};

TdmUpdata::BomQty ReadQty(const db::Query& q)
{
    return {q.number(QStringLiteral("COMPONENT_QUANTITY")), q.number(QStringLiteral("PLANNING_FACTOR")),
            q.number(QStringLiteral("COMPONENT_YIELD_FACTOR")), q.number(QStringLiteral("PRODUCT_QTY")),
            q.number(QStringLiteral("QUANTITY_RELATED"))};
}

// The component rows of every node reachable from a root through made components' nodes (with
// ownRowOnly, only through a component row that is its item's own node, as the sub-item trees
// of sales-order lines go).
class BomGraph {
public:
    static constexpr int Block = 100; // nodes per statement (a fixed shape: one prepared statement)

    // Reads breadth first: each pass loads one level and collects the nodes of the next. A level
    // of 250 nodes takes three statements, for 100, 100 and 50 nodes. A cycle cannot keep this
    // loop running, because read_ lets a node be queued once only; the walk is what reports it.
    BomGraph(db::Connection& conn, int root, bool ownRowOnly = false)
        : ownRowOnly_(ownRowOnly)
    {
        QVector<int> level{root};
        read_.insert(root);
        while (!level.isEmpty()) {
            QVector<int> next;
            for (int from = 0; from < level.size(); from += Block)
                readBlock(conn, level.mid(from, Block), next);
            level = next;
        }
    }

    const QVector<BomComponent>& children(int node) const
    {
        static const QVector<BomComponent> None;
        auto it = children_.constFind(node);
        return it == children_.constEnd() ? None : *it;
    }

    // Walks depth first from the root; visit(component, parentNode) answers whether to descend
    // into the component's node, after(component, parentNode) runs once its node is done.
    template <class Visit, class After>
    void walk(int root, Visit visit, After after)
    {
        // nodes holds the ids on the path from the root to the current node, codes the component
        // codes along it. The root has no component row here, so it is in nodes but not in codes.
        QVector<int> nodes{root};
        QStringList codes;
        walkNode(root, nodes, codes, visit, after);
    }

private:
    template <class Visit, class After>
    void walkNode(int node, QVector<int>& nodes, QStringList& codes, Visit& visit, After& after)
    {
        for (const BomComponent& c : children(node)) {
            if (visit(c, node)) {
                codes.push_back(c.code);
                // Only nodes on the current path count, so a component used in two branches is
                // walked twice and is no cycle. Example: root 10 has A with node 20, and A has B
                // with node 10; at B the path is 10, 20, so the error lists A, B.
                if (nodes.contains(c.bomId))
                    throw TdmUpdata::BomCycleError(codes);
                nodes.push_back(c.bomId);
                walkNode(c.bomId, nodes, codes, visit, after);
                nodes.pop_back();
                codes.pop_back();
            }
            // Also runs for components that were not descended into, which is how the explosions
            // get at the leaves.
            after(c, node);
        }
    }

    void readBlock(db::Connection& conn, const QVector<int>& nodes, QVector<int>& next)
    {
        static const QString Sql = [] {
            QStringList marks;
            for (int i = 0; i < Block; ++i)
                marks << QStringLiteral("?");
            return QStringLiteral("SELECT b.ID, b.PARENT, b.INV_ITEM_ID, b.COMPONENT_QUANTITY, b.PLANNING_FACTOR, "
                                  "b.COMPONENT_YIELD_FACTOR, b.PRODUCT_QTY, b.QUANTITY_RELATED, i.code, i.bom_id, "
                                  "i.ITEM_SOURCE_TYPE, i.LOW_LEVEL_CODE FROM BOM_BILL_OF_MATERIALS_PDT b "
                                  "LEFT JOIN inv_items i ON i.id = b.INV_ITEM_ID "
                                  "WHERE b.Ptype = 1 AND b.PARENT IN (%1) ORDER BY b.PARENT, b.ID")
                .arg(marks.join(QLatin1Char(',')));
        }();
        QVariantList values;
        // Unused places are filled with -1 so that the values fit the marks: 3 nodes are sent as 3
        // ids and 97 times -1. Component nodes are queued only with ids above 0, so the filler
        // never stands for one of them.
        for (int i = 0; i < Block; ++i)
            values << (i < nodes.size() ? nodes.at(i) : -1);
        db::Query q = conn.query(Sql, values);
        while (q.next()) {
            BomComponent c;
            c.rowId = q.integer(QStringLiteral("ID"));
            c.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
            c.bomId = q.integer(QStringLiteral("bom_id"));
            c.lowLevel = q.integer(QStringLiteral("LOW_LEVEL_CODE"));
            c.code = q.text(QStringLiteral("code"));
            c.source = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
            c.qty = ReadQty(q);
            // Rows arrive in ID order within a parent, and that becomes the order of the walk and
            // of the lists built from it.
            children_[q.integer(QStringLiteral("PARENT"))].push_back(c);
            // This must admit every node that a caller's visit descends into, or the walk would
            // find it without components. A node enters read_ when it is queued, not when it is
            // read, so two components of one level that share a node queue it once.
            if (c.made() && c.bomId > 0 && (!ownRowOnly_ || c.bomId == c.rowId) && !read_.contains(c.bomId)) {
                read_.insert(c.bomId);
                next.push_back(c.bomId);
            }
        }
    }

    bool ownRowOnly_ = false;
    QHash<int, QVector<BomComponent>> children_;
    QSet<int> read_;
};

void AppendTo(QString& list, const QString& part)
{
    if (part.isEmpty())
        return;
    if (!list.isEmpty())
        list += QLatin1Char(',');
    list += part;
}

using SoChange = SoItemChange;

// Applies a line's change to a component: a change with Need_QUANTITY 0 or below is ignored.
void ApplyChange(const SoChange& change, double& qty, int& itemId)
{
    change.apply(qty, itemId);
}

// bpid is the node the row hangs under, 0 for the product's own row, and bomId the node of the
// item itself; LoadSoSubItems follows these two from level to level.
struct SubItemRow {
    int bpid;
    int itemId;
    QString type;
    double qty;
    int bomId;
};

// Inserts the rows in blocks of one statement each.
void InsertSubItemRows(db::Connection& conn, int soLineId, const std::vector<SubItemRow>& rows)
{
    constexpr size_t Block = 50;
    // 120 rows give statements of 50, 50 and 20 rows, and no rows give no statement. No
    // transaction is opened here, so a caller that may fill several blocks has to hold one.
    for (size_t from = 0; from < rows.size(); from += Block) {
        const size_t n = std::min(Block, rows.size() - from);
        QStringList marks;
        QVariantList values;
        for (size_t i = 0; i < n; ++i) {
            const SubItemRow& r = rows[from + i];
            marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
            values << soLineId << r.bpid << r.itemId << r.type << r.qty << r.qty << r.bomId;
        }
        conn.exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, ITEM_TYPE, NdQty, PlanQty, "
                                 "BomID) VALUES %1")
                      .arg(marks.join(QStringLiteral(", "))),
                  values);
    }
}

} // namespace

TdmUpdata::BomCycleError::BomCycleError(const QStringList& p)
    : std::runtime_error(QString(QStringLiteral("product BOM contains itself: ") + p.join(QStringLiteral(" > "))).toStdString()), path(p)
{
}

// Example: parentQty 10, componentQty 2, planningFactor 1, yield 0.8, productQty 5 and related 1
// give 20, then 25, then 5, and 6 in the end. related is added last, so neither the parent
// quantity nor the yield scales it. A yield or productQty of 0 or below is skipped instead of
// divided by.
double TdmUpdata::ComponentQty(const BomQty& b, double parentQty)
{
    double q = parentQty * b.componentQty * b.planningFactor;
    if (b.yield > 0)
        q /= b.yield;
    if (b.productQty > 0 && std::abs(b.productQty - 1.0) > 0.001)
        q /= b.productQty;
    return q + b.related;
}

// Rounds up, but forgives a surplus of up to 0.0001 so that floating-point noise does not cost one
// more piece: 3.00005 gives 3, while 3.01 gives 4.
double TdmUpdata::WholeComponentQty(double q)
{
    return std::ceil(q - 0.0001);
}

// Answers 0 when the read in GetItemBomID2 fails, so a caller cannot tell a failure from an item
// without a node.
int TdmUpdata::GetItemBomID(int itemId)
{
    int bomId = 0;
    db::Connection& conn = Data_01();
    if (!db::TryStatement(conn, [&] { bomId = GetItemBomID2(itemId); }))
        return 0;
    return bomId;
}

int TdmUpdata::GetItemBomID2(int itemId)
{
    return Data_01().scalar(QStringLiteral("SELECT bom_id FROM inv_items WHERE id = ?"), {itemId}).toInt();
}

// Looks at the product's direct components only. If the item is listed there more than once, the
// row with the lowest ID counts; 0 is returned when it is not listed.
double TdmUpdata::GetBomLine(int productItemId, int componentItemId)
{
    db::Connection& conn = Data_01();
    const int node = GetItemBomID2(productItemId);
    db::Query q = conn.query(QStringLiteral("SELECT COMPONENT_QUANTITY, PLANNING_FACTOR, COMPONENT_YIELD_FACTOR, "
                                            "PRODUCT_QTY, QUANTITY_RELATED FROM BOM_BILL_OF_MATERIALS_PDT "
                                            "WHERE Ptype = 1 AND PARENT = ? AND INV_ITEM_ID = ? ORDER BY ID LIMIT 1"),
                             {node, componentItemId});
    return q.next() ? ComponentQty(ReadQty(q)) : 0.0;
}

// Replaces list with the item ids in depth-first order, a made component before its own
// components. An item used in several places is listed several times.
void TdmUpdata::ListBomChildren(int nodeId, QString& list)
{
    BomGraph graph(Data_01(), nodeId);
    list.clear();
    graph.walk(
        nodeId,
        [&](const BomComponent& c, int) {
            AppendTo(list, QString::number(c.itemId));
            return c.made() && c.bomId > 0;
        },
        [](const BomComponent&, int) {});
}

// Unlike ListBomChildren this appends to list, so the caller decides whether it starts empty. Qty
// comes from the component's own row and is not multiplied by the quantities of the levels above.
void TdmUpdata::ExplodeBom(int nodeId, db::DataSet& rows, QString& list)
{
    BomGraph graph(Data_01(), nodeId);
    graph.walk(
        nodeId, [](const BomComponent& c, int) { return c.made() && c.bomId > 0; },
        [&](const BomComponent& c, int) {
            if (c.made())
                return; // its own components were listed in its place
            const int row = rows.appendRow();
            rows.setValue(row, QStringLiteral("id"), c.itemId);
            rows.setValue(row, QStringLiteral("Qty"), ComponentQty(c.qty));
            AppendTo(list, QString::number(c.itemId));
        });
}

void TdmUpdata::SetupSubItemDataSet(db::DataSet& cdssubItem)
{
    cdssubItem.setColumns({QStringLiteral("FItemID"), QStringLiteral("id"), QStringLiteral("Qty"),
                           QStringLiteral("LOW_LEVEL_CODE"), QStringLiteral("parent")});
}

// Rows are written once a component's node is done, so the components come before the item they
// belong to, both in cdssubItem and in list. Components that are neither made nor "PO" are left
// out together with everything below them.
void TdmUpdata::ExplodeBomForSo(int parentItemId, int nodeId, db::DataSet& cdssubItem, QString& list)
{
    BomGraph graph(Data_01(), nodeId);
    const bool whole = GlobalParams().GetSys711901() == 0;
    // The item whose node is being walked, by node: the rows below carry it as FItemID.
    QHash<int, int> itemOfNode{{nodeId, parentItemId}};
    graph.walk(
        nodeId,
        [&](const BomComponent& c, int) {
            if (!c.explodedForSo() || !c.made() || c.bomId <= 0)
                return false;
            // Set just before the descent, so the rows below carry this item even when another
            // item with the same node was walked earlier.
            itemOfNode.insert(c.bomId, c.itemId);
            return true;
        },
        [&](const BomComponent& c, int parent) {
            if (!c.explodedForSo())
                return;
            double q = ComponentQty(c.qty);
            if (whole)
                q = WholeComponentQty(q);
            AppendTo(list, QString::number(c.itemId));
            const int row = cdssubItem.appendRow();
            cdssubItem.setValue(row, QStringLiteral("FItemID"), itemOfNode.value(parent));
            cdssubItem.setValue(row, QStringLiteral("id"), c.itemId);
            cdssubItem.setValue(row, QStringLiteral("Qty"), q);
            cdssubItem.setValue(row, QStringLiteral("LOW_LEVEL_CODE"), c.lowLevel);
            cdssubItem.setValue(row, QStringLiteral("parent"), parent);
        });
}

// Climbs from the component row through PARENT, which is looked up as the ID of the next row, and
// multiplies the quantities and the line's item changes on the way. The climb ends at a PARENT of
// 0 or below or at a row that is not found; if that is so at the start, the result is 1.
double TdmUpdata::GetBomLineWithChanges(int soLineId, int bomRowId)
{
    db::Connection& conn = Data_01();
    double f = 1.0;
    QSet<int> seen;
    QStringList path;
    for (int row = bomRowId; row > 0;) {
        db::Query q = conn.query(QStringLiteral("SELECT b.PARENT, b.INV_ITEM_ID, b.Ptype, b.COMPONENT_QUANTITY, "
                                                "b.PLANNING_FACTOR, b.COMPONENT_YIELD_FACTOR, b.PRODUCT_QTY, "
                                                "b.QUANTITY_RELATED, i.code FROM BOM_BILL_OF_MATERIALS_PDT b "
                                                "LEFT JOIN inv_items i ON i.id = b.INV_ITEM_ID WHERE b.ID = ?"),
                                 {row});
        if (!q.next())
            break;
        const int itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        path.prepend(q.text(QStringLiteral("code")));
        // A parent chain that leads back to a visited row would otherwise loop forever; the check
        // in BomGraph does not cover this climb. The path is built by prepending, so it reads from
        // the top down.
        if (seen.contains(row))
            throw BomCycleError(path);
        seen.insert(row);
        db::Query c = conn.query(QStringLiteral("SELECT New_Item_id, Need_QUANTITY, NdChgeToNum FROM "
                                                "OM_So_Lines_Item_Changes WHERE SOLINEID = ? AND SUB_ITEM_ID = ? "
                                                "AND Need_QUANTITY > 0 LIMIT 1"),
                                 {soLineId, itemId});
        // A change acts as a ratio: Need_QUANTITY 2 and NdChgeToNum 3 make f 1.5 times as large.
        // The statement returns only rows with Need_QUANTITY above 0, so the divisor is never 0.
        if (c.next())
            f = f * c.number(QStringLiteral("NdChgeToNum")) / c.number(QStringLiteral("Need_QUANTITY"));
        // A row of another Ptype ends the climb: its item change has already counted, its own
        // quantity does not.
        if (q.integer(QStringLiteral("Ptype")) != 1)
            break;
        f *= ComponentQty(ReadQty(q));
        row = q.integer(QStringLiteral("PARENT"));
    }
    return f;
}

bool TdmUpdata::EnsureSoSubItems(int soLineId, int productItemId, double lineQty)
{
    return EnsureSoSubItems(Data_01(), soLineId, productItemId, lineQty);
}

// Builds a line's tree once: if rows with an item sum above 0 are stored, it answers true and
// writes nothing, so a different lineQty does not alter an existing tree. Otherwise the product's
// own row goes in under parent 0 with lineQty, followed by its components. A product missing from
// inv_items gives false.
bool TdmUpdata::EnsureSoSubItems(db::Connection& conn, int soLineId, int productItemId, double lineQty)
{
    if (conn.scalar(QStringLiteral("SELECT COALESCE(SUM(Itemid), 0) FROM OM_So_Lines_SubItemAll WHERE soLid = ?"),
                    {soLineId})
            .toDouble() > 0)
        return true;
    db::Query item = conn.query(QStringLiteral("SELECT bom_id, ITEM_SOURCE_TYPE FROM inv_items WHERE id = ?"),
                                {productItemId});
    if (!item.next())
        return false;
    const int node = item.integer(QStringLiteral("bom_id"));
    const QString source = item.text(QStringLiteral("ITEM_SOURCE_TYPE"));
    db::Transaction tx(conn);
    // A product without a product BOM node gets its own row only.
    if (!InsertSoSubItem(conn, soLineId, 0, node, lineQty, source, productItemId)
        || (node > 0 && !ExplodeSoSubItems(conn, soLineId, node, lineQty)))
        return false; // rolled back: the line keeps no part of its tree
    tx.commit();
    return true;
}

bool TdmUpdata::ExplodeSoSubItems(int soLineId, int nodeId, double qty)
{
    return ExplodeSoSubItems(Data_01(), soLineId, nodeId, qty);
}

// Reads the changes and the graph first, computes the rows in memory and then writes them in one
// transaction. It does not look for rows already stored, so a second call for the same line
// inserts them again; EnsureSoSubItems makes that check.
bool TdmUpdata::ExplodeSoSubItems(db::Connection& conn, int soLineId, int nodeId, double qty)
{
    const bool whole = GlobalParams().GetSys711901() == 0;
    return db::TryStatement(conn, [&] {
        QHash<QPair<int, int>, SoChange> changes;
        const bool useChanges = GlobalParams().GetSys201040();
        if (useChanges) {
            db::Query q = conn.query(QStringLiteral("SELECT BomParentid, SUB_ITEM_ID, New_Item_id, Need_QUANTITY, "
                                                    "NdChgeToNum FROM OM_So_Lines_Item_Changes WHERE SOLINEID = ?"),
                                     {soLineId});
            while (q.next()) {
                const QPair<int, int> key{q.integer(QStringLiteral("BomParentid")), q.integer(QStringLiteral("SUB_ITEM_ID"))};
                // The first change read for a parent node and item wins; without this test a later
                // one would replace it.
                if (!changes.contains(key))
                    changes.insert(key, {q.integer(QStringLiteral("New_Item_id")), q.number(QStringLiteral("Need_QUANTITY")),
                                         q.number(QStringLiteral("NdChgeToNum"))});
            }
        }
        BomGraph graph(conn, nodeId, true);
        std::vector<SubItemRow> rows;
        // The quantity passed down to each node. With qty 5, a component of 2 per parent gets 10
        // and a component of 3 below that gets 30, the other factors being 1 and related 0. A
        // node's entry is set just before its descent, so a node reached twice uses the quantity
        // of the current branch.
        QHash<int, double> qtyOfNode{{nodeId, qty}};
        graph.walk(
            nodeId,
            [&](const BomComponent& c, int parent) {
                if (!c.explodedForSo())
                    return false;
                double q = ComponentQty(c.qty, qtyOfNode.value(parent));
                int itemId = c.itemId;
                if (useChanges)
                    ApplyChange(changes.value({parent, c.itemId}), q, itemId);
                // The row takes the item and quantity after the change, but the source type and
                // node of the original component, and the walk goes on below that node.
                rows.push_back({parent, itemId, c.source, q, c.bomId});
                if (!c.made() || c.bomId <= 0 || c.bomId != c.rowId)
                    return false;
                // Rounding affects what is passed down, not the stored row: at 2.4 the row keeps
                // 2.4, while the components below are worked out for 3.
                qtyOfNode.insert(c.bomId, whole ? WholeComponentQty(q) : q);
                return true;
            },
            [](const BomComponent&, int) {});
        db::Transaction tx(conn);
        InsertSubItemRows(conn, soLineId, rows);
        tx.commit();
    });
}

bool TdmUpdata::InsertSoSubItem(int soLineId, int parentNodeId, int itemNodeId, double qty, const QString& sourceType,
                                int itemId)
{
    return InsertSoSubItem(Data_01(), soLineId, parentNodeId, itemNodeId, qty, sourceType, itemId);
}

bool TdmUpdata::InsertSoSubItem(db::Connection& conn, int soLineId, int parentNodeId, int itemNodeId, double qty,
                                const QString& sourceType, int itemId)
{
    return db::TryStatement(conn, [&] {
        InsertSubItemRows(conn, soLineId, {{parentNodeId, itemId, sourceType, qty, itemNodeId}});
    });
}

// itemId is input and output: it selects the change and may then be replaced by it. If the read
// fails, qty and itemId keep their values and the result is false.
bool TdmUpdata::ApplySoItemChange(int soLineId, int parentNodeId, double& qty, int& itemId)
{
    db::Connection& conn = Data_01();
    SoChange change;
    const bool ok = db::TryStatement(conn, [&] {
        db::Query q = conn.query(QStringLiteral("SELECT New_Item_id, Need_QUANTITY, NdChgeToNum FROM "
                                                "OM_So_Lines_Item_Changes WHERE SOLINEID = ? AND BomParentid = ? "
                                                "AND SUB_ITEM_ID = ? LIMIT 1"),
                                 {soLineId, parentNodeId, itemId});
        if (q.next())
            change = {q.integer(QStringLiteral("New_Item_id")), q.number(QStringLiteral("Need_QUANTITY")),
                      q.number(QStringLiteral("NdChgeToNum"))};
    });
    if (!ok)
        return false;
    ApplyChange(change, qty, itemId);
    return true;
}

// Adds one level below the selected item. Its key is matched with BPID and each child's key is its
// BomID, so the same call on a child loads the next level. Children already present are kept, so a
// second call for one node adds its rows again.
void TdmUpdata::LoadSoSubItems(QStandardItemModel& tree, const QModelIndex& selected, int soLineId)
{
    QStandardItem* node = selected.isValid() ? tree.itemFromIndex(selected) : nullptr;
    if (!node)
        return;
    // Set before the read, so the state is 0 even when the read fails; new children start with 1.
    node->setData(0, TreeStateRole);
    struct Row { int bomId; int itemId; QString text; };
    std::vector<Row> rows;
    db::Connection& conn = Data_01();
    const QString order = GlobalParams().GetSys104135() ? QStringLiteral("i.code") : QStringLiteral("s.BomID");
    const bool ok = db::TryStatement(conn, [&] {
        db::Query q = conn.query(QStringLiteral("SELECT s.BomID, s.Itemid, i.code, i.name FROM OM_So_Lines_SubItemAll s "
                                                "LEFT JOIN inv_items i ON i.id = s.Itemid WHERE s.soLid = ? AND s.BPID = ? "
                                                "ORDER BY %1")
                                     .arg(order),
                                 {soLineId, node->data(TreeKeyRole).toInt()});
        while (q.next())
            rows.push_back({q.integer(QStringLiteral("BomID")), q.integer(QStringLiteral("Itemid")),
                            q.text(QStringLiteral("code")) + QLatin1Char('_') + q.text(QStringLiteral("name"))});
    });
    if (!ok) {
        ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err011"));
        return;
    }
    for (const Row& r : rows) {
        auto* child = new QStandardItem(r.text);
        child->setEditable(false);
        child->setData(r.bomId, TreeKeyRole);
        child->setData(1, TreeStateRole);
        child->setData(r.itemId, TreeSelectedIndexRole);
        node->appendRow(child);
    }
}

namespace {

// The released orders of one kind ("WIP", "SC", "PO") of an item: `from` is the statement's
// FROM and WHERE, binding the item id; `line` the column of the sales-order line they were
// made for (a text on purchase lines).
struct ReleasedOrders {
    QString line;
    QString from;
    bool textLine = false;
    QString item; // the item column; `from` ends with "item = ?"
};

// Each from has to end with " AND ", the item column and " = ?", and to keep its OR conditions in
// brackets: LoadReleasedLines cuts that ending off, and the other callers append a further AND.
std::optional<ReleasedOrders> ReleasedOrdersOf(const QString& kind)
{
    // State 8 counts only when nearly all is accepted: POR 1000 with 999.5 accepted leaves 0.0005,
    // below 0.001, while 990 leaves 0.01 and does not count. A NULL QTY_ACCEPT is taken as 0.
    if (kind == QLatin1String("WIP"))
        return ReleasedOrders{QStringLiteral("SOURCE_LINE_id"),
                              QStringLiteral("FROM WIP_Main WHERE (CUR_State IN ('5', '6', '7') OR "
                                             "(CUR_State = '8' AND POR <> 0 AND (POR - COALESCE(QTY_ACCEPT, 0)) / POR < 0.001)) "
                                             "AND INV_ITEM_ID = ?"),
                              false, QStringLiteral("INV_ITEM_ID")};
    // The limit is tighter than for "WIP": 999.5 of 1000 leaves 0.0005 and does not count, 999.95
    // leaves 0.00005 and does.
    if (kind == QLatin1String("SC"))
        return ReleasedOrders{QStringLiteral("l.SOURCE_LINE_id"),
                              QStringLiteral("FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID "
                                             "WHERE (h.STATUS_CODE IN ('5', '6', '7') OR "
                                             "(h.STATUS_CODE = '8' AND l.QUANTITY <> 0 AND "
                                             "(l.QUANTITY - COALESCE(l.QTY_ACCEPT, 0)) / l.QUANTITY < 0.0001)) "
                                             "AND l.ITEM_ID = ?"),
                              false, QStringLiteral("l.ITEM_ID")};
    if (kind == QLatin1String("PO"))
        return ReleasedOrders{QStringLiteral("l.SOLine_IDStr"),
                              QStringLiteral("FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID "
                                             "WHERE h.STATUS_CODE IN ('5', '6', '7') AND l.ITEM_ID = ?"),
                              true, QStringLiteral("l.ITEM_ID")};
    return std::nullopt;
}

QVariant LineValue(const ReleasedOrders& orders, int soLineId)
{
    return orders.textLine ? QVariant(QString::number(soLineId)) : QVariant(soLineId);
}

bool HasReleasedOrder(db::Connection& conn, const QString& kind, int soLineId, int itemId)
{
    // Dereferenced without a check, so kind must be one that ReleasedOrdersOf knows; the three
    // methods below pass fixed ones.
    const ReleasedOrders orders = *ReleasedOrdersOf(kind);
    return conn.query(QStringLiteral("SELECT 1 %1 AND %2 = ? LIMIT 1").arg(orders.from, orders.line),
                      {itemId, LineValue(orders, soLineId)})
        .next();
}

} // namespace

bool TdmUpdata::HasWipOrderForSoLine(int soLineId, int itemId)
{
    return HasReleasedOrder(Data_01(), QStringLiteral("WIP"), soLineId, itemId);
}

bool TdmUpdata::HasScOrderForSoLine(int soLineId, int itemId)
{
    return HasReleasedOrder(Data_01(), QStringLiteral("SC"), soLineId, itemId);
}

bool TdmUpdata::HasPoOrderForSoLine(int soLineId, int itemId)
{
    return HasReleasedOrder(Data_01(), QStringLiteral("PO"), soLineId, itemId);
}

// Parts of lineIds that are not numbers are dropped: "12, x,15" gives 12 and 15. For an unknown
// kind no statement runs and the lines all come out as open.
TdmUpdata::SoLineSplit TdmUpdata::SplitByKind(int itemId, const QString& lineIds, const QString& kind)
{
    QVector<int> lines;
    for (const QString& part : lineIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int line = part.trimmed().toInt(&isNumber);
        if (isNumber)
            lines << line;
    }
    // The lines with a released order, read in one statement.
    QSet<int> released;
    const std::optional<ReleasedOrders> orders = ReleasedOrdersOf(kind);
    if (orders && !lines.isEmpty()) {
        QStringList marks;
        QVariantList values{itemId};
        for (int line : std::as_const(lines)) {
            marks << QStringLiteral("?");
            values << LineValue(*orders, line);
        }
        db::Query q = Data_01().query(QStringLiteral("SELECT DISTINCT %1 %2 AND %1 IN (%3)")
                                          .arg(orders->line, orders->from, marks.join(QLatin1Char(','))),
                                      values);
        // The line column is a number or a text depending on the kind, so it is read as trimmed
        // text and converted before it is compared with the line ids.
        while (q.next())
            released.insert(db::TrimmedText(q.value(0)).trimmed().toInt());
    }
    return SplitLines(lines, [&](int line) { return released.contains(line); });
}

// Keeps the order and the duplicates of lines. With 4, 7, 9 and only 7 released, released is "7"
// and firstReleased 7, open is "4,9" and lastOpen 9.
TdmUpdata::SoLineSplit TdmUpdata::SplitLines(const QVector<int>& lines, const std::function<bool(int)>& released)
{
    SoLineSplit split;
    for (int line : std::as_const(lines)) {
        if (released(line)) {
            if (split.released.isEmpty())
                split.firstReleased = line;
            AppendTo(split.released, QString::number(line));
        } else {
            split.lastOpen = line;
            AppendTo(split.open, QString::number(line));
        }
    }
    return split;
}

// Loads the item and line pairs of a whole kind, so that many items can be split by the
// SplitByKind below without a statement for each. An unknown kind gives an empty set, which makes
// the lines count as open.
TdmUpdata::ReleasedLines TdmUpdata::LoadReleasedLines(db::Connection& conn, const QString& kind)
{
    ReleasedLines out;
    const std::optional<ReleasedOrders> orders = ReleasedOrdersOf(kind);
    if (!orders)
        return out;
    // Every released order of the kind at once: the condition without its item.
    QString from = orders->from;
    // For "WIP" the part cut off is " AND INV_ITEM_ID = ?", 20 characters. It has to go because no
    // item is bound here, and the count fits only while from ends in exactly this form.
    from.chop(QStringLiteral(" AND %1 = ?").arg(orders->item).size());
    db::Query q = conn.query(QStringLiteral("SELECT DISTINCT %1, %2 %3").arg(orders->item, orders->line, from));
    while (q.next()) {
        bool isNumber = false;
        const int line = db::TrimmedText(q.value(1)).trimmed().toInt(&isNumber);
        if (isNumber)
            out.insert({q.value(0).toInt(), line});
    }
    return out;
}

// Answers from pairs loaded earlier, so orders released since LoadReleasedLines ran are not seen.
// The kind is the one the pairs were loaded for.
TdmUpdata::SoLineSplit TdmUpdata::SplitByKind(const ReleasedLines& released, int itemId, const QString& lineIds)
{
    QVector<int> lines;
    for (const QString& part : lineIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int line = part.trimmed().toInt(&isNumber);
        if (isNumber)
            lines << line;
    }
    return SplitLines(lines, [&](int line) { return released.contains({itemId, line}); });
}

} // namespace tarn
