// The breakdown-standard entries of the product BOM form driven offscreen: a check that stops
// at a component selects that component in the tree; enabling a product marks it active.
#include "BaseCodesFixture.h"
#include "BomOpenings.h"
#include "OtherFunction.h"
#include "basedata/BasedataForms.h"
#include "basedata/boms/TfrmBomPdt.h"
#include "shared/FormRegistry.h"
#include <QAction>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TBomPdtData;
using basedata::TfrmBomPdt;

namespace {

class PdtBomCommandsForm : public test::BaseCodesTest {
protected:
    std::unique_ptr<TfrmBomPdt> open() { return openings.open<TfrmBomPdt>(*dm, "BOMPDM"); }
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
    test::BomOpenings openings;
};

TEST_F(PdtBomCommandsForm, TheEntriesRunOnTheSelectedNodeAndSelectWhereTheWalkStopped)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME) VALUES (1, 0, 'cat')"));
    node(10, 1, 0, "P", "SC");
    node(11, 10, 1, "W", "WIP");   // a made leaf without active node: the check stops here
    node(12, 10, 1, "X", "PO");
    const auto opened = open();
    TfrmBomPdt& form = *opened;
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
    const auto opened = open();
    TfrmBomPdt& form = *opened;
    selectProduct(form, 10);
    ASSERT_NE(form.pgCtrl->currentWidget(), form.TabTech);
    op.clear();
    form.MENU_CHECK->trigger();
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG42"))});
    EXPECT_EQ(form.pgCtrl->currentWidget(), form.TabTech);
}

// Enabling takes the edit right, stopping the edit and the add right: the entries follow them,
// and a command run without them (an entry reached all the same) says so, asks nothing and
// writes nothing.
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
        const auto opened = open();
        TfrmBomPdt& form = *opened;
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
        EXPECT_EQ(op.texts(), QStringList(3, msg("FormKit", "MSG_NoRight"))) << k.edit << k.add;
        EXPECT_EQ(c().scalar(state).toString(), untouched) << k.edit << k.add;
    }

    // The edit right enables; stopping with it but without the add right stores nothing.
    const auto opened = open();
    TfrmBomPdt& form = *opened;
    selectProduct(form, 10);
    op.answerConfirm(true);
    form.N3Click();
    ASSERT_EQ(c().scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = 10")).toInt(), 10);
    const QString enabled = c().scalar(state).toString();
    op.clear();
    form.pdtBom_StopClick();
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG_NoRight")});
    EXPECT_EQ(c().scalar(state).toString(), enabled);
}

// Without the edit right the check, "刷新所有节点_关联分解信息", "计算加工件的标准工时" and "删除产品BOM"
// say so and write nothing, reached from their entries or not.
TEST_F(PdtBomCommandsForm, TheCommandsThatWriteRefuseWithoutTheEditRight)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME) VALUES (1, 0, 'cat')"));
    node(10, 1, 0, "P", "SC");
    node(12, 10, 1, "X", "PO");
    c().exec(QStringLiteral("UPDATE inv_items SET LOW_LEVEL_CODE = 99 WHERE ID = 12"));   // a runaway code
    const QString rows = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT) || '/' || "
        "(SELECT SUM(COALESCE(LOW_LEVEL_CODE, 0)) FROM inv_items) || '/' || "
        "(SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE MakeTimeLeast IS NOT NULL)");
    const QString before = c().scalar(rows).toString();
    dm->GlobalParams().SetCanEdit(false);
    dm->GlobalParams().SetCanAdd(true);
    const auto opened = open();
    TfrmBomPdt& form = *opened;
    for (QAction* entry : {form.MENU_CHECK, form.MenuItem_UpdateAll, form.N7, form.BOM_del})
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
    selectProduct(form, 10);
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"正确性检查", [&] { form.MENU_CHECKClick(); }},
        {"刷新所有节点_关联分解信息", [&] { form.MenuItem_UpdateAllClick(); }},
        {"计算加工件的标准工时", [&] { form.N7Click(); }},
        {"删除产品BOM", [&] { form.BOM_delClick(); }},
    };
    for (const auto& [name, run] : commands) {
        op.clear();
        op.answerConfirm(true);   // a question, were one asked, answered Yes
        run();
        EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG_NoRight")}) << name;
        EXPECT_EQ(c().scalar(rows).toString(), before) << name;
    }
}

// The operator opens the product BOM, then another function with other rights, and returns:
// the form acts by the rights it opened with, refusing what they refuse and doing what they
// allow.
TEST_F(PdtBomCommandsForm, TheCommandsKeepTheRightsTheFormOpenedWith)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME) VALUES (1, 0, 'cat')"));
    node(10, 1, 0, "P", "SC");
    node(12, 10, 1, "X", "PO");
    const FormEntry* entry = openings.entry("BOMPDM");
    ASSERT_TRUE(entry && entry->afterOpen);

    // Opened with the edit right; the other function has none: enabling still works.
    dm->GlobalParams().SetCanEdit(true);
    dm->GlobalParams().SetCanAdd(false);
    {
        std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
        auto& form = *qobject_cast<TfrmBomPdt*>(widget.get());
        test::OpenAnotherFunction(*dm, false, false, false);
        selectProduct(form, 10);
        EXPECT_TRUE(form.N3->isEnabled());
        op.clear();
        op.answerConfirm(true);
        form.N3Click();
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = 10")).toInt(), 10);
        // Its own rights refuse the stop; the other function's do not matter.
        op.clear();
        form.pdtBom_StopClick();
        EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG_NoRight")});
    }

    // Opened without the edit right; the other function has every right: refused with a word.
    dm->GlobalParams().SetCanEdit(false);
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto& form = *qobject_cast<TfrmBomPdt*>(widget.get());
    test::OpenAnotherFunction(*dm, true, true, true);
    selectProduct(form, 10);
    EXPECT_FALSE(form.pdtBom_Stop->isEnabled());
    op.clear();
    op.answerConfirm(true);
    form.pdtBom_StopClick();
    form.BOM_delClick();
    EXPECT_EQ(op.texts(), QStringList(2, msg("FormKit", "MSG_NoRight")));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE STOP_USE_DATE IS NOT NULL")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT")).toInt(), 2);
}

} // namespace
