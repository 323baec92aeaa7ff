// The engineering structure of the BOM benchmarks: see RefEngineeringBom.h.
#include "RefEngineeringBom.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

// Numbers the nodes 1 to n level by level and stores node n under the key top + n - 1. Its parent
// is top + (n - 2) / branching; with branching 3, nodes 2 to 4 hang under node 1 and 5 to 7 under
// node 2. The item for the top must be inserted before the nodes, because they join inv_items.
RefEngineeringBom MakeRefEngineeringBom(db::Connection& conn, int nodes, int branching, int operationsPerNode)
{
    RefEngineeringBom out;
    const int items = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt();
    const int made = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'WIP'")).toInt();
    // The number of the last node's parent, which is the highest node with children. For 10 nodes
    // and branching 3 this is 8 / 3 + 1 = 3, so nodes 1 to 3 are made and 4 to 10 are purchased
    // leaves.
    const int madeNodes = (nodes - 2) / branching + 1;
    // Returns the struct with its defaults before anything is written. Each made node below the
    // top needs a made item of its own.
    if (items == 0 || made < madeNodes)
        return out;
    db::Transaction tx(conn);
    out.nodes = nodes;
    out.madeNodes = madeNodes;
    // A new key past the existing items; the node insert leaves it out when it numbers the made
    // items, so the top product does not appear again lower down.
    out.topItem = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM inv_items")).toInt();
    conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE, INV_PRICE_UNIT_MATERIAL, "
                             "BOM_ID) VALUES (?, 'ENG-TOP', '工程BOM产品', 'PCS', 'WIP', 5, 0)"),
              {out.topItem});
    // Above every node and every node an operation names (the company's routings name items).
    out.top = conn.scalar(QStringLiteral("SELECT MAX(m) + 1000 FROM (SELECT COALESCE(MAX(ID), 0) AS m FROM "
                                         "BOM_BILL_OF_MATERIALS UNION ALL SELECT COALESCE(MAX(Inv_item_id), 0) "
                                         "FROM inv_items_Technics) x"))
                  .toInt();
    // Made node k > 1 takes the (k - 1)-th made item; leaf k a purchased item picked by arithmetic.
    conn.exec(Numbers()
                  + QStringLiteral(", wip(id, r) AS (SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) FROM inv_items "
                                   "WHERE ITEM_SOURCE_TYPE = 'WIP' AND ID <> ?), "
                                   "po(id, r) AS (SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) - 1 FROM inv_items "
                                   "WHERE ITEM_SOURCE_TYPE = 'PO'), "
                                   "x(n, item) AS (SELECT s.n, CASE WHEN s.n = 1 THEN ? WHEN s.n <= ? THEN wip.id ELSE po.id END "
                                   "FROM s LEFT JOIN wip ON wip.r = s.n - 1 "
                                   "LEFT JOIN po ON po.r = (s.n * 31) % (SELECT COUNT(*) FROM po)) "
                                   "INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                   "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY) "
                                   "SELECT ? + x.n - 1, CASE WHEN x.n = 1 THEN 0 ELSE ? + (x.n - 2) / ? END, i.NAME, i.ID, "
                                   "i.CODE, 1 + x.n % 3, 1, 1, 1 FROM x JOIN inv_items i ON i.ID = x.item"),
              {nodes, out.topItem, out.topItem, madeNodes, out.top, out.top, branching});
    // Read before the insert, so the new operations get one unbroken run of keys from here.
    out.firstOperation = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1000 FROM inv_items_Technics")).toInt();
    out.operations = madeNodes * operationsPerNode;
    // Inv_item_id holds a structure node here, not an item. With 4 operations per node, n = 6
    // belongs to top + 5 / 4 = top + 1 and gets the sequence number (5 % 4 + 1) * 10 = 20. As
    // there are madeNodes * operationsPerNode rows, the last one falls on the last made node and
    // leaves get none.
    conn.exec(Numbers()
                  + QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, "
                                   "UNIT_PRICE, MAKE_PRICE, QUANTITY) SELECT ? + n - 1, ? + (n - 1) / ?, "
                                   "((n - 1) % ? + 1) * 10, 'RP' || (1001 + n % %1), '工序' || (1 + n % %1), 'SEC/PCS', "
                                   "1 + n % 5, 0.5, 0 FROM s")
                      .arg(RefCompany::RefProcesses),
              {out.operations, out.firstOperation, out.top, operationsPerNode, operationsPerNode});
    tx.commit();
    return out;
}

} // namespace tarn::bench
