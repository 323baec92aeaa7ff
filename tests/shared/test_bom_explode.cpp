// Product BOM explosion on both databases: the component-quantity rule, the lists and datasets
// of every level, a BOM containing itself, the sub-item tree of a sales-order line with its item
// changes, and the released-order answers.
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <QStandardItemModel>

using namespace tarn;

namespace {

// P (WIP, node 100) = A x1 (WIP, its own row 101 is its node) + B x2 (PO);
// A = C x3 (PO) + D x1 (CSM, not in the sales-order trees).
class BomExplode : public test::DmTest {
protected:
    // The values are the inv_items ids and appear as digits in the expected lists and strings
    // below: "4,5,3" reads C, D, B.
    enum : int { P = 1, A = 2, B = 3, C = 4, D = 5, E = 6 };
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        item(P, "P", "WIP", 100);
        item(A, "A", "WIP", 101);
        item(B, "B", "PO", 0);
        item(C, "C", "PO", 0);
        item(D, "D", "CSM", 0);
        item(E, "E", "PO", 0);
        // The root row of P's BOM has PARENT 0 and Ptype 0; the component rows from row() have
        // Ptype 1 and name their parent node.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (100, 0, 0, ?)"),
                 {int(P)});
        // A's component row is at the same time the node its own components hang from, which is
        // why C and D have parent 101.
        row(101, 100, A, 1);
        row(102, 101, C, 3);
        row(103, 101, D, 1);
        row(104, 100, B, 2);
    }
    void item(int id, const char* code, const char* source, int bomId)
    {
        // LOW_LEVEL_CODE is given the item id, so a test can tell whose code arrived in a dataset.
        c().exec(QStringLiteral("INSERT INTO inv_items (id, code, name, ITEM_SOURCE_TYPE, bom_id, LOW_LEVEL_CODE) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(code), QString(QStringLiteral("名称") + QString::fromLatin1(code)),
                  QString::fromLatin1(source), bomId, id});
    }
    // The defaults are neutral: factor, yield and base quantity 1 and fixed quantity 0 leave qty
    // as the quantity per parent.
    void row(int id, int parent, int itemId, double qty, double factor = 1, double yield = 1, double productQty = 1,
             double related = 0)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "PLANNING_FACTOR, COMPONENT_YIELD_FACTOR, PRODUCT_QTY, QUANTITY_RELATED) "
                                "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
                 {id, parent, itemId, qty, factor, yield, productQty, related});
    }
    // "item:BPID:qty" of the line's sub-item rows in a fixed order.
    QStringList subItems(int line)
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT Itemid, BPID, NdQty, PlanQty, BomID FROM OM_So_Lines_SubItemAll "
                                               "WHERE soLid = ? ORDER BY BPID, Itemid"),
                                {line});
        while (q.next()) {
            // Required and planned quantity must agree in each row read here, so the strings need
            // to carry just one of them.
            EXPECT_EQ(q.number(QStringLiteral("NdQty")), q.number(QStringLiteral("PlanQty")));
            // The strings have a fourth field, the row's own BOM node: "2:100:5:101" is item A
            // under node 100, quantity 5, node 101.
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(q.integer(QStringLiteral("Itemid")))
                       .arg(q.integer(QStringLiteral("BPID")))
                       .arg(q.number(QStringLiteral("NdQty")))
                       .arg(q.integer(QStringLiteral("BomID")));
        }
        return out;
    }
    void change(int line, int parent, int subItem, int newItem, double need, double to)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, SUB_ITEM_ID, New_Item_id, "
                                "Need_QUANTITY, NdChgeToNum) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {dm->GetNextID(QStringLiteral("OM_So_Lines_Item_Changes"), QStringLiteral("ID")), line, parent, subItem,
                  newItem, need, to});
    }
};

// Checks the arithmetic on static functions without a database: quantity times planning factor,
// divided by yield and base quantity, times the parent quantity, plus the fixed quantity.
TEST(BomQuantityRule, OneRuleForEveryExplosion)
{
    struct Case {
        const char* name;
        TdmUpdata::BomQty qty;
        double parentQty;
        double expected;
    };
    // The five figures are quantity, planning factor, yield, base quantity and fixed quantity.
    // First case: 2 x 1 / 0.8 / 4 = 0.625, plus 0.5 gives 1.125. With parent quantity 3 it is
    // 1.875 + 0.5 = 2.375, so the fixed part is not multiplied.
    const Case cases[] = {
        {"yield, base quantity and fixed quantity", {2, 1, 0.8, 4, 0.5}, 1, 1.125},
        {"base quantity within 0.001 of 1 is not divided by", {2, 1, 0.8, 1.0005, 0.5}, 1, 3.0},
        {"yield 0 means no yield correction", {2, 1, 0, 4, 0.5}, 1, 1.0},
        {"negative yield means no yield correction", {2, 1, -0.5, 4, 0.5}, 1, 1.0},
        {"base quantity 0 is not divided by", {2, 1, 1, 0, 0}, 1, 2.0},
        {"planning factor multiplies", {2, 1.5, 1, 1, 0}, 1, 3.0},
        {"parent quantity multiplies, the fixed quantity is added once", {2, 1, 0.8, 4, 0.5}, 3, 2.375},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_DOUBLE_EQ(TdmUpdata::ComponentQty(k.qty, k.parentQty), k.expected);
    }
    // Whole quantities round up, but a tiny excess is taken as calculation noise: 0.00005 over
    // stays at 2, while 0.0002 over already needs a third piece.
    EXPECT_EQ(TdmUpdata::WholeComponentQty(2.00005), 2.0);
    EXPECT_EQ(TdmUpdata::WholeComponentQty(2.0002), 3.0);
    EXPECT_EQ(TdmUpdata::WholeComponentQty(2.0), 2.0);
}

// Compares three walks over the same BOM, which differ in the items they report and in their
// order: ListBomChildren() gives all four components, ExplodeBom() leaves out A, and
// ExplodeBomForSo() leaves out D.
TEST_F(BomExplode, ListsAndDatasetsOfEveryLevel)
{
    dm->GlobalParams().SetSys711901(2);
    // P's node is the root row 100, while A's is its component row 101 within P's BOM.
    EXPECT_EQ(dm->GetItemBomID(P), 100);
    EXPECT_EQ(dm->GetItemBomID2(A), 101);
    EXPECT_EQ(dm->GetBomLine(P, B), 2.0);
    EXPECT_EQ(dm->GetBomLine(P, C), 0.0); // C sits below A, not in P's node

    QString list;
    dm->ListBomChildren(100, list);
    EXPECT_EQ(list, QStringLiteral("2,4,5,3")); // A before its own C and D, then B

    db::DataSet rows;
    rows.setColumns({QStringLiteral("id"), QStringLiteral("Qty")});
    // Emptied between the walks so that each expectation covers the result of one call.
    list.clear();
    dm->ExplodeBom(100, rows, list);
    EXPECT_EQ(list, QStringLiteral("4,5,3")); // purchased occurrences only
    ASSERT_EQ(rows.rowCount(), 3);
    // Row 0 is C: 1 A per P times 3 C per A.
    EXPECT_EQ(rows.value(0, QStringLiteral("Qty")).toDouble(), 3.0);
    EXPECT_EQ(rows.value(2, QStringLiteral("id")).toInt(), int(B));

    db::DataSet sub;
    // Gives the dataset the columns that ExplodeBomForSo() fills, so it comes before the call.
    TdmUpdata::SetupSubItemDataSet(sub);
    list.clear();
    dm->ExplodeBomForSo(P, 100, sub, list);
    EXPECT_EQ(list, QStringLiteral("4,2,3")); // D (CSM) left out, A after its components
    ASSERT_EQ(sub.rowCount(), 3);
    // FItemID is the item directly above and parent is that item's node: C stands under A with
    // node 101, not under P.
    const int expected[3][4] = {{A, C, 3, 101}, {P, A, 1, 100}, {P, B, 2, 100}}; // FItemID, id, Qty, parent
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sub.value(r, QStringLiteral("FItemID")).toInt(), expected[r][0]);
        EXPECT_EQ(sub.value(r, QStringLiteral("id")).toInt(), expected[r][1]);
        EXPECT_EQ(sub.value(r, QStringLiteral("Qty")).toDouble(), expected[r][2]);
        EXPECT_EQ(sub.value(r, QStringLiteral("parent")).toInt(), expected[r][3]);
    }
    // item() stored the id as the low-level code, so the value 4 shows that the code belongs to
    // the component C and not to its parent A.
    EXPECT_EQ(sub.value(0, QStringLiteral("LOW_LEVEL_CODE")).toInt(), int(C));

    // A product without components.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (200, 0, 0, ?)"),
             {int(E)});
    list.clear();
    db::DataSet none;
    TdmUpdata::SetupSubItemDataSet(none);
    // Node 200 has a root row but no component rows, so both walks must leave the list empty.
    dm->ExplodeBomForSo(E, 200, none, list);
    dm->ListBomChildren(200, list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(none.rowCount(), 0);
}

// With Sys711901 at 0 the sales-order explosion uses whole quantities, under the same tolerance as
// WholeComponentQty(); the other tests that set it use 2.
TEST_F(BomExplode, WholeComponentsWhenTheDecimalsAreZero)
{
    dm->GlobalParams().SetSys711901(0);
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET COMPONENT_QUANTITY = 2.00005 WHERE ID = 104"));
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET COMPONENT_QUANTITY = 2.0002 WHERE ID = 102"));
    db::DataSet sub;
    TdmUpdata::SetupSubItemDataSet(sub);
    QString list;
    dm->ExplodeBomForSo(P, 100, sub, list);
    ASSERT_EQ(sub.rowCount(), 3);
    // Row 0 is C and row 2 is B, because the components of A come before A itself.
    EXPECT_EQ(sub.value(0, QStringLiteral("Qty")).toDouble(), 3.0); // C: 2.0002
    EXPECT_EQ(sub.value(2, QStringLiteral("Qty")).toDouble(), 2.0); // B: 2.00005
}

// Without a cycle check, the walk from node 100 through A and C would come back to node 100 and
// never end.
TEST_F(BomExplode, ABomContainingItselfStopsEveryExplosionWithItsPath)
{
    // C becomes a made item whose node is P's: P > A > C > P ...
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP', bom_id = 100 WHERE id = ?"), {int(C)});
    QString list;
    db::DataSet rows;
    rows.setColumns({QStringLiteral("id"), QStringLiteral("Qty")});
    db::DataSet sub;
    TdmUpdata::SetupSubItemDataSet(sub);
    // Written as try and catch because the path inside the exception is checked too, which
    // EXPECT_THROW does not offer.
    try {
        dm->ExplodeBom(100, rows, list);
        FAIL() << "no cycle reported";
    } catch (const TdmUpdata::BomCycleError& e) {
        // The path holds the item codes from below the starting node down to the item that leads
        // back to it; P itself is not in it.
        EXPECT_EQ(e.path, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    }
    EXPECT_THROW(dm->ListBomChildren(100, list), TdmUpdata::BomCycleError);
    EXPECT_THROW(dm->ExplodeBomForSo(P, 100, sub, list), TdmUpdata::BomCycleError);
}

// Stores the tree of an order line with its quantities multiplied out, and checks that a second
// call does not rebuild it.
TEST_F(BomExplode, SalesOrderLineGetsItsSubItemTreeOnce)
{
    dm->GlobalParams().SetSys711901(2);
    ASSERT_TRUE(dm->EnsureSoSubItems(1, P, 5));
    // For 5 pieces of P: A 5 x 1 = 5, B 5 x 2 = 10, C 5 x 3 = 15. P's own row has BPID 0, the
    // purchased items have node 0, and D is left out as CSM.
    const QStringList tree{QStringLiteral("1:0:5:100"), QStringLiteral("2:100:5:101"), QStringLiteral("3:100:10:0"),
                           QStringLiteral("4:101:15:0")};
    EXPECT_EQ(subItems(1), tree);

    // A product without a product BOM: its own row only, whatever sits at the top level.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY) "
                            "VALUES (300, 0, 1, ?, 1)"),
             {int(C)});
    // E has bom_id 0 and the row just added has PARENT 0, so looking up the children of node 0
    // would wrongly give E the component C.
    ASSERT_TRUE(dm->EnsureSoSubItems(4, E, 3));
    EXPECT_EQ(subItems(4), QStringList{QStringLiteral("6:0:3:0")});

    // A line that has its rows is left as it is, even after the BOM changed.
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET COMPONENT_QUANTITY = 7 WHERE ID = 104"));
    // A rebuild would give B 5 x 7 = 35 instead of the stored 10.
    ASSERT_TRUE(dm->EnsureSoSubItems(1, P, 5));
    EXPECT_EQ(subItems(1), tree);
}

// A change belongs to one order line and one parent node. It can swap the item and scales the
// quantity by NdChgeToNum / Need_QUANTITY.
TEST_F(BomExplode, ItemChangesOfTheLineReplaceItemsAndQuantities)
{
    dm->GlobalParams().SetSys711901(2);
    dm->GlobalParams().SetSys201040(true);
    change(2, 100, B, E, 2, 3);  // B x2 becomes E x3
    change(2, 101, C, 0, 0, 9);  // Need_QUANTITY 0: ignored
    ASSERT_TRUE(dm->EnsureSoSubItems(2, P, 5));
    // B's 10 become E's 15, which is 10 x 3 / 2. C keeps its 15, since a needed quantity of 0
    // gives no ratio to scale by.
    EXPECT_EQ(subItems(2), (QStringList{QStringLiteral("1:0:5:100"), QStringLiteral("2:100:5:101"),
                                        QStringLiteral("6:100:15:0"), QStringLiteral("4:101:15:0")}));

    double qty = 4;
    int itemId = B;
    // Quantity and item id are both input and output: 4 of B go in, and 4 x 3 / 2 = 6 of E come
    // out.
    ASSERT_TRUE(dm->ApplySoItemChange(2, 100, qty, itemId));
    EXPECT_EQ(itemId, int(E));
    EXPECT_EQ(qty, 6.0);

    // Quantities per product unit up the tree: C is 1 x 3 below A.
    EXPECT_EQ(dm->GetBomLineWithChanges(2, 102), 3.0);   // the change with Need 0 is ignored
    change(3, 101, C, 0, 3, 6);
    EXPECT_EQ(dm->GetBomLineWithChanges(3, 102), 6.0);
    EXPECT_EQ(dm->GetBomLineWithChanges(3, 104), 2.0);
}

TEST_F(BomExplode, AFailedInsertLeavesTheLineWithoutRows)
{
    dm->GlobalParams().SetSys711901(2);
    // A table that refuses C's row: the tree is written together or not at all.
    c().exec(QStringLiteral("DROP TABLE OM_So_Lines_SubItemAll"));
    // The CHECK refuses item 4, which is C, and accepts P, A and B. One row of the tree fails
    // while the others could be written.
    c().exec(QStringLiteral("CREATE TABLE OM_So_Lines_SubItemAll (soLid INTEGER NOT NULL, BPID INTEGER NOT NULL DEFAULT 0, "
                            "Itemid INTEGER CHECK (Itemid <> 4), ITEM_TYPE VARCHAR(20), NdQty DOUBLE PRECISION, "
                            "PlanQty DOUBLE PRECISION, BomID INTEGER)"));
    EXPECT_FALSE(dm->EnsureSoSubItems(1, P, 5));
    // No rows may remain: EnsureSoSubItems() leaves a line that has rows as it is, so a partial
    // tree would never be completed.
    EXPECT_TRUE(subItems(1).isEmpty());
    EXPECT_FALSE(dm->InsertSoSubItem(1, 0, 0, 1, QStringLiteral("PO"), C));
    // An accepted insert after the failures shows that the connection is still usable; PostgreSQL
    // refuses further statements in a transaction that failed until it is rolled back.
    EXPECT_TRUE(dm->InsertSoSubItem(1, 0, 0, 1, QStringLiteral("PO"), B));
}

TEST_F(BomExplode, SubItemsExpandATreeNode)
{
    dm->GlobalParams().SetSys711901(2);
    dm->GlobalParams().SetSys104135(true);
    // The tree view reads the stored sub-item rows, so they have to exist before the node is
    // expanded.
    ASSERT_TRUE(dm->EnsureSoSubItems(1, P, 5));
    QStandardItemModel tree;
    auto* top = new QStandardItem(QStringLiteral("P"));
    // The node carries what the loader works from: key 100 is the BOM node to expand, and state 1
    // marks it as not loaded yet. Loading sets the state to 0.
    top->setData(100, TdmUpdata::TreeKeyRole);
    top->setData(1, TdmUpdata::TreeStateRole);
    // From here on the model owns the item, so the test does not delete top.
    tree.appendRow(top);
    dm->LoadSoSubItems(tree, top->index(), 1);
    EXPECT_EQ(top->data(TdmUpdata::TreeStateRole).toInt(), 0);
    // One call adds one level, A and B. A has state 1 again and key 101, so it can be expanded in
    // the same way.
    ASSERT_EQ(top->rowCount(), 2);
    EXPECT_EQ(top->child(0)->text(), QStringLiteral("A_名称A"));
    EXPECT_EQ(top->child(0)->data(TdmUpdata::TreeKeyRole).toInt(), 101);
    EXPECT_EQ(top->child(0)->data(TdmUpdata::TreeStateRole).toInt(), 1);
    EXPECT_EQ(top->child(0)->data(TdmUpdata::TreeSelectedIndexRole).toInt(), int(A));

    // A failed read: err011 and nothing added.
    c().exec(QStringLiteral("ALTER TABLE OM_So_Lines_SubItemAll RENAME TO OM_So_Lines_SubItemAll_away"));
    // A is still unexpanded, so this call has to read the table that was just renamed away.
    dm->LoadSoSubItems(tree, top->child(0)->index(), 1);
    EXPECT_EQ(op.texts().value(0), msg(QStringLiteral("dmUpdata"), QStringLiteral("err011")));
    EXPECT_EQ(top->child(0)->rowCount(), 0);
}

// Whether an order counts as released depends on its state and, once it is closed, on how much of
// it was accepted.
TEST_F(BomExplode, ReleasedOrdersOfASalesOrderLine)
{
    struct Wip { int id; const char* state; double por, accepted; int item; };
    // For closed orders the share still missing decides: order 2 lacks 0.5 of 1000, or 0.0005, and
    // counts as fulfilled; order 3 lacks 1 of 10 and does not.
    const Wip wips[] = {{1, "5", 10, 0, A}, {2, "8", 1000, 999.5, C}, {3, "8", 10, 9, B}, {4, "4", 10, 0, E}};
    for (const Wip& w : wips)
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_LINE_id, INV_ITEM_ID, CUR_State, POR, QTY_ACCEPT) "
                                "VALUES (?, 7, ?, ?, ?, ?)"),
                 {w.id, w.item, QString::fromLatin1(w.state), w.por, w.accepted});
    EXPECT_TRUE(dm->HasWipOrderForSoLine(7, A));  // open
    EXPECT_TRUE(dm->HasWipOrderForSoLine(7, C));  // closed, 0.0005 left
    EXPECT_FALSE(dm->HasWipOrderForSoLine(7, B)); // closed with 10% left
    EXPECT_FALSE(dm->HasWipOrderForSoLine(7, E)); // not released
    EXPECT_FALSE(dm->HasWipOrderForSoLine(8, A)); // another line

    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '6'), (2, '8'), (3, '3')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, SOURCE_LINE_id, ITEM_ID, QUANTITY, QTY_ACCEPT) "
                            "VALUES (1, 1, 7, ?, 5, 0), (2, 2, 7, ?, 10, 9), (3, 3, 7, ?, 5, 0)"),
             {int(A), int(B), int(C)});
    // The same rule for SC orders: A's is open, B's is closed with 9 of 10 accepted, and C's has
    // state 3, which does not count.
    EXPECT_TRUE(dm->HasScOrderForSoLine(7, A));
    EXPECT_FALSE(dm->HasScOrderForSoLine(7, B));
    EXPECT_FALSE(dm->HasScOrderForSoLine(7, C));

    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '5'), (2, 'PREPARE')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, SOLine_IDStr, ITEM_ID) VALUES (1, 1, '7', ?), "
                            "(2, 2, '9', ?)"),
             {int(B), int(B)});
    EXPECT_TRUE(dm->HasPoOrderForSoLine(7, B));
    EXPECT_FALSE(dm->HasPoOrderForSoLine(9, B));

    // Current rows at each call: a work order released now counts at once.
    EXPECT_FALSE(dm->HasWipOrderForSoLine(9, A));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_LINE_id, INV_ITEM_ID, CUR_State, POR) VALUES (5, 9, ?, '6', 1)"),
             {int(A)});
    EXPECT_TRUE(dm->HasWipOrderForSoLine(9, A));

    const TdmUpdata::SoLineSplit split = dm->SplitByKind(A, QStringLiteral("6,7,8,9"), QStringLiteral("WIP"));
    EXPECT_EQ(split.released, QStringLiteral("7,9"));
    EXPECT_EQ(split.firstReleased, 7);
    EXPECT_EQ(split.open, QStringLiteral("6,8"));
    EXPECT_EQ(split.lastOpen, 8);
    EXPECT_EQ(dm->SplitByKind(B, QStringLiteral("7,9"), QStringLiteral("PO")).released, QStringLiteral("7"));
}

} // namespace
