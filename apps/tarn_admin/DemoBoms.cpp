/*
 * Two product trees held as constants are looked up item by item and written to
 * BOM_BILL_OF_MATERIALS, one row per node. AddDemoBoms checks first that the reducer is an item
 * and has no root row yet, then has a BomWriter walk both trees inside one transaction. The writer
 * goes depth first, so a parent's row and ID exist before its children refer to them. A node whose
 * item can't be found stops the walk, and the commit is not reached. The key table is brought up
 * to date after the last row, before the commit.
 */
#include "DemoBoms.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

// A node: its item by drawing number (made and subcontracted items) or by name and
// model text (bought items), the quantity per parent, and its children.
struct DemoNode {
    // Set for items found by drawing number. When it is null, name and spec must both be set,
    // because Write then searches by the two together.
    const char* mapNo;
    const char* name;
    const char* spec;
    // Per one parent, not per product: JSQ500-03-01Z is needed 2 times with 1.2 of steel each,
    // which makes 2.4 for one reducer, but the rows hold 2 and 1.2.
    double quantity;
    // The list doesn't own its elements. The arrays behind it live as long as the namespace-scope
    // constants they initialize; a node built in a function and copied out would be left with
    // dangling children.
    std::initializer_list<DemoNode> children;
};

// Gives 15 rows: the product, its ten direct children and four steel rows below them.
const DemoNode Jsq500{"JSQ500-00", nullptr, nullptr, 1, {
    {"JSQ500-01-01", nullptr, nullptr, 1, {{nullptr, "圆钢", "45# φ80", 4.2, {}}}},
    {"JSQ500-01-02", nullptr, nullptr, 1, {{nullptr, "圆钢", "45# φ80", 5.6, {}}}},
    {"JSQ500-01-03", nullptr, nullptr, 1, {{nullptr, "圆钢", "40Cr φ50", 3.8, {}}}},
    {"JSQ500-02-01", nullptr, nullptr, 1, {}},
    {"JSQ500-02-02", nullptr, nullptr, 1, {}},
    {"JSQ500-03-01Z", nullptr, nullptr, 2, {{nullptr, "钢板", "Q235 δ6", 1.2, {}}}},
    {nullptr, "深沟球轴承", "6306", 2, {}},
    {nullptr, "圆锥滚子轴承", "30208", 2, {}},
    {nullptr, "六角头螺栓", "M10×40 8.8级", 12, {}},
    {nullptr, "六角螺母", "M10 8级", 12, {}},
}};

const DemoNode Clx80{"CLX80-00", nullptr, nullptr, 1, {
    {"CLX80-01-01", nullptr, nullptr, 1, {{nullptr, "圆钢", "20CrMnTi φ45", 3.1, {}}}},
    {"CLX80-01-02", nullptr, nullptr, 1, {{nullptr, "圆钢", "40Cr φ50", 4.0, {}}}},
    {"CLX80-02-01", nullptr, nullptr, 1, {}},
    {"CLX80-03-02Z", nullptr, nullptr, 1, {{nullptr, "钢板", "65Mn δ3", 0.6, {}}}},
    {nullptr, "深沟球轴承", "6205-2RS", 4, {}},
    {nullptr, "六角头螺栓", "M8×25 8.8级", 8, {}},
    {nullptr, "六角螺母", "M8 8级", 8, {}},
}};

class BomWriter {
public:
    // The next ID is read from the table once and then counted in memory, so nothing else may add
    // BOM rows while a writer is in use.
    explicit BomWriter(db::Connection& conn)
        : conn_(conn), created_(DemoDays(conn).stamp(-8, 10)),
          next_(conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM BOM_BILL_OF_MATERIALS")).toInt() + 1)
    {
    }

    // The node and its children; false when an item of the demo is missing.
    bool Write(const DemoNode& node, int parent, int level)
    {
        // Where several items match, the lowest ID is taken, so repeated lookups agree.
        db::Query q = node.mapNo
                          ? conn_.query(QStringLiteral("SELECT ID, CODE, NAME, ITEM_VERTION, DESCRIPTION, SPECIFICATION, MAP_NO "
                                                       "FROM inv_items WHERE MAP_NO = ? ORDER BY ID LIMIT 1"),
                                        {QString::fromUtf8(node.mapNo)})
                          : conn_.query(QStringLiteral("SELECT ID, CODE, NAME, ITEM_VERTION, DESCRIPTION, SPECIFICATION, MAP_NO "
                                                       "FROM inv_items WHERE NAME = ? AND SPECIFICATION = ? ORDER BY ID LIMIT 1"),
                                        {QString::fromUtf8(node.name), QString::fromUtf8(node.spec)});
        if (!q.next())
            return false;
        // Taken before the children are written, since they store it as their PARENT. With an
        // empty table the reducer gets 1, its first shaft 2, that shaft's steel 3 and the second
        // shaft 4.
        const int id = next_++;
        // The item's code, name, specification and drawing number are copied into the row, so a
        // later change to the item doesn't reach it by itself.
        conn_.exec(QStringLiteral(
                       "INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_VERTION, "
                       "ASSEMBLY_COMMENT, SPECIFICATION, MAP_NO, CURRENT_LEVEL_CODE, COMPONENT_QUANTITY, "
                       "COMPONENT_YIELD_FACTOR, PRODUCT_QTY, PLANNING_FACTOR, QUANTITY_RELATED, OPTIONAL, ASSEMBLY_TYPE, "
                       "BOM_ITEM_TYPE, INCLUDE_IN_COST_ROLLUP, CREATION_DATE, CREATED_BY) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 0, 'N', 'M', '1', 'Y', ?, 1)"),
                   {id, parent, q.text(QStringLiteral("NAME")), q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE")),
                    q.value(QStringLiteral("ITEM_VERTION")), q.value(QStringLiteral("DESCRIPTION")),
                    q.value(QStringLiteral("SPECIFICATION")), q.value(QStringLiteral("MAP_NO")), level, node.quantity, created_});
        // A failure below passes straight up through every level. Rows already inserted are not
        // removed here; that is left to the caller's transaction.
        for (const DemoNode& child : node.children)
            if (!Write(child, id, level + 1))
                return false;
        return true;
    }

private:
    db::Connection& conn_;
    QString created_;
    int next_;
};

} // namespace

void AddDemoBoms(db::Connection& conn)
{
    const QVariant product = conn.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE MAP_NO = ?"),
                                         {QString::fromUtf8(Jsq500.mapNo)});
    // Parent 0 marks a product's own root row. Only the reducer is checked, which stands for both
    // products because they are committed together.
    if (!product.isValid() || product.isNull()
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE INV_ITEM_ID = ? AND PARENT = 0"), {product})
                   .toInt()
               > 0)
        return;
    db::Transaction tx(conn);
    BomWriter writer(conn);
    // Both trees share one writer, so the gearbox's IDs carry on where the reducer's end.
    if (!writer.Write(Jsq500, 0, 0) || !writer.Write(Clx80, 0, 0))
        return; // an item of the demo is missing: nothing is written
    const std::pair<const char*, const char*> keys[] = {{"BOM_BILL_OF_MATERIALS", "ID"}};
    ReserveDemoKeys(conn, keys);
    tx.commit();
}

} // namespace tarn
