/*
 * Builds trees of product BOM nodes under categories and links items to them through
 * inv_items.BOM_ID. Keys are not generated by the tables: each function asks for the next free
 * one, counts upwards itself and finally records the last one used in ID_PUBLISH, all within one
 * transaction. A parent is always written before its children, because a child needs the parent's
 * key. The second function files its product under a category that the first one creates, so it
 * adds nothing unless such a category is there.
 */
#include "DemoProductBoms.h"
#include "DemoDay.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn {

namespace {

// Takes the higher of the largest ID in use and the largest key recorded for the table, so that
// neither an existing row nor a reserved key is used twice. With 40 in use and 45 reserved it
// gives 46; with both empty it gives 1. It records nothing itself, so the caller must call Reserve
// after its last insert.
int NextKey(db::Connection& conn, const QString& table)
{
    // The table name is put into the text because SQL cannot bind an identifier; it must therefore
    // be a name from the code and not from input.
    const int used = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table)).toInt();
    const int reserved =
        conn.scalar(QStringLiteral("SELECT COALESCE(MAX(KEY_ID), 0) FROM ID_PUBLISH WHERE TABLENAME = ?"), {table}).toInt();
    return std::max(used, reserved) + 1;
}

void Reserve(db::Connection& conn, const QString& table, int lastKey)
{
    // Adds a row and leaves earlier ones for the table in place; NextKey reads the maximum, so the
    // highest one counts.
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES (?, ?)"), {table, lastKey});
}

// A node `id` of the item of that code, under a category (product, ptype 0) or a node
// (component, ptype 1); an active one becomes its item's product BOM unless it has one.
void AddNode(db::Connection& conn, int id, const char* code, int parent, int ptype, double qty, bool active,
             const QDateTime& created)
{
    // Name, code, specification and map number are copied from the item at this moment. Because
    // the row comes from a SELECT on inv_items, a code that is not there adds no node. Only an
    // active node gets a start date and user, and only a product the comment.
    conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                             "SPECIFICATION, MAP_NO, ASSEMBLY_TYPE, COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, "
                             "PLANNING_FACTOR, QUANTITY_RELATED, OPTIONAL, MUTUALLY_EXCLUSIVE_OPTIONS, BOM_ITEM_TYPE, "
                             "INCLUDE_IN_COST_ROLLUP, CHECK_ATP, START_USE_DATE, START_USE_BY, COMMENT, CREATION_DATE, CREATED_BY) "
                             "SELECT ?, ?, ?, NAME, ID, CODE, SPECIFICATION, MAP_NO, 'M', ?, 1, 1, 1, 0, 'N', 'N', '1', 'Y', 'N', "
                             "?, ?, ?, ?, 1 FROM inv_items WHERE CODE = ?"),
              {id, parent, ptype, qty, active ? QVariant(created) : QVariant(), active ? QVariant(1) : QVariant(),
               ptype == 0 ? QVariant(QString::fromUtf8("演示产品")) : QVariant(), created, QString::fromLatin1(code)});
    if (active) // an item keeps the breakdown standard it has
        conn.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = ? WHERE CODE = ? AND COALESCE(BOM_ID, 0) <= 0"),
                  {id, QString::fromLatin1(code)});
}

} // namespace

void AddDemoProductBoms(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT")).toInt() > 0)
        return;
    const QString mainTable = QStringLiteral("BOM_BILL_OF_MATERIALS_MAIN_PDT");
    const QString nodeTable = QStringLiteral("BOM_BILL_OF_MATERIALS_PDT");
    db::Transaction tx(conn);
    const QDateTime created(days.date(-14), QTime(9, 0));

    // Categories: two top ones, three below them.
    int cat = NextKey(conn, mainTable);
    // parentIndex is a position in the array below, not a database key; -1 marks a top category.
    struct Category { const char* name; int parentIndex; const char* comment; };
    const Category categories[] = {
        {"减速机", -1, "各型减速机整机"}, {"齿轮箱", -1, "齿轮箱及其总成"},
        {"立式减速机", 0, "立式安装"}, {"卧式减速机", 0, "卧式安装"}, {"标准齿轮箱", 1, "标准系列"},
    };
    QVector<int> catIds;
    for (const Category& c : categories) {
        // catIds holds only the categories inserted so far, so a parent must stand before its
        // children in the array. If the keys start at 1, 立式减速机 with index 0 gets key 3 and parent
        // 1, and 标准齿轮箱 with index 1 gets key 5 and parent 2.
        const int parent = c.parentIndex < 0 ? 0 : catIds[c.parentIndex];
        conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME, COMMENT) VALUES (?, ?, ?, ?)"),
                  {cat, parent, QString::fromUtf8(c.name), QString::fromUtf8(c.comment)});
        catIds << cat++;
    }
    // After the loop cat is one past the last key used, hence the minus one; the same holds for
    // node further down.
    Reserve(conn, mainTable, cat - 1);

    // Nodes: each by item code, under a category (product) or a node (component).
    int node = NextKey(conn, nodeTable);
    // Returns the key just used and moves on to the next, so the result can serve as the parent of
    // later calls.
    const auto addNode = [&](const char* code, int parent, int ptype, double qty, bool active) {
        AddNode(conn, node, code, parent, ptype, qty, active, created);
        return node++;
    };
    // 减速机总成 20110003 in 立式减速机: 齿轮箱总成 20210003 (active) -> 输入轴 30110003 (active) -> 圆钢.
    const int p1 = addNode("20110003", catIds[2], 0, 1, true);
    const int sub = addNode("20210003", p1, 1, 1, true);
    const int shaft = addNode("30110003", sub, 1, 1, true);
    // Leaves are passed as inactive: they get a node in this tree but their item's BOM_ID is left
    // alone. The quantity is per one of the parent, here 1.2 for one shaft.
    addNode("10110003", shaft, 1, 1.2, false);
    addNode("10210003", sub, 1, 2, false);
    addNode("10310001", p1, 1, 8, false);
    // 减速机总成 20110002 in 卧式减速机 uses the same sub-assembly.
    const int p2 = addNode("20110002", catIds[3], 0, 1, true);
    // Inactive and without children, because the item's own breakdown is already the active node
    // filed above under 20110003. Passing true would date this bare node as one in use.
    addNode("20210003", p2, 1, 1, false);
    addNode("10320001", p2, 1, 8, false);
    // 齿轮箱总成 20210002 in 标准齿轮箱.
    const int p3 = addNode("20210002", catIds[4], 0, 1, true);
    addNode("30120002", p3, 1, 1, false);
    addNode("10210004", p3, 1, 2, false);
    Reserve(conn, nodeTable, node - 1);

    // Switched supply kinds: two made parts bought or subcontracted now, a bought part made.
    struct Switch { const char* code; const char* kind; };
    // Each item's supply kind is overwritten and WipToScPo is set to mark the switch; a code that
    // is not in inv_items changes nothing.
    for (const Switch& s : {Switch{"30210005", "PO"}, Switch{"30120005", "SC"}, Switch{"10320005", "WIP"}})
        conn.exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = ?, WipToScPo = 'Y' WHERE CODE = ?"),
                  {QString::fromLatin1(s.kind), QString::fromLatin1(s.code)});
    tx.commit();
}

void AddDemoSoldProductBoms(db::Connection& conn)
{
    // Null when the item is missing or already has a product BOM. The first AddNode below fills
    // BOM_ID, so a second run stops at this condition.
    const QVariant reducer = conn.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = 'CP-1001' "
                                                        "AND COALESCE(BOM_ID, 0) <= 0"));
    // MIN yields NULL when no top category has that name, which the test below turns into a
    // return; with several of that name the oldest key is taken.
    const QVariant category = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = 0 "
                                                         "AND NAME = ?"),
                                          {QString::fromUtf8("减速机")});
    if (reducer.isNull() || category.isNull())
        return;
    const DemoDays days(conn);
    const QString nodeTable = QStringLiteral("BOM_BILL_OF_MATERIALS_PDT");
    db::Transaction tx(conn);
    const QDateTime created(days.date(-14), QTime(9, 0));
    // Its early work orders were issued deep-groove bearings; it turns on one input shaft.
    const int product = NextKey(conn, nodeTable);
    // The three nodes take consecutive keys, for example 13, 14 and 15, and Reserve must then
    // record 15. Only the product is active, so only its item gets a BOM_ID; the two components
    // hang directly under it.
    AddNode(conn, product, "CP-1001", category.toInt(), 0, 1, true, created);
    AddNode(conn, product + 1, "YL-2001", product, 1, 1, false, created);
    AddNode(conn, product + 2, "YL-2002", product, 1, 2, false, created);
    Reserve(conn, nodeTable, product + 2);
    tx.commit();
}

} // namespace tarn
