// The breakdown-standard entries of the product BOM form driven offscreen: a check that stops
// at a component selects that component in the tree; enabling a product marks it active.
#include "BaseCodesFixture.h"
#include "basedata/boms/TfrmBomPdt.h"
#include <QAction>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TBomPdtData;
using basedata::TfrmBomPdt;

namespace {

class PdtBomCommandsForm : public test::BaseCodesTest {
protected:
    void node(int id, int parent, int ptype, const char* code, const char* source)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, BOM_ID, LOW_LEVEL_CODE) "
                                "VALUES (?, ?, ?, ?, 'PCS', 0, 0)"),
                 {id, QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(source)});
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                "COMPONENT_QUANTITY) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                 {id, parent, ptype, QString::fromLatin1(code), id, QString::fromLatin1(code)});
    }
    void selectProduct(TfrmBomPdt& form, int id)
    {
        QVector<TBomPdtData::PathStep> steps;
        form.Data().BuildNodePath(id, &steps);
        ASSERT_TRUE(form.Data().SelectPath(form.TreeModel(), *form.tv1->selectionModel(), steps));
    }
};

TEST_F(PdtBomCommandsForm, TheEntriesRunOnTheSelectedNodeAndSelectWhereTheWalkStopped)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME) VALUES (1, 0, 'cat')"));
    node(10, 1, 0, "P", "SC");
    node(11, 10, 1, "W", "WIP");   // a made leaf without active node: the check stops here
    node(12, 10, 1, "X", "PO");
    TfrmBomPdt form(*dm);
    for (QAction* entry : {form.MENU_CHECK, form.N3, form.pdtBom_Stop, form.bomstopAll, form.MenuItem_UpdateAll})
        ASSERT_NE(entry, nullptr);
    selectProduct(form, 10);
    op.clear();
    form.MENU_CHECK->trigger();
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSGB5"))});
    const QModelIndex current = form.tv1->currentIndex();
    EXPECT_EQ(current.data(TdmUpdata::TreeKeyRole).toInt(), 11);
    EXPECT_EQ(form.CurNodeID(), 11);

    c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 11"));
    selectProduct(form, 10);
    op.clear();
    op.answerConfirm(true);
    form.N3->trigger();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = 10")).toInt(), 10);
    EXPECT_EQ(form.Data().BomBreakDown(), QStringLiteral("Yes"));
}

TEST_F(PdtBomCommandsForm, ACheckStoppedForWantOfARoutingBringsUpTheRoutingPage)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME) VALUES (1, 0, 'cat')"));
    node(10, 1, 0, "P", "WIP");   // made, with a component, without operations
    node(12, 10, 1, "X", "PO");
    TfrmBomPdt form(*dm);
    selectProduct(form, 10);
    ASSERT_NE(form.pgCtrl->currentWidget(), form.TabTech);
    op.clear();
    form.MENU_CHECK->trigger();
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG42"))});
    EXPECT_EQ(form.pgCtrl->currentWidget(), form.TabTech);
}

// Enabling takes the edit right, stopping the edit and the add right: the entries follow them,
// and a command run without them (an entry reached all the same) asks nothing and writes nothing.
TEST_F(PdtBomCommandsForm, EnablingAndStoppingFollowTheRights)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME) VALUES (1, 0, 'cat')"));
    node(10, 1, 0, "P", "SC");
    node(12, 10, 1, "X", "PO");
    const QString state = QStringLiteral("SELECT COALESCE(i.BOM_ID, 0) || '/' || COALESCE(i.LOW_LEVEL_CODE, 0) || '/' || "
                                         "CASE WHEN n.START_USE_DATE IS NULL THEN '-' ELSE 's' END || "
                                         "CASE WHEN n.STOP_USE_DATE IS NULL THEN '-' ELSE 't' END "
                                         "FROM inv_items i, BOM_BILL_OF_MATERIALS_PDT n WHERE i.ID = 10 AND n.ID = 10");
    const QString untouched = c().scalar(state).toString();
    struct Case {
        bool edit, add;
        bool enables, stops;
    };
    const Case cases[] = {{false, false, false, false}, {false, true, false, false}, {true, false, true, false}};
    for (const Case& k : cases) {
        dm->GlobalParams().SetCanEdit(k.edit);
        dm->GlobalParams().SetCanAdd(k.add);
        TfrmBomPdt form(*dm);
        form.ApplyRights();
        EXPECT_EQ(form.N3->isEnabled(), k.enables) << k.edit << k.add;
        EXPECT_EQ(form.pdtBom_Stop->isEnabled(), k.stops) << k.edit << k.add;
        EXPECT_EQ(form.bomstopAll->isEnabled(), k.stops) << k.edit << k.add;
        if (k.enables)
            continue;
        selectProduct(form, 10);
        op.clear();
        form.N3Click();
        form.pdtBom_StopClick();
        form.bomstopAllClick();
        EXPECT_TRUE(op.texts().isEmpty()) << k.edit << k.add;
        EXPECT_EQ(c().scalar(state).toString(), untouched) << k.edit << k.add;
    }

    // The edit right enables; stopping with it but without the add right stores nothing.
    TfrmBomPdt form(*dm);
    form.ApplyRights();
    selectProduct(form, 10);
    op.answerConfirm(true);
    form.N3Click();
    ASSERT_EQ(c().scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = 10")).toInt(), 10);
    const QString enabled = c().scalar(state).toString();
    op.clear();
    form.pdtBom_StopClick();
    EXPECT_TRUE(op.texts().isEmpty());
    EXPECT_EQ(c().scalar(state).toString(), enabled);
}

} // namespace
