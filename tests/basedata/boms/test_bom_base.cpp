// The engineering BOM's data: the first node, new nodes beside and under a node, the
// intermediate node and its levels, the choice of a node's item and offcuts, the product
// search, the owner lock and the purge of orphan operations, on both databases.
#include "BomBaseFixture.h"
#include "shared/TGlobalParams.h"
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

using BomBase = BomBaseTest;

// Calling EnsureRoot twice is the point of the test: the second call finds the node made by the
// first and must add nothing. The name is compared after trimming, so padding from the database
// does not matter.
TEST_F(BomBase, AnEmptyTableGetsExactlyOneTopNodeNamedByMsg01)
{
    data->EnsureRoot();
    data->EnsureRoot();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 1);
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT NAME FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0"))),
              msg("frmBomBase", "MSG01"));
}

TEST_F(BomBase, InsertingNodesBesideOrUnderANode)
{
    // count is the requested number as text, since it can also be unreadable, and made is how many
    // nodes must result. Beside a node "15" is cut to 10, "abc" counts as 1 and "0" makes none;
    // under a node "15" still makes a single child.
    struct Case {
        bool under;
        const char* count;
        int made;
    };
    const Case cases[] = {{false, "15", 10}, {false, "abc", 1}, {false, "0", 0}, {false, "3", 3}, {true, "15", 1}};
    for (const Case& k : cases) {
        // Every case starts from an empty table with nodes 1 and 2 only, so ID > 2 below picks out
        // exactly the inserted rows.
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS"));
        node(1, 0, 0, P1);
        node(2, 1, 1, S1);
        open({1, 2});
        const QString last = data->InsertNodes(tree, selection, k.under, QString::fromLatin1(k.count));
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.under).arg(QString::fromLatin1(k.count)).toStdString());
        // Node 2 is the selected one. Nodes beside it share its parent 1 and level 1; a node under
        // it gets parent 2 and level 2.
        const int parent = k.under ? 2 : 1;
        // The defaults stand in the WHERE clause, so a new node with a wrong parent, level,
        // creator or factor lowers the count. The total checked after it catches a node that was
        // inserted elsewhere.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE ID > 2 AND PARENT = ? "
                                       "AND CURRENT_LEVEL_CODE = ? AND CREATED_BY = 7 AND COMPONENT_QUANTITY = 1 "
                                       "AND COMPONENT_YIELD_FACTOR = 1 AND PRODUCT_QTY = 1 AND PLANNING_FACTOR = 1"),
                        {parent, k.under ? 2 : 1}),
                  k.made);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 2 + k.made);
        // The tree shows them where they went.
        EXPECT_EQ((k.under ? find(2) : find(1))->rowCount(), k.made + (k.under ? 0 : 1));
        // The answer is the name of the last node made, MSG05 followed by its number: 10 in the
        // first case, 3 in the fourth. With "0" nothing is made and the answer is empty.
        EXPECT_EQ(last, k.made ? msg("frmBomBase", "MSG05") + QString::number(k.made) : QString());
    }
    // Each insertion that made nodes is logged once with its last name.
    const QString logged = msg("frmBomBase", "MSG03") + msg("frmBomBase", "MSG05") + QStringLiteral("10");
    // The text searched for belongs to the first case, whose last node is number 10. Only the end
    // of a line is compared, which leaves whatever the log puts before the message open.
    const QSet<QString> lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(logged); }));
}

// With a selected node whose parent is 0, the siblings also get parent 0 and level 0. The existing
// node and the two new ones make 3, in the table and at the top of the tree.
TEST_F(BomBase, NodesBesideATopNodeAreTopNodesWithItsLevel)
{
    node(1, 0, 0, P1);
    open({1});
    data->InsertNodes(tree, selection, false, QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0 AND CURRENT_LEVEL_CODE = 0")), 3);
    EXPECT_EQ(tree.rowCount(), 3);
}

TEST_F(BomBase, NoSelectedNodeRefusesInsertion)
{
    node(1, 0, 0, P1);
    // The level is loaded without selecting anything, so the tree has a row but the selection is
    // empty. Both insertions then report their own message and answer an empty text or 0, the
    // values that mean nothing was inserted.
    data->LoadTreeLevel(tree, {}, true);
    EXPECT_TRUE(data->InsertNodes(tree, selection, false, QStringLiteral("1")).isEmpty());
    EXPECT_EQ(data->InsertIntermediateNode(tree, selection), 0);
    EXPECT_EQ(shown(), (QStringList{msg("frmBomBase", "MSG04"), msg("frmBomBase", "MSG49")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 1);
}

TEST_F(BomBase, AnIntermediateNodeTakesOverTheChildrenAndTheLevelsBelowFollow)
{
    node(1, 0, 0, P1);
    node(2, 1, 1, S1);
    node(3, 2, 2, S2);   // level 2
    node(4, 3, 3, C1);   // its children and grandchildren
    node(5, 3, 3, C2);
    node(6, 4, 4);
    // The branch is 1 > 2 > 3 with 4 and 5 under 3, and 6 under 4. The new node goes between 3 and
    // its two children.
    QStandardItem* n = open({1, 2, 3});
    ASSERT_EQ(n->rowCount(), 2);
    const int key = data->InsertIntermediateNode(tree, selection);
    ASSERT_GT(key, 0);
    EXPECT_EQ(col(key, "PARENT").toInt(), 3);
    EXPECT_EQ(col(key, "CURRENT_LEVEL_CODE").toInt(), 3);
    EXPECT_EQ(col(key, "CREATED_BY").toInt(), 7);
    EXPECT_EQ(db::TrimmedText(col(key, "NAME")), QStringLiteral("新插入的节点"));
    for (int id : {4, 5}) {
        EXPECT_EQ(col(id, "PARENT").toInt(), key);
        EXPECT_EQ(col(id, "CURRENT_LEVEL_CODE").toInt(), 4);
    }
    // Node 6 keeps its parent 4 but moves from level 4 to 5, so the level change has to reach the
    // whole subtree and not just the children that were moved.
    EXPECT_EQ(col(6, "CURRENT_LEVEL_CODE").toInt(), 5);
    // The tree reads the node's children again on its next selection.
    EXPECT_EQ(n->rowCount(), 0);
    // The insertion drops the loaded children and sets the state to 1. Selecting the node
    // afterwards fills it again, now with the new node as its one child.
    EXPECT_EQ(n->data(TdmUpdata::TreeStateRole).toInt(), 1);
    select(n);
    ASSERT_EQ(n->rowCount(), 1);
    EXPECT_EQ(n->child(0)->data(TdmUpdata::TreeKeyRole).toInt(), key);

    // A leaf has nothing to put a node between.
    open({1, 2, 3});
    op.clear();
    // Each selection loads the level in which the next find looks, so the path has to follow the
    // new parents: the inserted node, then 4, then 6.
    select(find(key));
    select(find(4));
    select(find(6));
    EXPECT_EQ(data->InsertIntermediateNode(tree, selection), 0);
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG50")});
}

TEST_F(BomBase, ChoosingTheNodesItem)
{
    node(1, 0, 0, P1);
    node(2, 1, 1, S1);
    node(3, 2, 2, C1);    // sibling with C1
    node(4, 2, 2);        // the node that chooses
    node(5, 4, 3);        // below a node without item
    node(9, 0, 0);        // a top-level node without item

    struct Case {
        int node;
        int item;
        bool sys104160;
        const char* refusal; // empty: taken
    };
    // Node 4 stays without an item through the refused cases, so the last one can use it again.
    // That case repeats the third with 104160 on, which shows that the parameter alone lifts the
    // sibling check.
    const Case cases[] = {
        {4, P1, false, "MSG07"}, // the grandparent's item
        {4, S1, false, "MSG07"}, // the parent's
        {4, C1, false, "MSG28"}, // a sibling's
        {5, C2, false, "MSG06"}, // the parent has no item
        {4, C1, true, ""},       // siblings may share with 104160
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.node * 1000 + k.item);
        dm->GlobalParams().SetSys104160(k.sys104160);
        // ChooseItem works on the node selected before it, so the selection comes first in each
        // case. The messages are cleared after it, leaving only those of the choice.
        ASSERT_TRUE(data->SelectNode(k.node));
        op.clear();
        const auto text = data->ChooseItem(k.item);
        // An empty refusal starts with the terminating zero, which sends the case to the branch
        // for an accepted item.
        if (*k.refusal) {
            // A refusal answers no text, shows exactly one message and leaves the item column
            // null.
            EXPECT_FALSE(text);
            EXPECT_EQ(shown(), QStringList{msg("frmBomBase", k.refusal)});
            EXPECT_TRUE(col(k.node, "INV_ITEM_ID").isNull());
        } else {
            ASSERT_TRUE(text);
            EXPECT_EQ(*text, QStringLiteral("零件一"));
            EXPECT_EQ(col(k.node, "INV_ITEM_ID").toInt(), k.item);
            EXPECT_EQ(col(k.node, "CURRENT_LEVEL_CODE").toInt(), 2);
            EXPECT_EQ(db::TrimmedText(col(k.node, "SPECIFICATION")), QStringLiteral("C1-spec"));
        }
    }
    // A top-level node gets level 0; the tree text carries the code with 104025.
    dm->GlobalParams().SetSys104025(true);
    // Node 9 has parent 0, hence level 0. With 104025 on, the text is code, underscore and name,
    // where the accepted case above got the name alone.
    ASSERT_TRUE(data->SelectNode(9));
    const auto text = data->ChooseItem(S2);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("S2_部件二"));
    EXPECT_EQ(col(9, "CURRENT_LEVEL_CODE").toInt(), 0);
    EXPECT_EQ(db::TrimmedText(col(9, "INV_ITEM_CODE")), QStringLiteral("S2"));
}

TEST_F(BomBase, AnOffcutSlotTakesTheItem)
{
    node(1, 0, 0, P1, 7);
    ASSERT_TRUE(data->SelectNode(1));
    // The slot number selects the columns: slot 2 fills the id, code, name and unit columns ending
    // in _2. Slot 4 is refused.
    ASSERT_TRUE(data->ChooseOffcut(2, R1));
    EXPECT_EQ(col(1, "remaining_ITEM_ID_2").toInt(), R1);
    EXPECT_EQ(db::TrimmedText(col(1, "remaining_item_code_2")), QStringLiteral("R1"));
    EXPECT_EQ(db::TrimmedText(col(1, "remaining_item_NAME_2")), QStringLiteral("边角料"));
    EXPECT_EQ(db::TrimmedText(col(1, "remaining_item_UNIT_2")), QStringLiteral("PCS"));
    EXPECT_FALSE(data->ChooseOffcut(4, R1));
}

TEST_F(BomBase, TheProductSearch)
{
    node(1, 0, 0, P1);
    node(2, 1, 1, S1);
    node(3, 0, 0, S2);
    data->LoadTreeLevel(tree, {}, true);
    // Each of the three failed searches leaves a different message, checked together further down
    // in this order: blank text, unknown product, product found only below the top. The successful
    // search by item code must add none.
    EXPECT_FALSE(data->FindProduct(QStringLiteral("  "), tree));
    EXPECT_FALSE(data->FindProduct(QStringLiteral("X9"), tree));
    // The texts show names only: the product is found by its item's code.
    const auto byItem = data->FindProduct(QStringLiteral("S2"), tree);
    ASSERT_TRUE(byItem);
    EXPECT_EQ(tree.item(*byItem)->data(TdmUpdata::TreeKeyRole).toInt(), 3);
    dm->GlobalParams().SetSys104025(true); // texts carry the codes
    // The texts are built when a level is loaded, so a changed 104025 shows only after the tree is
    // emptied and loaded again.
    tree.clear();
    data->LoadTreeLevel(tree, {}, true);
    EXPECT_FALSE(data->FindProduct(QStringLiteral("S1"), tree)); // only below the top
    EXPECT_EQ(shown(), (QStringList{msg("frmBomBase", "MSG19"), msg("frmBomBase", "MSG20"), msg("frmBomBase", "MSG22")}));
    // The spaces around the code are ignored. The answer is a row of the top level, which is why
    // it can be passed straight to tree.item.
    const auto row = data->FindProduct(QStringLiteral(" S2 "), tree);
    ASSERT_TRUE(row);
    EXPECT_EQ(tree.item(*row)->data(TdmUpdata::TreeKeyRole).toInt(), 3);
}

TEST_F(BomBase, TheOwnerLock)
{
    node(1, 0, 0, P1, 7);   // own node
    node(2, 1, 1, S1, 8);   // someone else's
    node(3, 1, 1, S2);      // no creator
    // locked is the expected answer. The session's user is 7, the creator stored on inserted
    // nodes, so node 1 is their own, node 2 is foreign and node 3 has no creator and counts as
    // free.
    struct Case {
        int node;
        bool canAdd, sys104130, editMode, locked;
    };
    const Case cases[] = {
        {1, false, false, true, false}, {2, false, false, true, true}, {3, false, false, true, false},
        {1, false, false, false, true}, // edit mode off locks every node
        {2, true, false, true, false},  // the add right edits every node
        {2, false, true, true, false},  // so does 104130
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.node);
        data->SetRights({true, k.canAdd, false});
        dm->GlobalParams().SetSys104130(k.sys104130);
        // NodeOwnerLocked answers for the selected node, so the rights, the parameter and the
        // selection are all set before it is asked.
        ASSERT_TRUE(data->SelectNode(k.node));
        EXPECT_EQ(data->NodeOwnerLocked(k.editMode), k.locked);
    }
}

TEST_F(BomBase, EditModeAndCostFollowRightsAndParameters)
{
    TGlobalParams& gp = dm->GlobalParams();
    // The first right is needed but not enough: edit mode also takes business type 5 or 104005.
    // The steps change one condition at a time, and the type is emptied before 104005 is set so
    // that only the parameter can explain the result.
    data->SetRights({true, false, false});
    EXPECT_FALSE(data->EditMode());
    gp.SetBusinessType(QStringLiteral("5"));
    EXPECT_TRUE(data->EditMode());
    data->SetRights({false, false, false});
    EXPECT_FALSE(data->EditMode());
    data->SetRights({true, false, false});
    gp.SetBusinessType(QString());
    gp.SetSys104005(true);
    EXPECT_TRUE(data->EditMode());
    // ShowCost does not follow 104005: it is still false with the parameter on and turns true with
    // business type 2.
    EXPECT_FALSE(data->ShowCost());
    gp.SetBusinessType(QStringLiteral("2"));
    EXPECT_TRUE(data->ShowCost());
}

TEST_F(BomBase, ClosingPurgesTheOperationsOfNodesThatAreGone)
{
    node(1, 0, 0, P1);
    // Inv_item_id holds the key of a BOM node here, not of an item. Operation 1 belongs to node 1,
    // while operation 2 points at node 77, which does not exist, so one operation is purged and
    // the answer is 1.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE) VALUES (1, 1, 10, 'T1'), (2, 77, 10, 'T1')"));
    EXPECT_EQ(data->PurgeOrphanOperations(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 1);
}

TEST_F(BomBase, ClosingPurgesTheCharacteristicsOfThePurgedOperations)
{
    node(1, 0, 0, P1);
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE) VALUES (1, 1, 10, 'T1'), (2, 77, 10, 'T1')"));
    // Both characteristics carry the same existing item, so only Technics_ID tells them apart. The
    // one of operation 2 has to go with its operation.
    c().exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Technics_ID, Inv_item_id, ck_Num) VALUES (1, 1, ?, 1), (2, 2, ?, 1)"),
             {P1, P1});
    data->PurgeOrphanOperations();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech WHERE Technics_ID = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech WHERE Technics_ID = 2")), 0);
}

TEST_F(BomBase, AWipItemCountedInAConvertibleUnitIsRoutedInPieces)
{
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (8, '重量')"));
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES (8, '重量', 'KG', 1), "
                            "(8, '重量', 'PCS', 2)"));
    // The item is counted in KG, and its unit type also has PCS. The node's item then works in PCS
    // while the labels keep KG. All of this is stored before the node is selected, so that the
    // selection reads it.
    c().exec(QStringLiteral("UPDATE inv_items SET UNIT_OF_ISSUE = 'KG', UNIT_OF_ISSUE_TYPE = '重量', RemainderCode = 'R1', "
                            "RemainderUnit = 'KG' WHERE ID = ?"),
             {S1});
    node(1, 0, 0, S1);
    ASSERT_TRUE(data->SelectNode(1));
    EXPECT_EQ(data->Item().itemUnit, QStringLiteral("PCS"));
    EXPECT_EQ(data->ItemTypeLabel(), QStringLiteral("WIP , 单位:KG"));
    EXPECT_EQ(data->RemainderLabel(), QStringLiteral("R1KG"));
    EXPECT_TRUE(data->Item().routed());
}

} // namespace
} // namespace tarn::test
