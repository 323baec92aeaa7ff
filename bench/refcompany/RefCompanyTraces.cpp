/*
 * Lays each sold line out as one complete tree in heap order and derives the keys of its rows from
 * one running node number, so that documents, lines, lots and inspections join by arithmetic
 * alone. The stock-out side is written first, then the receipts that supplied it, then the
 * inspections of the leaf lots and the readings spread over those. Work orders, purchase lines and
 * sales lines appear only as numbers in the source columns; no rows are written for them here. The
 * key ranges lie 1000000 apart, so soldLines times the nodes per tree must not exceed that.
 */
#include "RefCompanyTraces.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Nodes of a complete tree of TraceLevels levels with TraceFanOut children each.
int NodesPerTree()
{
    // Adds up the level sizes 1, 3, 9 and 27, so the constants in the header give 40 nodes. The
    // loop header multiplies level only after it has been added.
    int nodes = 0, level = 1;
    for (int k = 0; k < TraceLevels; ++k, level *= TraceFanOut)
        nodes += level;
    return nodes;
}

} // namespace

RefTraceFacts StoreRefTraces(db::Connection& conn, int soldLines, int readings)
{
    RefTraceFacts f;
    const int per = NodesPerTree();
    // Each inner node has exactly TraceFanOut children and only the root has no parent, so (40 -
    // 1) / 3 = 13 nodes are inner and 27 are leaves.
    const int leaves = per - (per - 1) / TraceFanOut; // nodes without children
    // Heap order puts the inner nodes first: positions 0 to 12 get work-order lots, 13 to 39
    // purchased ones.
    const int firstLeaf = per - leaves;
    // Items are picked as g % items + 1 and joined by ID, so a gap in the IDs from 1 to this count
    // would drop the lines that land on it.
    const int items = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt();
    const int nodes = soldLines * per;
    // Node g = t * per + j (tree t, heap position j): stock-out line OUT + g took lot IN + g;
    // the lot of an inner node came from work order WIP + g, whose issues are the children
    // 3j + 1 .. 3j + 3; a leaf's lot came from purchase line PO + g, inspected as QC + g.
    const int out = TraceKeyBase, in = TraceKeyBase + 1000000, wip = TraceKeyBase + 2000000, po = TraceKeyBase + 3000000,
              qc = TraceKeyBase + 4000000, outDoc = TraceKeyBase + 5000000, inDoc = TraceKeyBase + 6000000;
    // Splits the running number into tree and position: g = 45 becomes t = 1, j = 5. The
    // arithmetic takes n to start at 1.
    const QString node = QStringLiteral("SELECT n - 1 AS g, (n - 1) / %1 AS t, (n - 1) %% %1 AS j FROM s").arg(per);
    db::Transaction tx(conn);
    // The delivery has no source header; a lower line names the work order of its parent node. For
    // t = 1, j = 5 the parent position is (5 - 1) / 3 = 1, so the header is wip + 41.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, INV_DOC_CODE, "
                              "SOURCE_HEADER_ID, CREATION_DATE) SELECT %1 + x.g, 'O', CASE WHEN x.j = 0 THEN 'SO' ELSE 'WIP' END, '8', "
                              "'TO' || CAST(x.g AS VARCHAR(10)), CASE WHEN x.j = 0 THEN 0 ELSE %2 + x.t * %3 + (x.j - 1) / %4 END, "
                              "'2024-03-01 08:00:00' FROM (%5) x")
                              .arg(outDoc)
                              .arg(wip)
                              .arg(per)
                              .arg(TraceFanOut)
                              .arg(node)),
              {nodes});
    // The root line points at the sold line's TraceSoLine key, the others at the parent's work
    // order as in their document. intransLineID is the key of a receipt line inserted further
    // down, one lot for each stock-out line.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SOURCE_LINE_ID, "
                              "intransLineID, WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, TEST_ID) "
                              "SELECT %1 + x.g, %2 + x.g, i.ID, i.CODE, i.NAME, "
                              "CASE WHEN x.j = 0 THEN %3 + x.t ELSE %4 + x.t * %5 + (x.j - 1) / %6 END, %7 + x.g, 'TRACE', 1, 0 "
                              "FROM (%8) x JOIN inv_items i ON i.ID = x.g %% %9 + 1")
                              .arg(out)
                              .arg(outDoc)
                              .arg(TraceSoLine(0))
                              .arg(wip)
                              .arg(per)
                              .arg(TraceFanOut)
                              .arg(in)
                              .arg(node)
                              .arg(items)),
              {nodes});
    // Receipts are dated a month before the stock-outs that use them.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, INV_DOC_CODE, "
                              "SOURCE_HEADER_ID, CREATION_DATE) SELECT %1 + x.g, 'I', CASE WHEN x.j < %2 THEN 'WIP' ELSE 'PO' END, '8', "
                              "'TI' || CAST(x.g AS VARCHAR(10)), 0, '2024-02-01 08:00:00' FROM (%3) x")
                              .arg(inDoc)
                              .arg(firstLeaf)
                              .arg(node)),
              {nodes});
    // The item expression must match the one of the stock-out lines, or a lot and the line taking
    // it would hold different items. Only leaves get a TEST_ID, the key of the inspection inserted
    // next.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SOURCE_LINE_ID, "
                              "intransLineID, WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, TEST_ID) "
                              "SELECT %1 + x.g, %2 + x.g, i.ID, i.CODE, i.NAME, CASE WHEN x.j < %3 THEN %4 + x.g ELSE %5 + x.g END, 0, "
                              "'TRACE', 1, CASE WHEN x.j < %3 THEN 0 ELSE %6 + x.g END "
                              "FROM (%7) x JOIN inv_items i ON i.ID = x.g %% %8 + 1")
                              .arg(in)
                              .arg(inDoc)
                              .arg(firstLeaf)
                              .arg(wip)
                              .arg(po)
                              .arg(qc)
                              .arg(node)
                              .arg(items)),
              {nodes});
    // The inspections of the purchased lots and the readings spread over them.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO Qlt_Check_inWH (id, trans_Line_id, CHECK_TYPE, INV_ITEM_ID, check_state, CHECK_RESULT, "
                              "DOC_CODE_SEND) SELECT %1 + x.g, %2 + x.g, 'PO', 1, 'CHECKED', 'PASS', 'TI' || CAST(x.g AS VARCHAR(10)) "
                              "FROM (%3) x WHERE x.j >= %4")
                              .arg(qc)
                              .arg(in)
                              .arg(node)
                              .arg(firstLeaf)),
              {nodes});
    const int inspections = soldLines * leaves;
    // Readings go round the inspections in turn. With 2 sold lines there are 54; n = 30 gives 29,
    // which is tree 1, leaf 2, so MAIN_ID is qc + 40 + 13 + 2, and n = 55 is back at the first.
    // Adding 100000000 and cutting the leading 1 pads 42 to RS00000042, the form TraceSample
    // builds.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME, PdtNo, VALUE1, CHECK_OK) "
                              "SELECT %1 + n, %2 + ((n - 1) %% %3 / %4) * %5 + %6 + (n - 1) %% %3 %% %4, 'D', 'dia', "
                              "'RS' || SUBSTR(CAST(100000000 + n AS VARCHAR(10)), 2), 1, 'Y' FROM s")
                              .arg(TraceKeyBase)
                              .arg(qc)
                              .arg(inspections)
                              .arg(leaves)
                              .arg(per)
                              .arg(firstLeaf)),
              {readings});
    tx.commit();
    f.soldLines = soldLines;
    f.nodesPerTree = per;
    // Both figures are counted from the tables by key range, not taken from the arguments.
    // Readings are numbered from 1, hence the strict comparison there.
    f.purchasedLots = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE id >= ?"), {qc}).toInt();
    f.readings = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH_detail WHERE id > ?"), {TraceKeyBase}).toInt();
    return f;
}

} // namespace tarn::bench
