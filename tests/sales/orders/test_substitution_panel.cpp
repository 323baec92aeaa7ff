// The substitution panel under the lines of the order entry, driven offscreen on both
// databases: shown only with parameter 201040 on, the tree built and a node read once on its
// first choice, a row added, its substitute chosen and its quantity typed, the row deleted.
#include "OrderFormFixture.h"
#include "SubstitutionFixture.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/orders/TSoSubstitutionPanel.h"
#include <QSignalSpy>
#include <QToolButton>

using namespace tarn;
using sales::TfrmOm_OrderInput;
using sales::TSoSubstitutionPanel;

namespace {

class SubstitutionPanel : public test::OrderFormTest {
protected:
    void SetUp() override
    {
        OrderFormTest::SetUp();
        if (IsSkipped())
            return;
        test::StoreSubstitutionProduct(c());
        order(1, QStringLiteral("NEW"), 7);
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET INV_ITEM_ID = ?, INV_ITEM_CODE = 'P_10' WHERE ID = 10"),
                 {test::ProductP});
    }
    TfrmOm_OrderInput* editEntry()
    {
        sales::TSoOrderList_schedule* list = openList();
        if (!list || !list->EditOrder())
            return nullptr;
        TfrmOm_OrderInput* form = entry();
        form->show();
        return form;
    }
    // The panel of the entry form with parameter 201040 on (null, after a failure, without one).
    TSoSubstitutionPanel* openPanel()
    {
        dm->GlobalParams().SetSys201040(true);
        TfrmOm_OrderInput* form = editEntry();
        EXPECT_NE(form, nullptr);
        TSoSubstitutionPanel* panel = form ? form->substitutions : nullptr;
        EXPECT_NE(panel, nullptr);
        if (panel) {
            EXPECT_EQ(form->lowerPanel(), panel);
        }
        return panel;
    }
    // The child of a tree node by the start of its text.
    static QModelIndex child(ui::CategoryTreeModel& model, const QModelIndex& parent, const QString& start)
    {
        for (int r = 0; r < model.rowCount(parent); ++r)
            if (model.index(r, 0, parent).data().toString().startsWith(start))
                return model.index(r, 0, parent);
        return {};
    }
    int storedRows() { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_Item_Changes")).toInt(); }
};

TEST_F(SubstitutionPanel, OnlyWithTheParameter)
{
    TARN_REQUIRE_DB();
    TfrmOm_OrderInput* form = editEntry();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->substitutions, nullptr);
    EXPECT_EQ(form->lowerPanel(), nullptr);
}

TEST_F(SubstitutionPanel, TreeAddSubstituteEditAndDelete)
{
    TARN_REQUIRE_DB();
    TSoSubstitutionPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Data().Line().lineId, 10);
    EXPECT_TRUE(panel->btnAdd->isEnabled());

    // "提取子项目": the root, chosen and read; its children once.
    panel->btnExtract->click();
    ui::CategoryTreeModel& tree = *panel->tree->categories();
    ASSERT_EQ(tree.rowCount(), 1);
    const QModelIndex root = tree.index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("P_10_名称P_10"));
    EXPECT_TRUE(tree.isLoaded(root));
    EXPECT_EQ(tree.rowCount(root), 2);
    QSignalSpy rowsAdded(&tree, &QAbstractItemModel::rowsInserted);
    panel->SelectNode(root);
    EXPECT_EQ(rowsAdded.count(), 0);   // not read twice

    // The root refuses; a component gets its row, once.
    op.clear();
    EXPECT_FALSE(panel->AddRow());
    EXPECT_EQ(op.texts(), QStringList{sales::TSoLineSubstitutions::RootRefusal});
    const QModelIndex b20 = child(tree, root, QStringLiteral("B-20_"));
    ASSERT_TRUE(b20.isValid());
    panel->SelectNode(b20);
    panel->btnAdd->click();
    panel->btnAdd->click();
    EXPECT_EQ(storedRows(), 1);
    ui::DataSetModel& rows = *panel->gridModel;
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(panel->grid->currentSourceRow(), 0);

    // The new component's cell offers B-20's group; choosing B-21 copies it and writes.
    const int codeColumn = rows.columnOf(QStringLiteral("New_ITEM_CODE"));
    panel->grid->setCurrentSourceRow(0, codeColumn);
    EXPECT_EQ(panel->substituteSource()->values(), QVariantList{7});
    const QModelIndex codeCell = rows.index(0, codeColumn);
    ASSERT_TRUE(rows.setData(codeCell, QStringLiteral("B-21")));
    emit panel->substitutePicker->rowChosen(panel->grid->model()->index(0, codeColumn),
                                            ui::LookupRow{test::SubLow, QStringLiteral("B-21"), {}, {}});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT New_Item_id FROM OM_So_Lines_Item_Changes")).toInt(), int(test::SubLow));
    EXPECT_EQ(rows.index(0, rows.columnOf(QStringLiteral("New_ITEM_NAME"))).data().toString().trimmed(),
              QStringLiteral("名称B-21"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT LOW_LEVEL_CODE FROM inv_items WHERE ID = ?"), {test::SubLow}).toInt(), 1);

    // The new quantity typed is written at once; a negative one is refused.
    const QModelIndex qtyCell = rows.index(0, rows.columnOf(QStringLiteral("NdChgeToNum")));
    ASSERT_TRUE(rows.setData(qtyCell, 6));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT NdChgeToNum FROM OM_So_Lines_Item_Changes")).toDouble(), 6);
    op.clear();
    rows.setData(qtyCell, -2);
    EXPECT_EQ(op.texts(), QStringList{sales::TSoLineSubstitutions::NegativeRefusal});
    EXPECT_DOUBLE_EQ(qtyCell.data(Qt::EditRole).toDouble(), 6);

    // Another line of the tree puts the grid on its row; "删除" asks, deletes and logs.
    panel->SelectNode(root);
    panel->SelectNode(b20);
    EXPECT_EQ(panel->grid->currentSourceRow(), 0);
    op.clear();
    op.answerConfirm(true);
    panel->btnDelete->click();
    EXPECT_EQ(op.texts().value(0), sales::TSoLineSubstitutions::DeleteQuestion);
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(SubstitutionPanel, ALineTakenByPlanningIsReadOnly)
{
    TARN_REQUIRE_DB();
    TSoSubstitutionPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET OP_STATE = 'OM_PLAN' WHERE ID = 10"));
    op.clear();
    EXPECT_TRUE(panel->BuildTree());
    EXPECT_EQ(op.texts(), QStringList{msg("frmOm_OrderInput", "MSG24")});
    EXPECT_FALSE(panel->btnAdd->isEnabled());
    EXPECT_FALSE(panel->btnDelete->isEnabled());
    EXPECT_TRUE(panel->gridModel->isReadOnly());
}

} // namespace
