// The item master driven offscreen: opened by its menu code as a window of its own, the tree,
// grid and tabs with their captions, a new category and a new item with its proposed code saved
// through the navigator, the refusals, and the form without the edit right.
#include "ItemMasterFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TItemSidePages.h"
#include "basedata/items/Tfrm_ItemNewCreate.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace tarn;
using basedata::Tfrm_ItemNewCreate;

namespace {

// Each test seeds items and sets parameters, opens the form with open(), walks the tree with
// choose() and then calls the form's own handlers or its navigator. Results are read back from the
// form and, where something was saved, from the database. shown() hands over the messages so far
// and starts afresh, which is why a later check can expect just the newest one.
class ItemMasterForm : public test::ItemMasterTest {
protected:
    // The operator's record is cleared after the form is built, so messages from opening do not
    // mix with those of the test. The caller owns the form; deleting it through the base pointer
    // works because QWidget has a virtual destructor.
    std::unique_ptr<Tfrm_ItemNewCreate> open()
    {
        auto form = std::make_unique<test::OpenedForm<Tfrm_ItemNewCreate>>(*dm);
        op.clear();
        return form;
    }
    // Chooses a category down the tree (each level is read when its parent is chosen).
    static void choose(Tfrm_ItemNewCreate& form, const QList<int>& chain)
    {
        // The chain must run from the top level downwards, since a child is unknown to the tree
        // until its parent was chosen. A failed assertion leaves only this helper and prints the
        // id; the test itself goes on.
        for (int id : chain)
            ASSERT_TRUE(form.selectNode(id)) << id;
    }
    static QStringList tabs(const Tfrm_ItemNewCreate& form)
    {
        QStringList out;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            out << form.PageControl1->tabText(i);
        return out;
    }
};

TEST_F(ItemMasterForm, OpensByItsMenuCodeAsAWindowOfItsOwn)
{
    // A registry of its own shows that RegisterForms alone supplies the menu code, whatever other
    // code may have registered.
    FormRegistry registry;
    basedata::RegisterForms(registry);
    const FormEntry* entry = registry.Find(QStringLiteral("ITEMBASENEW"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("Tfrm_ItemNewCreate"));
    EXPECT_EQ(entry->hosting, FormHosting::Window);
    // The widget pointer owns the form; the cast below only borrows it and also proves that the
    // entry creates the right class.
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<Tfrm_ItemNewCreate*>(widget.get());
    ASSERT_TRUE(form);
    // Without a parent index only the top level is counted: Steel and Parts.
    EXPECT_EQ(form->treeModel()->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < form->Grid1->sourceModel()->columnCount(); ++c)
        headers << form->Grid1->sourceModel()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格型号"),
                                    QStringLiteral("图号"), QStringLiteral("计量单位")}));
    // Only the first three tabs are compared by position, because later ones can depend on
    // parameters, such as 可互换性 in the tests below.
    EXPECT_EQ(tabs(*form).mid(0, 3), (QStringList{QStringLiteral("基本信息"), QStringLiteral("库存属性"), QStringLiteral("计划属性")}));
    EXPECT_TRUE(tabs(*form).contains(QStringLiteral("检验内容")));
    EXPECT_FALSE(form->btnLotIn->isEnabled());
    // Hidden rows follow the parameters: without 103015 no English name, NAME always.
    EXPECT_FALSE(form->inspBase->editor(QStringLiteral("NAME_Eng")));
    EXPECT_TRUE(form->inspBase->editor(QStringLiteral("NAME")));
    EXPECT_FALSE(form->inspPlan->editor(QStringLiteral("WIP_MIN_OUT_NUM")));
}

TEST_F(ItemMasterForm, NewCategoryAndNewItemWithItsProposedCode)
{
    // This item gives the category its code series: the highest code AB03001 leads to the proposal
    // AB03002 further down.
    item(50, QStringLiteral("AB03001"), QStringLiteral("旧板"), Cold);
    auto form = open();
    choose(*form, {Steel, Sheet});
    EXPECT_TRUE(form->N2->isEnabled()) << "a second-level category takes children";
    // The answer is queued before the click, because the label is asked for while N2Click runs.
    op.answerText(QStringLiteral("06_Plate"));
    form->N2Click();
    EXPECT_EQ(shown().size(), 1) << "the label was asked for";
    // count() returns the first value of the query as a number, so here it fetches the new
    // category's id. Zero would mean that no row was written under Sheet.
    const int plate = count(QStringLiteral("SELECT id FROM inv_items_type_New WHERE Label = '06_Plate' AND parentID = ?"), {Sheet});
    ASSERT_GT(plate, 0);
    EXPECT_EQ(form->CurrentCategory(), plate);
    EXPECT_FALSE(form->N2->isEnabled()) << "no fourth level from the menu";

    // Renaming acts on the selected category, still the new one. The apostrophe would break a
    // statement put together from text, so the single match below shows that the label arrives
    // whole.
    form->tv1Edited(QStringLiteral("06_Plate's"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_type_New WHERE Label = ?"), {QStringLiteral("06_Plate's")}), 1);
    EXPECT_EQ(form->tv1->currentIndex().data().toString(), QStringLiteral("06_Plate's"));

    // A new item in a second-level category is refused.
    form->selectNode(Sheet);
    form->DBNavigator1->Insert();
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG27")});
    // The refusal must leave no half-made row behind: Sheet holds no items of its own, so the list
    // stays empty.
    EXPECT_EQ(form->Grid1->sourceModel()->rowCount(), 0);

    form->selectNode(Cold);
    form->DBNavigator1->Insert();
    const int row = form->CurrentRow();
    ASSERT_GE(row, 0);
    // The enter handler is called directly instead of moving the focus. It fills in the proposal,
    // and the row still needs a name before it is posted.
    form->edtItemCodeEnter();
    EXPECT_EQ(form->edtItemCode->text(), QStringLiteral("AB03002"));
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("NAME"), QStringLiteral("新钢板")));
    // On failure the refusal texts are printed, which tell why the row was not saved.
    ASSERT_TRUE(form->DBNavigator1->Post()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(itemText(count(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = 'AB03002'")), "NAME"), QStringLiteral("新钢板"));
    // The cursor leaves the new item and comes back to it, so the code box is set up again for a
    // row that is now saved.
    form->DBNavigator1->First();
    form->DBNavigator1->Last();
    EXPECT_TRUE(form->edtItemCode->isReadOnly()) << "a saved code stays";

    // A code in another letter case is refused and the row stays as typed.
    form->DBNavigator1->Insert();
    // ab03001 differs from item 50's AB03001 only in letter case, so an exact comparison would let
    // it pass. The count of 2 below is item 50 plus AB03002, without the refused row.
    form->edtItemCode->setText(QStringLiteral("ab03001"));
    form->edtItemCodeExit();
    form->inspBase->setFieldText(QStringLiteral("NAME"), QStringLiteral("重复"));
    EXPECT_FALSE(form->DBNavigator1->Post());
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG01")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items")), 2);

    // "查找" goes down the tree to the item.
    form->EditPdtCode->setText(QStringLiteral("AB03001"));
    // Another branch is selected first, so the search has to travel back to Cold by itself instead
    // of finding the item in the list already shown.
    form->selectNode(Parts);
    form->btnFindClick();
    EXPECT_EQ(form->CurrentCategory(), Cold);
    EXPECT_EQ(form->Data().rows().value(form->CurrentRow(), QStringLiteral("ID")).toInt(), 50);
}

TEST_F(ItemMasterForm, CopiesAndTheLabelCheckFromTheTreeMenu)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    auto form = open();
    choose(*form, {Steel, Sheet, Cold});
    EXPECT_FALSE(form->N5->isEnabled());
    // N5 stays disabled until btnSaveClick has run, so this step has to come before the copy.
    form->btnSaveClick();
    EXPECT_TRUE(form->N5->isEnabled());
    // The copy becomes the current row with the name A turned into A_1, and is only stored by the
    // Post that follows.
    form->CopyAsClick(QStringLiteral("WIP"));
    EXPECT_EQ(form->Data().rows().value(form->CurrentRow(), QStringLiteral("NAME")).toString(), QStringLiteral("A_1"));
    EXPECT_TRUE(form->DBNavigator1->Post());

    // The category goes straight into the table after the form was opened, in a branch nobody has
    // expanded, so the check cannot rely on the nodes already loaded. The number before the
    // underscore, EE, has two characters where the message asks for one.
    category(40, Parts, QStringLiteral("EE_Nuts"));
    form->N4Click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("类别编号的长度不正确，应该为1 位")});
    EXPECT_EQ(form->CurrentCategory(), 40) << "the faulty category is selected";
}

TEST_F(ItemMasterForm, TheSidePagesFollowTheItemShown)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    item(51, QStringLiteral("AB03002"), QStringLiteral("B"), Cold);
    // Parameters are set before open(), since the tabs are expected to be there as soon as the
    // form stands.
    dm->GlobalParams().SetSys201040(true);
    dm->GlobalParams().SetSys103001(100);
    auto form = open();
    EXPECT_TRUE(tabs(*form).contains(QStringLiteral("可互换性")));
    ASSERT_TRUE(form->tsPicture);
    choose(*form, {Steel, Sheet, Cold});
    // Choosing the category makes its first item current without a navigator step, and the side
    // pages receive that id at once.
    EXPECT_EQ(form->tsInspection->item(), 50);
    EXPECT_EQ(form->tsOperators->item(), 50);
    EXPECT_EQ(form->pnlAttachment->item(), 50);
    form->DBNavigator1->Next();
    EXPECT_EQ(form->tsInspection->item(), 51);
    form->DBNavigator1->Insert();
    EXPECT_EQ(form->tsInspection->item(), 0) << "a new item has no side records yet";
    // Cancelling drops the new row, so the colour check below works on the two saved items only.
    form->DBNavigator1->Cancel();

    // A colour the picture page stored shows in the row without a change to save.
    c().exec(QStringLiteral("UPDATE inv_items SET itemColor = 255 WHERE ID = 50"));
    emit form->tsPicture->colorChanged(50, 255);
    const int row = form->Data().RowOfItem(50);
    EXPECT_EQ(form->Data().rows().value(row, QStringLiteral("itemColor")).toInt(), 255);
    EXPECT_EQ(form->Data().rows().rowState(row), db::DataSet::RowState::Unchanged);
}

TEST_F(ItemMasterForm, TheUnitPickListFollowsTheUnitTypeOfTheRow)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    item(51, QStringLiteral("AB03002"), QStringLiteral("B"), Cold);
    item(52, QStringLiteral("AB03003"), QStringLiteral("C"), Cold);
    // Item 51 gets 重量, its neighbours 数量, so each navigator step from 50 to 52 must swap the list.
    // A list filled only once would fail at the second item.
    c().exec(QStringLiteral("UPDATE inv_items SET UNIT_OF_ISSUE_TYPE = CASE WHEN ID = 51 THEN '重量' ELSE '数量' END"));
    auto form = open();
    choose(*form, {Steel, Sheet, Cold});
    const auto units = [&] {
        // The editor is looked up on each call, so the check holds even if the form replaces it. A
        // missing combo box gives an empty list and a failed comparison, not a crash.
        auto* box = qobject_cast<QComboBox*>(form->inspBase->editor(QStringLiteral("UNIT_OF_ISSUE")));
        QStringList out;
        for (int i = 0; box && i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    EXPECT_EQ(units(), (QStringList{QStringLiteral("BOX"), QStringLiteral("PCS")}));
    form->DBNavigator1->Next();
    EXPECT_EQ(units(), QStringList{QStringLiteral("KG")});
    form->DBNavigator1->Next();
    EXPECT_EQ(units(), (QStringList{QStringLiteral("BOX"), QStringLiteral("PCS")}));
    // Item 52 is current and still counts in 数量; the list must follow the typed value before
    // anything is saved.
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("UNIT_OF_ISSUE_TYPE"), QStringLiteral("重量")));
    EXPECT_EQ(units(), QStringList{QStringLiteral("KG")}) << "a changed type changes the list";
}

TEST_F(ItemMasterForm, TheInterchangePageFollowsTheItemWhileItsTabIsOpen)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    item(51, QStringLiteral("AB03002"), QStringLiteral("B"), Cold);
    dm->GlobalParams().SetSys201040(true);
    auto form = open();
    ASSERT_TRUE(form->tsInterchange);
    choose(*form, {Steel, Sheet, Cold});
    EXPECT_EQ(form->tsInterchange->item(), 0) << "a closed tab reads no groups";
    form->PageControl1->setCurrentWidget(form->tsInterchange);
    EXPECT_EQ(form->tsInterchange->item(), 50) << "opening the tab shows the item's group";
    form->DBNavigator1->Next();
    EXPECT_EQ(form->tsInterchange->item(), 51);
    // With the tab closed, going back to item 50 leaves the page on 51. Only opening the tab again
    // brings it up to date, so its item may lag behind the grid while it is hidden.
    form->PageControl1->setCurrentIndex(0);
    form->DBNavigator1->Prior();
    EXPECT_EQ(form->tsInterchange->item(), 51);
    form->PageControl1->setCurrentWidget(form->tsInterchange);
    EXPECT_EQ(form->tsInterchange->item(), 50);
}

TEST_F(ItemMasterForm, LeavingAnExportRateWritesTheForeignCurrencyPriceLines)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    // Price list 1 is in USD, list 2 has an empty currency and stands for the home currency. Each
    // gets one line for item 50, so the currency alone decides which line is written.
    c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (id, CONSUMER_CODE, Currency) VALUES (1, 'C1', 'USD'), "
                            "(2, 'C2', '')"));
    c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (id, MAIN_ID, INV_ITEM_ID) VALUES (1, 1, 50), (2, 2, 50)"));
    dm->GlobalParams().SetSys201135(true);
    auto form = open();
    choose(*form, {Steel, Sheet, Cold});
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("Export_TaxRate"), QStringLiteral("13")));
    // The rate is read from the table each time, without posting the item first: the price lines
    // are written as soon as the field is left. A NULL rate also reads as 0.
    const auto rate = [&](int line) {
        return c().scalar(QStringLiteral("SELECT Export_TaxRate FROM CONSUMER_PRICE_DETAIL WHERE id = ?"), {line}).toDouble();
    };
    EXPECT_DOUBLE_EQ(rate(1), 13);
    EXPECT_DOUBLE_EQ(rate(2), 0) << "home-currency lines only through 更新外销税率";
}

TEST_F(ItemMasterForm, CategoriesAreDraggedOnlyWhenAllowed)
{
    {
        // The inner block destroys this form before the parameter changes, so the second form is
        // opened under the new setting.
        auto form = open();
        EXPECT_FALSE(form->tv1->dragEnabled()) << "103010 off";
    }
    dm->GlobalParams().SetSys103010(true);
    auto form = open();
    EXPECT_TRUE(form->tv1->dragEnabled());
    // Both branches are expanded, because find() needs the target Sheet as well as the dragged Hex
    // among the loaded nodes.
    choose(*form, {Steel, Sheet, Cold});
    choose(*form, {Parts, Bolts});
    // 05_Hex, a third-level category without items, moves under B_Sheet.
    form->selectNode(Hex);
    // The first argument is the node dropped on, the second the id of the category being moved.
    EXPECT_TRUE(form->dropNode(form->treeModel()->find(Sheet), Hex));
    EXPECT_EQ(count(QStringLiteral("SELECT parentID FROM inv_items_type_New WHERE id = ?"), {Hex}), Sheet);
    EXPECT_TRUE(form->treeModel()->find(Hex).isValid());
    // A top-level category stays.
    EXPECT_FALSE(form->dropNode(form->treeModel()->find(Parts), Steel));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("不能拖动物料大类！")});
}

TEST_F(ItemMasterForm, ItemsDraggedIntoAnotherCategoryLeaveTheList)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    item(51, QStringLiteral("AB03002"), QStringLiteral("B"), Cold);
    auto form = open();
    // Parts is opened first only to load Hex as a later target. Cold is chosen last, so its items
    // are the ones in the grid.
    choose(*form, {Parts, Bolts});
    choose(*form, {Steel, Sheet, Cold});
    // Item 51 becomes current, so the accepted drop removes the very row the cursor is on. The
    // cursor must then fall back from row 1 to row 0 and the inspector show A.
    form->DBNavigator1->Last();
    EXPECT_FALSE(form->dropRows(form->treeModel()->find(Bolts), {51})) << "not into a second-level category";
    ASSERT_TRUE(form->dropRows(form->treeModel()->find(Hex), {51}));
    EXPECT_EQ(itemText(51, "type_ID"), QString::number(Hex));
    EXPECT_EQ(form->Grid1->sourceModel()->rowCount(), 1);
    EXPECT_EQ(form->CurrentRow(), 0);
    EXPECT_EQ(form->inspBase->fieldText(QStringLiteral("NAME")), QStringLiteral("A"));
}

TEST_F(ItemMasterForm, WithoutTheEditRightNothingIsEditable)
{
    dm->GlobalParams().SetCanEdit(false);
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    auto form = open();
    choose(*form, {Steel, Sheet, Cold});
    EXPECT_TRUE(form->inspBase->isReadOnly());
    EXPECT_TRUE(form->inspPlan->isReadOnly());
    EXPECT_FALSE(form->DBNavigator1->isEnabled());
    EXPECT_FALSE(form->edtItemCode->isEnabled());
    EXPECT_FALSE(form->btnSave->isEnabled());
    EXPECT_FALSE(form->tv1->dragEnabled());
    // With this policy Qt sends no customContextMenuRequested signal, so a menu hung on that
    // signal does not open.
    EXPECT_EQ(form->tv1->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(ItemMasterForm, InspectorEditsKeepTheGridsRowSoEveryEditAndTheNavigatorFollowIt)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    item(51, QStringLiteral("AB03002"), QStringLiteral("B"), Cold);
    item(52, QStringLiteral("AB03003"), QStringLiteral("C"), Cold);
    auto form = open();
    choose(*form, {Steel, Sheet, Cold});

    // A new item: the proposed code, then a typed one, then the unit type; all of it is saved.
    form->DBNavigator1->Insert();
    // The row number is kept to compare after each edit: an edit that resets the grid's model
    // would lose the cursor, and the next value would land in another row or none.
    const int row = form->CurrentRow();
    ASSERT_GE(row, 0);
    form->edtItemCodeEnter();
    EXPECT_EQ(form->edtItemCode->text(), QStringLiteral("AB03004"));
    EXPECT_EQ(form->CurrentRow(), row) << "the proposal keeps the grid's row";
    // The typed code replaces the proposal AB03004. Setting the text does not leave the box, so
    // the exit handler is called to pass the code to the row.
    form->edtItemCode->setText(QStringLiteral("AB03009"));
    form->edtItemCodeExit();
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("UNIT_OF_ISSUE_TYPE"), QStringLiteral("重量")));
    auto* units = qobject_cast<QComboBox*>(form->inspBase->editor(QStringLiteral("UNIT_OF_ISSUE")));
    ASSERT_TRUE(units);
    EXPECT_EQ(units->count(), 1) << "the unit-type rule ran: the units of the type";
    EXPECT_EQ(units->itemText(0), QStringLiteral("KG"));
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("NAME"), QStringLiteral("新板")));
    EXPECT_EQ(form->CurrentRow(), row);
    ASSERT_TRUE(form->DBNavigator1->Post()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE CODE = 'AB03009' AND NAME = '新板' "
                                   "AND UNIT_OF_ISSUE_TYPE = '重量'")), 1);
    // The proposal was only a suggestion; no row may keep it after another code was typed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE CODE = 'AB03004'")), 0);

    // Two edits of a saved item keep the row; 下一条 goes on from it; cancel restores both.
    form->DBNavigator1->First();
    form->DBNavigator1->Next();
    const int second = form->CurrentRow();
    // The code is read from the row instead of being assumed, and identifies the item in the table
    // after the cursor has moved on.
    const QString code = form->Data().rows().value(second, QStringLiteral("CODE")).toString();
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("SPECIFICATION"), QStringLiteral("2mm")));
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("薄板")));
    EXPECT_EQ(form->CurrentRow(), second);
    form->DBNavigator1->Cancel();
    EXPECT_EQ(form->CurrentRow(), second);
    EXPECT_EQ(form->inspBase->fieldText(QStringLiteral("SPECIFICATION")), QString());
    EXPECT_EQ(form->inspBase->fieldText(QStringLiteral("DESCRIPTION")), QString());
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("SPECIFICATION"), QStringLiteral("3mm")));
    // Next first saves the pending edit and then moves one row. With four items in the list, the
    // row after the second exists.
    form->DBNavigator1->Next();
    EXPECT_EQ(form->CurrentRow(), second + 1) << "下一条 after an edit goes to the next row";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE CODE = ? AND SPECIFICATION = '3mm'"), {code}), 1)
        << "leaving the row saved the edit";
}

} // namespace
