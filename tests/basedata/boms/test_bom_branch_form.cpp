// The branch commands of the engineering BOM form driven offscreen: copy and paste through the
// popup entries with the pasted node shown under the target, the deletions taking their tree
// nodes away, the entries following the owner lock, and clearing closing the form.
#include "BomBaseFixture.h"
#include "BomOpenings.h"
#include "basedata/boms/TfrmBomBase.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TfrmBomBase;

namespace {

class BomBranchForm : public test::BomBaseTest {
protected:
    void SetUp() override
    {
        BomBaseTest::SetUp();
        if (IsSkipped())
            return;
        // Parameters and rights are set before the form opens, because it keeps those of its
        // opening. The messages of the opening are cleared at the end, so a test sees only its
        // own.
        dm->GlobalParams().SetSys104005(true);
        dm->GlobalParams().SetCanAdd(true);
        node(1, 0, 0, P1);
        node(2, 1, 1, S1);
        node(3, 2, 2, C1);
        node(10, 0, 0, S2);
        node(11, 10, 1, C2);
        c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE, NAME, QUANTITY) VALUES (501, 2, 'OP1', '工序', 1)"));
        form = openings.open<TfrmBomBase>(*dm, "BOMBASE");
        op.clear();
    }
    void TearDown() override
    {
        // The form works on the data module, so it has to be gone before the base class takes that
        // down.
        form.reset();
        BomBaseTest::TearDown();
    }
    // Searches the loaded tree at all depths, starting at the first top node. A null answer means
    // the node is not in the tree, which the deletion test uses as proof of its removal.
    QStandardItem* treeNode(int id)
    {
        const QModelIndexList hits = form->TreeModel().match(form->TreeModel().index(0, 0), TdmUpdata::TreeKeyRole, id, 1,
                                                             Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? nullptr : form->TreeModel().itemFromIndex(hits.first());
    }
    // The path runs from the top down, one key per level, and stops at the first node that cannot
    // be selected.
    bool select(std::initializer_list<int> path)
    {
        for (int id : path)
            if (!form->SelectNodeKey(id))
                return false;
        return true;
    }
    test::BomOpenings openings;
    std::unique_ptr<TfrmBomBase> form;
};

TEST_F(BomBranchForm, CopyAndPasteThroughThePopupShowsTheNewNode)
{
    for (QAction* entry : {form->NCopyBranch, form->NPasteBranch, form->NDeleteLeaf, form->N11, form->N12, form->NClear})
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    ASSERT_TRUE(select({1, 2}));
    form->NCopyBranch->trigger();
    ASSERT_TRUE(select({10, 11}));
    form->NPasteBranch->trigger();
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    QStandardItem* target = treeNode(11);
    ASSERT_TRUE(target);
    ASSERT_EQ(target->rowCount(), 1);
    EXPECT_EQ(target->child(0)->text(), QStringLiteral("S1_N2"));
    // The fixture's 5 nodes and the copied S1 with its child C1 make 7, although only S1 is
    // checked in the tree.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 7);

    // Pasted once: a second paste has nothing to paste.
    form->NPasteBranch->trigger();
    EXPECT_EQ(op.texts(), QStringList{msg("frmBomBase", "MSG32")});
}

TEST_F(BomBranchForm, DeletionsTakeTheirTreeNodesAway)
{
    ASSERT_TRUE(select({1, 2, 3}));
    op.answerConfirm(true);
    form->NDeleteLeaf->trigger();
    EXPECT_FALSE(treeNode(3));
    ASSERT_TRUE(select({10}));
    op.answerConfirm(true);
    // N12 clears what lies below the selected node and keeps the node itself; N11 further down
    // removes the node too. Node 10 is therefore the one row left at the end.
    form->N12->trigger();
    EXPECT_TRUE(treeNode(10));
    EXPECT_FALSE(treeNode(11));
    ASSERT_TRUE(select({1}));
    op.answerConfirm(true);
    form->N11->trigger();
    EXPECT_FALSE(treeNode(1));
    EXPECT_FALSE(treeNode(2));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 0);
}

TEST_F(BomBranchForm, EntriesFollowTheOwnerLockAndClearingClosesTheForm)
{
    dm->GlobalParams().SetCanAdd(false);
    // All nodes now belong to another user and the add right is off, so the owner lock applies.
    // Copying changes nothing in the source and stays enabled, while the entries that change the
    // BOM are disabled.
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET CREATED_BY = 99"));
    openings.reopen(*dm, "BOMBASE", *form);
    ASSERT_TRUE(select({1}));
    EXPECT_TRUE(form->NCopyBranch->isEnabled());
    for (QAction* entry : {form->NPasteBranch, form->NDeleteLeaf, form->N11, form->N12, form->NClear})
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();

    // Opened again with the add right (the form keeps the rights of its opening till then).
    dm->GlobalParams().SetCanAdd(true);
    dm->GlobalParams().SetUserName(QStringLiteral("Admin"));
    openings.reopen(*dm, "BOMBASE", *form);
    // The form is shown first, since otherwise it would be invisible anyway and the check that
    // clearing closes it would prove nothing.
    form->show();
    op.answerConfirm(true);
    op.answerConfirm(true);
    form->MenuDeleteAllClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 0);
}

} // namespace
