// The engineering BOM form driven offscreen: opened by its menu code with its edit mode set after
// each opening, the tree, tabs and popup menu, the rows 104010 hides, the routing tab shown for
// made nodes only, new nodes through the placement answer, the item choice in the tree, the owner
// lock; and the two dialogs of the BOM editors.
#include "BomBaseFixture.h"
#include "BomOpenings.h"
#include "OtherFunction.h"
#include "basedata/BasedataForms.h"
#include "basedata/routings/TBomRoutingPage.h"
#include "basedata/boms/TBomCostPage.h"
#include "basedata/boms/TfrmBomBase.h"
#include "basedata/boms/TfrmBomSelectLoc.h"
#include "basedata/boms/Tfrm_BomTechCal_Qty.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TfrmBomBase;

namespace {

// These tests drive the form through its public widgets and click handlers and then compare its
// state, the recorded messages and the database rows. A test seeds nodes with the item and, where
// it matters, the creator, sets the rights, opens the form and selects a node before acting on it.
// Rights count as they were at the opening, so a test that changes them opens the form again to
// see the effect. Check and generation go on after the click returns, so their results are read
// only after waiting for the long run. Answers to questions are queued before the click that asks
// them.
class BomForm : public test::BomBaseTest {
protected:
    void SetUp() override
    {
        BomBaseTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys104005(true); // edit mode with the edit right
        dm->GlobalParams().SetCanAdd(true);
    }
    // Clears the messages of the opening, so that comparisons of the whole message list start from
    // nothing. The caller owns the form, and letting it go closes it.
    std::unique_ptr<TfrmBomBase> open()
    {
        auto form = openings.open<TfrmBomBase>(*dm, "BOMBASE");
        op.clear();
        return form;
    }
    static QStringList visibleTabs(const TfrmBomBase& form)
    {
        // A hidden tab still counts in a QTabWidget, so each index is asked for its visibility.
        QStringList out;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            if (form.PageControl1->isTabVisible(i))
                out << form.PageControl1->tabText(i);
        return out;
    }
    // Selects the nodes from the top down and stops at the first that cannot be selected; the last
    // ID of the path is the node left selected.
    static bool select(TfrmBomBase& form, std::initializer_list<int> path)
    {
        for (int id : path)
            if (!form.SelectNodeKey(id))
                return false;
        return true;
    }
    test::BomOpenings openings;
};

TEST_F(BomForm, OpensByItsMenuCodeOnAnEmptyTableWithOneTopNode)
{
    FormRegistry registry;
    basedata::RegisterForms(registry);
    const FormEntry* entry = registry.Find(QStringLiteral("BOMBASE"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmBomBase"));
    ASSERT_TRUE(entry->afterOpen);
    // Opens through the registry entry, as the menu does, so that its afterOpen step is covered as
    // well.
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<TfrmBomBase*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("BOM维护-（工程BOM）"));
    ASSERT_EQ(form->TreeModel().rowCount(), 1);
    EXPECT_EQ(form->TreeModel().item(0)->text(), msg("frmBomBase", "MSG01"));
    // The table was empty, so this one row was written by the opening itself.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 1);
    // The new top node has no item yet, so neither the routing nor the cost tab is shown.
    EXPECT_EQ(visibleTabs(*form), QStringList{QStringLiteral("基本信息")});
    EXPECT_EQ(form->N1->text(), QStringLiteral("新建"));
    EXPECT_EQ(form->N8->text(), QStringLiteral("在当前节点下插入新节点"));
    EXPECT_TRUE(form->NOutput->isEnabled()) << "the BOM list";
    EXPECT_TRUE(form->EXCEL1->isEnabled()) << "the import";
    EXPECT_TRUE(form->NCheck->isEnabled());
    EXPECT_TRUE(form->NGenerate->isEnabled());
    EXPECT_TRUE(form->CanEditBom());

    // The dispatcher opens it again after the rights changed: edit mode follows.
    dm->GlobalParams().SetCanEdit(false);
    // Reopens the same form object; a fresh one would not show that edit mode is worked out again.
    test::ReopenedEntry(*dm, *entry, *form);
    EXPECT_FALSE(form->CanEditBom());
    EXPECT_TRUE(form->dataipBom->isReadOnly());
    EXPECT_FALSE(form->CkBoxEditItem->isVisibleTo(form));
}

TEST_F(BomForm, Parameter104010HidesTheDetailRowsAndTheOffcuts)
{
    {
        // The inner block ends this form before the parameter changes, so the second form is the
        // first to be opened with it.
        auto form = open();
        EXPECT_TRUE(form->dataipBom->editor(QStringLiteral("ASSEMBLY_TYPE")));
        EXPECT_TRUE(form->gbRemain->isVisibleTo(form.get()));
    }
    dm->GlobalParams().SetSys104010(true);
    auto form = open();
    // A hidden row has no editor at all, so the lookup gives null for it.
    for (const char* field : {"ASSEMBLY_TYPE", "COMPONENT_YIELD_FACTOR", "CHECK_ATP", "HIGH_QUANTITY", "remaining_item_qty_1"})
        EXPECT_FALSE(form->dataipBom->editor(QString::fromLatin1(field))) << field;
    // These rows must stay, which shows that the parameter removes chosen rows and not the whole
    // inspector.
    for (const char* field : {"NAME", "COMPONENT_QUANTITY", "PRODUCT_QTY"})
        EXPECT_TRUE(form->dataipBom->editor(QString::fromLatin1(field))) << field;
    EXPECT_FALSE(form->gbRemain->isVisibleTo(form.get()));
}

TEST_F(BomForm, TheRoutingTabIsShownForMadeNodesOnly)
{
    node(1, 0, 0, P1, 7);
    // C1 is a bought part, while P1 above it is made; the tabs follow the item of the selected
    // node.
    node(2, 1, 1, C1, 7);
    auto form = open();
    ASSERT_TRUE(select(*form, {1}));
    EXPECT_EQ(visibleTabs(*form), (QStringList{QStringLiteral("基本信息"), QStringLiteral("工艺定义")}));
    EXPECT_EQ(form->lblItemType->text(), QStringLiteral("WIP , 单位:PCS"));
    EXPECT_EQ(form->dataipBom->fieldText(QStringLiteral("INV_ITEM_CODE")), QStringLiteral("P1"));
    ASSERT_TRUE(select(*form, {2}));
    EXPECT_EQ(visibleTabs(*form), QStringList{QStringLiteral("基本信息")});
}

TEST_F(BomForm, NewNodesGoWhereThePlacementSays)
{
    node(1, 0, 0, P1, 7);
    node(2, 1, 1, S1, 7);
    auto form = open();
    ASSERT_TRUE(select(*form, {1, 2}));
    // Two nodes, placed beside the selected one and not below it. Both therefore become children
    // of the top node, which then has node 2 and the two new ones.
    form->askPlacement = [] { return TfrmBomBase::Placement{false, QStringLiteral("2")}; };
    form->N1Click();
    EXPECT_EQ(form->TreeModel().item(0)->rowCount(), 3);
    // An empty optional is the cancelled dialog, distinct from a placement with a count.
    form->askPlacement = [] { return std::optional<TfrmBomBase::Placement>{}; }; // cancelled
    form->N1Click();
    // Two seeded nodes plus the two of the first click; the cancelled click added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 4);
}

TEST_F(BomForm, TheItemChoiceShowsInTheTreeOrIsRefused)
{
    node(1, 0, 0, P1, 7);
    node(2, 1, 1, 0, 7);
    auto form = open();
    ASSERT_TRUE(select(*form, {1, 2}));
    form->CkBoxEditItem->setChecked(true);
    // setChecked does not send a click, so the handler is called by hand.
    form->CkBoxEditItemClick();
    EXPECT_TRUE(form->wwDBLookupCombo1->isEnabled());
    // P1 is the item of the node above, so taking it here would make the product a part of itself.
    // The choice is refused and the node keeps its text.
    form->wwDBLookupCombo1CloseUp(P1);
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG07")});
    QStandardItem* n = form->TreeModel().item(0)->child(0);
    EXPECT_EQ(n->text(), QStringLiteral("N2"));
    // An accepted choice has to reach both the tree text and the inspector, without selecting the
    // node again.
    form->wwDBLookupCombo1CloseUp(S1);
    EXPECT_EQ(n->text(), QStringLiteral("部件一"));
    EXPECT_EQ(form->dataipBom->fieldText(QStringLiteral("INV_ITEM_CODE")), QStringLiteral("S1"));
}

TEST_F(BomForm, TheOwnerLockFollowsTheNodesCreator)
{
    // The lock only works without the add right; the last part of this test gives the right back
    // and the same node can be checked.
    dm->GlobalParams().SetCanAdd(false);
    dm->GlobalParams().SetSys103015(true);   // the English list shown
    node(1, 0, 0, P1, 7);
    node(2, 1, 1, S1, 8);
    node(3, 1, 1, S2);
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES ('T01', '车', 'MINUTE/PCS')"));
    // Both operations start with QUANTITY 0 and no costs before, so anything the check writes on
    // them can be seen.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, UNIT_NAME, UNIT_PRICE, QUANTITY) "
                            "VALUES (21, 2, 10, 'T01', 'MINUTE/PCS', 3, 0), (22, 2, 20, 'T01', 'MINUTE/PCS', 3, 0)"));
    auto form = open();
    // Node 1 is the operator's own, node 2 has another creator, and node 3 has none. A node
    // without a creator is open to everyone with the edit right.
    const std::pair<int, bool> cases[] = {{1, false}, {2, true}, {3, false}};
    for (const auto& [id, locked] : cases) {
        ASSERT_TRUE(form->SelectNodeKey(id));
        EXPECT_EQ(form->dataipBom->isReadOnly(), locked) << id;
        EXPECT_EQ(form->N8->isEnabled(), !locked) << id;
        EXPECT_EQ(form->RoutingPage->isEditable(), !locked) << id;
        for (QAction* entry : {form->NCheck, form->NOutput, form->NOutputEng})
            EXPECT_EQ(entry->isEnabled(), !locked) << id << " " << entry->text().toStdString();
    }

    // The check of another engineer's node writes nothing on its operations, though its question
    // is answered so that the check would write (the part is reused: Yes).
    ASSERT_TRUE(form->SelectNodeKey(2));
    // S1 has no components here, so a check that went ahead would ask whether the part is reused.
    // The queued Yes makes sure that only the lock can stop the write.
    op.clear();
    op.answerConfirm(true);
    form->BOM2Click();
    ASSERT_TRUE(form->longRun().wait());
    // The refusal is the single text, so the question about the reused part was never reached.
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG_NoRight")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE UNIT_PRICE_Tatal_Before IS NOT NULL "
                                   "OR QUANTITY <> 0")),
              0);

    // With the add right (opened again) the same answer makes the check write them.
    dm->GlobalParams().SetCanAdd(true);
    // The form keeps the rights it was opened with, so the new right counts only after this.
    openings.reopen(*dm, "BOMBASE", *form);
    ASSERT_TRUE(form->SelectNodeKey(2));
    op.clear();
    op.answerConfirm(true);
    form->BOM2Click();
    ASSERT_TRUE(form->longRun().wait());
    // Both operations of node 2 now have their costs before, and their QUANTITY of 0 has become 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE UNIT_PRICE_Tatal_Before IS NOT NULL "
                                   "AND QUANTITY = 1")),
              2);
}

// An engineer with the edit right and without the add right opens the BOM, then a function where
// he may add, and returns: another engineer's node stays locked and its check writes nothing,
// while his own node is his to edit and check.
TEST_F(BomForm, TheOwnerLockKeepsTheRightsTheFormOpenedWith)
{
    dm->GlobalParams().SetCanAdd(false);
    // Node 2 belongs to another engineer, nodes 1 and 3 to the operator. Nodes 2 and 3 have one
    // like operation each, 21 and 31, so the two checks can be told apart by the row they write.
    node(1, 0, 0, P1, 7);
    node(2, 1, 1, S1, 8);
    node(3, 1, 1, S2, 7);
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES ('T01', '车', 'MINUTE/PCS')"));
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, UNIT_NAME, UNIT_PRICE, QUANTITY) "
                            "VALUES (21, 2, 10, 'T01', 'MINUTE/PCS', 3, 0), (31, 3, 10, 'T01', 'MINUTE/PCS', 3, 0)"));
    FormRegistry registry;
    basedata::RegisterForms(registry);
    const FormEntry* entry = registry.Find(QStringLiteral("BOMBASE"));
    ASSERT_TRUE(entry);
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<TfrmBomBase*>(widget.get());
    ASSERT_TRUE(form);
    // Changes the shared rights while the BOM form stays open. A form that read them at the click
    // would now unlock node 2.
    test::OpenAnotherFunction(*dm, true, true, true);

    ASSERT_TRUE(select(*form, {1, 2}));
    EXPECT_TRUE(form->dataipBom->isReadOnly());
    EXPECT_FALSE(form->NCheck->isEnabled());
    op.clear();
    op.answerConfirm(true);
    form->BOM2Click();
    // The refusal comes before any run is started, so there is nothing to wait for.
    EXPECT_FALSE(form->isRunning());
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG_NoRight")});
    // COALESCE lets the row pass whether its quantity is 0 or null; the costs are looked at by the
    // next line.
    EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(QUANTITY, 0) FROM inv_items_Technics WHERE ID = 21")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE ID = 21 AND UNIT_PRICE_Tatal_Before IS NULL")), 1);

    // The same form now has to allow what it refused on node 2, so the lock depends on the node
    // and not on the form as a whole.
    ASSERT_TRUE(form->SelectNodeKey(3));
    EXPECT_FALSE(form->dataipBom->isReadOnly());
    EXPECT_TRUE(form->NCheck->isEnabled());
    op.clear();
    op.answerConfirm(true);
    form->BOM2Click();
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM inv_items_Technics WHERE ID = 31")), 1);
    // Checking his own node must not reach the operation of the locked one.
    EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(QUANTITY, 0) FROM inv_items_Technics WHERE ID = 21")), 0);
}

TEST(BomTimeDialog, MinutesAndHoursBecomeWholeSeconds)
{
    using D = basedata::Tfrm_BomTechCal_Qty;
    struct Case {
        bool minutes;
        const char* text;
        std::optional<int> result;
    };
    // Minutes are multiplied by 60 and hours by 3600: 2.5 minutes give 150 and 0.01 hours give 36.
    // The 1.15 minutes must give 69, not 68 from a cut fraction. Anything below one second, even
    // 0, becomes 1, and text that is no number gives no result.
    const Case cases[] = {{true, "2.5", 150}, {true, "1.5", 90}, {false, "0.01", 36}, {true, "1.15", 69},
                          {true, "0.001", 1}, {true, "0", 1}, {true, "abc", std::nullopt}, {false, "", std::nullopt}};
    for (const Case& k : cases)
        EXPECT_EQ(D::Seconds(k.minutes, QString::fromLatin1(k.text)), k.result) << k.text;
}

TEST_F(BomForm, TheDialogsKeepLettersOutAndStartBesideTheNode)
{
    test::OpenedForm<basedata::Tfrm_BomTechCal_Qty> time(*dm);
    time.edtMinite->setText(QStringLiteral("x"));
    time.BitBtn1Click();
    EXPECT_EQ(shown(), QStringList{msg("frmInv_chkBlankOut", "MSG05")});
    // A dialog's result is 0 until it is accepted. As the seconds are never below 1, a time that
    // was taken cannot be confused with this.
    EXPECT_EQ(time.result(), 0); // still open
    time.RadioButton2->setChecked(true);
    time.edtHour->setText(QStringLiteral("0.5"));
    time.BitBtn1Click();
    // The result code carries the time itself: 0.5 hours are 1800 seconds.
    EXPECT_EQ(time.result(), 1800);

    test::OpenedForm<basedata::TfrmBomSelectLoc> loc(*dm);
    EXPECT_EQ(loc.windowTitle(), QStringLiteral("BOM Info"));
    EXPECT_TRUE(loc.locBeforerbn->isChecked());
    EXPECT_FALSE(loc.Below());
    EXPECT_EQ(loc.locSubrbn->text(), msg("frmBomSelectLoc", "MSG02"));
    // The dialog is never shown, so the field is asked whether it would be visible within it.
    EXPECT_FALSE(loc.edtNum->isVisibleTo(&loc));
    loc.ShowCount(true);
    loc.edtNum->setText(QStringLiteral("15"));
    EXPECT_EQ(loc.CountText(), QStringLiteral("15"));
}

TEST_F(BomForm, CheckAndGenerationFromThePopup)
{
    node(1, 0, 0, P1);
    node(2, 1, 1, S1);
    node(3, 2, 2, C1);
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES ('T01', '车', 'MINUTE/PCS')"));
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, UNIT_NAME, UNIT_PRICE, MAKE_PRICE) "
                            "VALUES (11, 1, 10, 'T01', 'MINUTE/PCS', 2, 1), (21, 2, 10, 'T01', 'MINUTE/PCS', 3, 1), "
                            "(22, 2, 20, 'T01', 'MINUTE/PCS', 3, 1)"));
    auto form = open();

    // The check of a made part: no message, the costs before written on its operations.
    ASSERT_TRUE(select(*form, {1, 2}));
    form->NCheck->trigger();
    // The trigger returns while the check is still under way. Until it ends the operator must not
    // move to another node, so the tree is disabled.
    EXPECT_FALSE(form->tv1->isEnabled()) << "the tree waits for the check";
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_TRUE(form->tv1->isEnabled());
    // S1 has a component here, so it is not taken for a reused part and no question comes.
    EXPECT_TRUE(op.texts().isEmpty());
    // Operation 22 comes after 21, whose labour is 3.
    EXPECT_EQ(count(QStringLiteral("SELECT UNIT_PRICE_Tatal_Before FROM inv_items_Technics WHERE ID = 22")), 3);

    // Generating from the part is refused; from the product it asks twice and writes it.
    form->NGenerate->trigger();
    EXPECT_EQ(op.texts(), QStringList{msg("frmBomBase", "MSG13")});
    op.clear();
    ASSERT_TRUE(select(*form, {1}));
    // One answer for each of the two confirmations; the check in between finds nothing to ask
    // about.
    op.answerConfirm(true);
    op.answerConfirm(true);
    form->NGenerate->trigger();
    EXPECT_FALSE(form->tv1->isEnabled()) << "the tree waits for the run";
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_TRUE(form->tv1->isEnabled());
    EXPECT_EQ(op.texts(), (QStringList{msg("frmBomBase", "MSG16"), msg("frmBomBase", "MSG17"), msg("frmBomBase", "MSG18"),
                                       QStringLiteral("已经复制到产品BOM中,重新打开产品BOM模块就可以看到")}));
    // One product row for each of the three nodes.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT")), 3);
    // 101 is the item of the product, which is marked with the ID of its new top row.
    EXPECT_GT(count(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = 101")), 0);

    // Without the add right there is no generation.
    dm->GlobalParams().SetCanAdd(false);
    openings.reopen(*dm, "BOMBASE", *form);
    EXPECT_FALSE(form->NGenerate->isEnabled());
    EXPECT_TRUE(form->NCheck->isEnabled());
}

TEST_F(BomForm, AMemoLongerThanItsColumnStaysWithTheMessageAndNothingIsWritten)
{
    node(1, 0, 0, P1, 7);
    auto form = open();
    ASSERT_TRUE(select(*form, {1}));
    const QString before = c().scalar(QStringLiteral("SELECT ASSEMBLY_COMMENT FROM BOM_BILL_OF_MATERIALS WHERE ID = 1")).toString();
    // The limit counts characters, not bytes: this one takes three bytes in UTF-8, and yet 255 of
    // them are saved further down.
    const QString typed = QString(QStringLiteral("说")).repeated(300);
    form->MemoComment->setPlainText(typed);
    QFocusEvent out(QEvent::FocusOut);
    // Delivers the loss of focus at once, without needing a window that really has the focus.
    QApplication::sendEvent(form->MemoComment, &out);
    const QStringList said = shown();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.at(0).startsWith(QStringLiteral("BOM说明："))) << said.at(0).toStdString();
    EXPECT_TRUE(said.at(0).contains(QStringLiteral("255")));
    EXPECT_EQ(form->MemoComment->toPlainText(), typed) << "the typed text stays";
    // Reading the column before and after shows that no shortened text was written either.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ASSEMBLY_COMMENT FROM BOM_BILL_OF_MATERIALS WHERE ID = 1")).toString(), before);

    // Closing says it again and keeps the form open with the text; a text that fits is saved on close.
    op.clear();
    // close() gives false when the form refuses to close, so the operator does not lose the text.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(form->MemoComment->toPlainText(), typed);
    // Exactly the limit, the longest text that may pass.
    form->MemoComment->setPlainText(typed.left(255));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ASSEMBLY_COMMENT FROM BOM_BILL_OF_MATERIALS WHERE ID = 1")).toString(),
              typed.left(255));
}

TEST_F(BomForm, TheGridsOfItsPagesKeepTheOperatorsLayoutAcrossOpenings)
{
    // The routing page's operations and the cost page's operations, as the operator left them.
    const auto grids = [](TfrmBomBase& form) {
        return QList<ui::GridView*>{form.RoutingPage->Gridadd, form.CostPage->gridWipTech};
    };
    // Reads the logical column at each place from left to right, so a moved column shows up as a
    // changed sequence.
    const auto order = [](ui::GridView* grid) {
        QList<int> out;
        for (int v = 0; v < grid->horizontalHeader()->count(); ++v)
            out << grid->horizontalHeader()->logicalIndex(v);
        return out;
    };
    QList<int> widths;
    QList<QList<int>> orders;
    {
        auto form = open();
        form->show();
        for (ui::GridView* grid : grids(*form)) {
            grid->setColumnWidth(1, grid->columnWidth(1) + 61);
            // Takes the third column to the front: 0, 1, 2, 3 becomes 2, 0, 1, 3. Widths go by
            // logical column, so column 1 below is still the one that was widened.
            grid->horizontalHeader()->moveSection(2, 0);
            // Reads the width back instead of computing it, so the header may adjust what was
            // asked for.
            widths << grid->columnWidth(1);
            orders << order(grid);
        }
    } // closing the form saves the layouts
    auto again = open();
    // Shown like the first form, so both are compared in the same state.
    again->show();
    const QList<ui::GridView*> reopened = grids(*again);
    for (int g = 0; g < reopened.size(); ++g) {
        EXPECT_EQ(reopened[g]->columnWidth(1), widths[g]) << reopened[g]->objectName().toStdString();
        EXPECT_EQ(order(reopened[g]), orders[g]) << reopened[g]->objectName().toStdString();
        // The plain order 0, 1, 2 and so on. Had the move done nothing, the comparison above would
        // pass without proving that a layout was kept.
        QList<int> unmoved;
        for (int c = 0; c < orders[g].size(); ++c)
            unmoved << c;
        EXPECT_NE(orders[g], unmoved) << "the order was changed";
    }
}

} // namespace
