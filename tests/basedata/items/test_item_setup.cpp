// The item maintenance form (ITEMSETUP) driven offscreen on both databases: items found by
// code, the unit lock of items in use, the drawing-number, lead-time, account and source-type
// rules, the save checks and a failed write, the characteristics' check numbers, the
// substitute items, what closing writes, the allocation shown only, and the form without the
// edit right.
#include "ItemSideFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TItemSideData.h"
#include "basedata/items/TItemSidePages.h"
#include "basedata/items/TfrmItemTech_2.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

using namespace tarn;
using basedata::TfrmItemTech_2;

namespace {

// Works on three items that differ in use: B-01 is used, N-01 is not and W-01 has no mark. The
// form saves a changed row when another is chosen or when it closes, so many tests use choose() or
// close() as their save step and then read the table with stored().
class ItemSetup : public test::ItemSideTest {
protected:
    void SetUp() override
    {
        ItemSideTest::SetUp();
        // A skip in the base set-up ends only that function, so it has to be checked again before
        // the statements below use the database.
        if (IsSkipped())
            return;
        // The bolt is in use, the nut not yet; the washer's use is unknown.
        const QString use = QStringLiteral("UPDATE inv_items SET Has_Change_Other = ?, MAP_NO = ?, UNIT_OF_ISSUE_TYPE = ?, "
                                           "UNIT_OF_ISSUE = 'PCS' WHERE ID = ?");
        // The values are bound in the order used mark, drawing number, unit type, item. B-01 holds
        // D-1, W-01 holds D-3 and N-01 holds NULL, which the drawing-number cases rely on.
        c().exec(use, {QStringLiteral("Y"), QStringLiteral("D-1"), QStringLiteral("数量"), Bolt});
        c().exec(use, {QStringLiteral("N"), QVariant(), QStringLiteral("数量"), Nut});
        c().exec(use, {QVariant(), QStringLiteral("D-3"), QVariant(), Washer});
        c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (1, '数量'), (8, '重量'), (9, '体积')"));
        // 数量 offers two units and 重量 only KG, so a change of the type can be told by the units on
        // offer.
        c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES "
                                "(1, '数量', 'PCS', 1), (1, '数量', 'BOX', 10), (8, '重量', 'KG', 1), (9, '体积', 'M3', 1)"));
        c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (11, '1001', '现金'), (12, '5001', '生产成本')"));
    }
    // The default search 01 matches all three codes, and the search is run before the messages are
    // cleared, so tests begin with a filled list and an empty message record.
    std::unique_ptr<TfrmItemTech_2> open(const QString& search = QStringLiteral("01"))
    {
        auto form = std::make_unique<test::OpenedForm<TfrmItemTech_2>>(*dm);
        form->edtInput->setText(search);
        form->BitBtn2Click();
        op.clear();
        return form;
    }
    // Chooses the item of a code in the list.
    static void choose(TfrmItemTech_2& form, const char* code)
    {
        // The row is found by its code, so tests do not depend on the order of the list. Choosing
        // it also leaves the row before it, which saves that row or refuses the move; callers
        // check afterwards which item is current.
        for (int row = 0; row < form.Data().Items().rowCount(); ++row)
            if (form.Data().Items().value(row, QStringLiteral("CODE")).toString() == QLatin1String(code)) {
                form.ChooseRow(row);
                QCoreApplication::processEvents(); // a refused move puts the cursor back
                return;
            }
        FAIL() << code;
    }
    // A column name cannot be bound and is put into the text of the statement; the callers pass
    // fixed names. The id is bound as usual.
    QString stored(qint64 id, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_items WHERE ID = ?").arg(QLatin1String(column)), {id}).toString();
    }
};

TEST_F(ItemSetup, OpensByItsMenuCodeAndFindsItemsByCode)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    basedata::RegisterForms(registry);
    const FormEntry* entry = registry.Find(QStringLiteral("ITEMSETUP"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmItemTech_2"));
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<TfrmItemTech_2*>(widget.get());
    ASSERT_TRUE(form);
    QStringList tabs;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        tabs << form->PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("基本信息"), QStringLiteral("库存属性"), QStringLiteral("计划属性"),
                                 QStringLiteral("ITEM检验特征"), QStringLiteral("可替代项目")}));
    EXPECT_EQ(form->ItemModel->rowCount(), 0) << "the list starts empty";
    // With no rows there is no current row, and -1 stands for that.
    EXPECT_EQ(form->CurrentRow(), -1);
    EXPECT_FALSE(form->ReplaceNavigator->isEnabled()) << "an empty list has no current item";

    struct Case {
        const char* text;
        QStringList codes;
    };
    // The cases share one form and run in this order. The blank comes first, while the list is
    // still empty, so an unchanged list means no codes. As a wildcard, the text 1% would match all
    // three codes, since each contains a 1; the empty result shows that it is taken literally.
    const Case cases[] = {
        {"  ", {}},                                  // blank: refused, the list as it was
        {"n-0", {QStringLiteral("N-01")}},           // contained, regardless of letter case
        {"01", {QStringLiteral("B-01"), QStringLiteral("N-01"), QStringLiteral("W-01")}},
        {"1%", {}},                                  // a wildcard is a character like any other
        {"'", {}},                                   // bound, not part of the statement
    };
    for (const Case& k : cases) {
        op.clear();
        form->edtInput->setText(QString::fromLatin1(k.text));
        form->BitBtn2Click();
        QStringList codes;
        for (int row = 0; row < form->Data().Items().rowCount(); ++row)
            codes << form->Data().Items().value(row, QStringLiteral("CODE")).toString();
        EXPECT_EQ(codes, k.codes) << k.text;
        // Two blanks trim to nothing and give MSG04. A search that merely finds nothing stays
        // silent.
        EXPECT_EQ(shown(), QString::fromLatin1(k.text).trimmed().isEmpty() ? QStringList{msg("frmItemTech_2", "MSG04")}
                                                                             : QStringList())
            << k.text;
    }
}

TEST_F(ItemSetup, UnitsCanBeChangedOnlyBeforeTheItemIsUsed)
{
    TARN_REQUIRE_DB();
    auto form = open();
    const struct {
        const char* code;
        bool editable;
    } cases[] = {{"B-01", false}, {"N-01", true}, {"W-01", false}};
    // An unknown mark counts as used: W-01 with NULL is locked just like B-01 with Y, and only an
    // explicit N frees the units.
    for (const auto& k : cases) {
        choose(*form, k.code);
        for (const char* field : {"UNIT_OF_ISSUE_TYPE", "UNIT_OF_ISSUE"})
            EXPECT_EQ(form->inspBase->editor(QLatin1String(field))->isEnabled(), k.editable) << k.code << field;
    }
    // Another unit type offers its own units.
    choose(*form, "N-01");
    // The type goes first, because the units on offer depend on it and KG belongs to 重量.
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("UNIT_OF_ISSUE_TYPE"), QStringLiteral("重量")));
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("KG")));
    // Moving to another item is what saves N-01; the checks below then read the stored row, which
    // also carries the user number 7.
    choose(*form, "B-01");
    EXPECT_EQ(stored(Nut, "UNIT_OF_ISSUE"), QStringLiteral("KG"));
    EXPECT_EQ(stored(Nut, "LAST_UPDATED_BY"), QStringLiteral("7"));
}

TEST_F(ItemSetup, DrawingNumberRule)
{
    TARN_REQUIRE_DB();
    // One case is one edit of MAP_NO in a newly opened form, with the parameter, the operator's
    // answer and the outcome expected.
    struct Case {
        const char* what;
        const char* code;
        const char* typed;
        bool unique;       // parameter 103036
        int answer;        // -1: no question expected, else the answer to MSG13
        const char* kept;  // MAP_NO afterwards
        bool taken;        // MSG05 shown
    };
    // The question comes before the check for duplicates. For D-3 with 103036 the operator agrees
    // to MSG13, then MSG05 reports that W-01 has the number and the row returns to D-1. The last
    // case shows that empty counts as a number too: N-01 has none, so B-01 may not be cleared.
    const Case cases[] = {
        {"empty to a value asks nothing", "N-01", "D-9", true, -1, "D-9", false},
        {"a change refused by the operator", "B-01", "D-2", false, 0, "D-1", false},
        {"a change agreed", "B-01", "D-2", false, 1, "D-2", false},
        {"another item's number with 103036", "B-01", "D-3", true, 1, "D-1", true},
        {"another item's number without 103036", "B-01", "D-3", false, 1, "D-3", false},
        {"cleared while another item has none, 103036", "B-01", "", true, 1, "D-1", true},
    };
    for (const Case& k : cases) {
        dm->GlobalParams().SetSys103036(k.unique);
        auto form = open();
        choose(*form, k.code);
        // The answer must be waiting before the edit, because the question appears inside
        // setFieldText. At -1 none is queued, and the message list below proves that none was
        // asked.
        if (k.answer >= 0)
            op.answerConfirm(k.answer == 1);
        form->inspBase->setFieldText(QStringLiteral("MAP_NO"), QString::fromLatin1(k.typed));
        const int row = form->CurrentRow();
        EXPECT_EQ(form->Data().Items().value(row, QStringLiteral("MAP_NO")).toString(), QString::fromLatin1(k.kept)) << k.what;
        QStringList expected;
        if (k.answer >= 0)
            expected << msg("frmItemTech_2", "MSG13");
        if (k.taken)
            expected << msg("frmItemTech_2", "MSG05");
        EXPECT_EQ(shown(), expected) << k.what;
        // The edits are thrown away so that no case is saved. Otherwise the agreed D-2 of the
        // third case could reach the table, and the fourth would no longer start from D-1.
        form->Data().CancelSubstitutes();
        form->Data().Items().cancelUpdates();
    }
}

TEST_F(ItemSetup, LeadTimeAccountAndSourceType)
{
    TARN_REQUIRE_DB();
    const struct {
        int cum;
        int expected;
    } cases[] = {{10, 12}, {15, 15}};
    // The cumulative time is raised to the sum of the two others but not lowered to it. With 7 + 5
    // = 12, a stored 10 becomes 12 and a stored 15 stays.
    for (const auto& k : cases) {
        // The start values are written before the form opens, since it works on the rows as it
        // read them.
        c().exec(QStringLiteral("UPDATE inv_items SET CUM_TOTAL_LEAD_TIME = ?, FULL_LEAD_TIME = 0, SAFETY_TIME = 0 WHERE ID = ?"),
                 {k.cum, Nut});
        auto form = open();
        choose(*form, "N-01");
        form->inspPlan->setFieldText(QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("7"));
        form->inspPlan->setFieldText(QStringLiteral("SAFETY_TIME"), QStringLiteral("5"));
        EXPECT_EQ(form->inspPlan->fieldText(QStringLiteral("CUM_TOTAL_LEAD_TIME")), QString::number(k.expected)) << k.cum;
        // The account's name follows its code; a code that is no account leaves none.
        ASSERT_TRUE(form->inspFinance->setFieldText(QStringLiteral("FI_KMCODE"), QStringLiteral("5001")));
        EXPECT_EQ(form->inspFinance->fieldText(QStringLiteral("FI_KMNAME")), QStringLiteral("生产成本"));
        // Closing saves the pending row, so the derived lead time and account name can be checked
        // in the table as well.
        form->close();
        EXPECT_EQ(stored(Nut, "CUM_TOTAL_LEAD_TIME").toInt(), k.expected);
        EXPECT_EQ(stored(Nut, "FI_KMNAME"), QStringLiteral("生产成本"));
    }
    auto form = open();
    choose(*form, "N-01");
    // N-01 still has account 5001 and its name from the loop above, so this edit must remove a
    // name that was there and not merely leave an empty one.
    form->inspFinance->setFieldText(QStringLiteral("FI_KMCODE"), QStringLiteral("9999"));
    EXPECT_EQ(form->inspFinance->fieldText(QStringLiteral("FI_KMNAME")), QString());
    ASSERT_TRUE(form->inspInv->setFieldText(QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("WIP")));
    // The log entry is there right after the edit, before the row itself is saved.
    EXPECT_TRUE(logs().contains(QStringLiteral("修改记录_修改物料 N-01 的来源类别为：WIP")));
}

TEST_F(ItemSetup, SaveChecksAndAFailedWrite)
{
    TARN_REQUIRE_DB();
    auto form = open();
    const struct {
        const char* field;
        QString refusal;
    } cases[] = {
        {"DESCRIPTION", msg("frmItemTech_2", "MSG07")},
        {"SPECIFICATION", msg("frmItemTech_2", "MSG08")},
        {"COMMENTS", msg("frmItemTech_2", "MSG11")},
        {"ENGINEERING_ECN_CODE", msg("dmUpdata", "err024")},
    };
    // Each pass puts an apostrophe into one field only, so the message received belongs to that
    // field. Choosing N-01 triggers the save check; the refusal keeps B-01 current with the typed
    // text.
    for (const auto& k : cases) {
        choose(*form, "B-01");
        ASSERT_TRUE(form->inspBase->setFieldText(QLatin1String(k.field), QStringLiteral("it's")));
        choose(*form, "N-01");
        EXPECT_EQ(shown(), QStringList{k.refusal}) << k.field;
        EXPECT_EQ(form->Data().ItemId(form->CurrentRow()), Bolt) << "the refused row stays: " << k.field;
        EXPECT_EQ(form->inspBase->fieldText(QLatin1String(k.field)), QStringLiteral("it's"));
        // The field is emptied again, or the next pass would meet this refusal instead of its own.
        form->inspBase->setFieldText(QLatin1String(k.field), QString());
    }
    // A row another client deleted meanwhile: the failure is told and the row keeps the values.
    choose(*form, "N-01");
    // The row disappears behind the form's back, so the later update finds nothing to change. That
    // must count as a failed write and not as a silent success.
    c().exec(QStringLiteral("DELETE FROM inv_items WHERE ID = ?"), {Nut});
    form->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("六角"));
    choose(*form, "W-01");
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err010")});
    EXPECT_EQ(form->Data().ItemId(form->CurrentRow()), Nut);
    EXPECT_EQ(form->inspBase->fieldText(QStringLiteral("DESCRIPTION")), QStringLiteral("六角"));
}

// 已分配 is the postings' running figure: typed once it would stay wrong for good (a firmed
// order holds 5, type 0, issue the 5: -5). It is shown only, and a save of the item leaves it
// as its rows hold it, even when another client moved it after the form read the row.
TEST_F(ItemSetup, TheAllocationIsShownAndNeverWritten)
{
    TARN_REQUIRE_DB();
    // The work order line needs 5 and has 0 issued, which leaves the 5 that the item's figure is
    // set to below. Figure and rows agree at the start, so the move later has a correct base.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State) VALUES (41, '5')"));
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, dept_id, NEED_QTY, QTY_ALLOTED) "
                            "VALUES (411, 41, ?, 'B-01', 1, 5, 0)"),
             {Bolt});
    c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 5 WHERE ID = ?"), {Bolt});
    auto form = open();
    choose(*form, "B-01");
    auto* figure = qobject_cast<QLineEdit*>(form->inspBase->editor(QStringLiteral("MRP_ALLOCATED_NUM")));
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->isReadOnly());
    // The editor's refusal is told by the return value, and the 5 on display stays.
    EXPECT_FALSE(form->inspBase->setFieldText(QStringLiteral("MRP_ALLOCATED_NUM"), QStringLiteral("0")));
    EXPECT_EQ(form->inspBase->fieldText(QStringLiteral("MRP_ALLOCATED_NUM")), QStringLiteral("5"));

    // Another client issues the 5 meanwhile; this form still shows the row as read.
    {
        db::Transaction tx(c());
        // The move is created before the line changes and settled after it, so it covers the
        // change in between. What is still open goes from 5 - 0 to 5 - 5, and the item's figure
        // follows from 5 to 0. Both happen in one transaction, so rows and figure change together.
        AllocationMove move = AllocationMove::WorkOrders(*dm, {41});
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 5 WHERE id = 411"));
        move.SettleOrThrow();
        tx.commit();
    }
    // Whatever the row holds for the figure (set by any way but the editor), the save writes
    // what was typed and not the figure.
    form->Data().Items().setValue(form->CurrentRow(), QStringLiteral("MRP_ALLOCATED_NUM"), 3.0);
    ASSERT_TRUE(form->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("M8 螺栓")));
    choose(*form, "N-01");
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(stored(Bolt, "DESCRIPTION"), QStringLiteral("M8 螺栓"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {Bolt}).toDouble(), 0.0);
}

TEST_F(ItemSetup, CharacteristicsAreNumberedPerItem)
{
    TARN_REQUIRE_DB();
    auto form = open();
    choose(*form, "B-01");
    basedata::TItemInspectionPage& page = *form->tsCheck;
    EXPECT_EQ(page.Model->headerData(page.Model->columnOf(QStringLiteral("ck_Num")), Qt::Horizontal).toString(),
              QStringLiteral("检测号"));
    // The numbers are read from the page's data and not from the grid, in row order.
    auto ckNums = [&] {
        QList<int> out;
        for (int row = 0; row < page.Data().Inspection().rowCount(); ++row)
            out << page.Data().Inspection().value(row, QStringLiteral("ck_Num")).toInt();
        return out;
    };
    page.Navigator->Insert();
    EXPECT_EQ(ckNums(), QList<int>{1}) << "the first characteristic";
    // The field inspector shows the current characteristic and writes into it.
    EXPECT_EQ(form->inspCheck->fieldText(QStringLiteral("ck_Num")), QStringLiteral("1"));
    ASSERT_TRUE(form->inspCheck->setFieldText(QStringLiteral("STD_VALUE"), QStringLiteral("20.5")));
    ASSERT_TRUE(form->inspCheck->setFieldText(QStringLiteral("cur_Stage"), QStringLiteral("T")));
    EXPECT_EQ(page.Model->displayText(0, page.Model->columnOf(QStringLiteral("STD_VALUE"))), QStringLiteral("20.5"));
    // Two more rows take the numbers 2 and 3, and Post stores the last one. Going to N-01 and back
    // then reloads the rows, so the list below comes from the table.
    page.Navigator->Insert();
    page.Navigator->Insert();
    ASSERT_TRUE(page.Navigator->Post());
    choose(*form, "N-01");
    choose(*form, "B-01");
    EXPECT_EQ(ckNums(), (QList<int>{1, 2, 3}));
    // Row 2 holds number 3. After its deletion the highest number left is 2, yet the new row gets
    // 4: a number once given is not used again, so counting on from the remaining rows would be
    // wrong.
    page.Grid->setCurrentSourceRow(2);
    page.Navigator->Delete();
    page.Navigator->Insert();
    EXPECT_EQ(ckNums(), (QList<int>{1, 2, 4})) << "the running number only goes up";
    form->close(); // writes the new row
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_inv WHERE Inv_item_id = ? AND ck_Num = 4"), {Bolt}), 1);
    // The values typed in the field inspector for the first characteristic must be stored in that
    // row, not in the ones added after it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_inv WHERE Inv_item_id = ? AND ck_Num = 1 "
                                   "AND STD_VALUE = 20.5 AND cur_Stage = 'T'"),
                    {Bolt}),
              1);
}

TEST_F(ItemSetup, SubstituteItems)
{
    TARN_REQUIRE_DB();
    auto form = open();
    basedata::TItemTechData& data = form->Data();
    choose(*form, "B-01");
    ASSERT_TRUE(form->ReplaceNavigator->isEnabled());

    // The item itself leaves no row.
    form->ReplaceNavigator->Insert();
    // The new row exists before a substitute is chosen; picking the item itself then removes the
    // row again.
    ASSERT_EQ(form->ReplaceModel->rowCount(), 1);
    form->SubstituteChosen(0, Bolt);
    EXPECT_EQ(form->ReplaceModel->rowCount(), 0);

    // Another item is written at once, with its name.
    form->ReplaceNavigator->Insert();
    form->SubstituteChosen(0, Nut);
    // There is no Post between the choice and this query. The code and name come from the chosen
    // item, so only its id had to be given.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_replace WHERE ITEM_ID = ? AND Replace_Item_ID = ? "
                                   "AND Replace_Item_Code = 'N-01' AND Replace_Item_Name = '螺母' AND CREATED_BY = 7"),
                    {Bolt, Nut}),
              1);

    // A row without a substitute is refused; the same substitute twice is told and stays in edit.
    int row = data.InsertSubstitute();
    EXPECT_FALSE(data.PostSubstitute(row));
    EXPECT_EQ(shown(), QStringList{msg("frmItemTech_2", "MSG12")});
    // Nut is already stored as a substitute of B-01, so the write fails. The row stays in the
    // Inserted state, and the test deletes it so that row 0 is the only one left.
    EXPECT_FALSE(data.ChooseSubstitute(row, Nut));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err010")});
    EXPECT_EQ(data.Substitutes().rowState(row), db::DataSet::RowState::Inserted);
    data.Substitutes().deleteRow(row);

    // Choosing the item itself on a saved row gives it back its substitute.
    form->SubstituteChosen(0, Bolt);
    EXPECT_EQ(data.Substitutes().value(0, QStringLiteral("Replace_Item_ID")).toLongLong(), Nut);

    // A deletion is written at once.
    form->GridReplace->setCurrentSourceRow(0);
    form->ReplaceNavigator->Delete();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_replace")), 0);

    // The substitutes follow the item; without one nothing can be added.
    form->ReplaceNavigator->Insert();
    form->SubstituteChosen(0, Washer);
    choose(*form, "N-01");
    EXPECT_EQ(form->ReplaceModel->rowCount(), 0);
    choose(*form, "B-01");
    EXPECT_EQ(form->ReplaceModel->rowCount(), 1);
    // Item 0 stands for no item. InsertSubstitute then adds nothing and returns -1, so callers
    // have to check the row number before using it.
    data.LoadSubstitutes(0);
    EXPECT_EQ(data.InsertSubstitute(), -1);
}

TEST_F(ItemSetup, ClosingWritesWhatIsPendingOrAsks)
{
    TARN_REQUIRE_DB();
    {
        auto form = open();
        choose(*form, "B-01");
        form->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("M8 螺栓"));
        form->ReplaceNavigator->Insert();
        // The values are set in the data itself, not through SubstituteChosen, which would write
        // them at once. That leaves the row pending next to the changed description, and close()
        // has both to save.
        form->Data().Substitutes().setValue(0, QStringLiteral("Replace_Item_ID"), Nut);
        form->Data().Substitutes().setValue(0, QStringLiteral("Replace_Item_Code"), QStringLiteral("N-01"));
        EXPECT_TRUE(form->close());
        EXPECT_EQ(shown(), QStringList());
        EXPECT_EQ(stored(Bolt, "DESCRIPTION"), QStringLiteral("M8 螺栓"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_replace WHERE ITEM_ID = ?"), {Bolt}), 1);
    }
    auto form = open();
    form->show();
    choose(*form, "B-01");
    // A double quote in the description is refused like the apostrophe in the save checks, so
    // closing cannot save the row and has to ask.
    form->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("M8 \"螺栓\""));
    op.answerConfirm(false);
    EXPECT_FALSE(form->close()) << "kept open to mend the row";
    // The refusal comes first and the question second. Answering no keeps the form open with the
    // row as typed.
    EXPECT_EQ(shown(), (QStringList{msg("frmItemTech_2", "MSG07"), msg("frmItemTech_2", "MSG14")}));
    op.answerConfirm(true);
    EXPECT_TRUE(form->close());
    // Answering yes closes the form and drops the edit, so the table still holds the text saved in
    // the first block.
    EXPECT_EQ(stored(Bolt, "DESCRIPTION"), QStringLiteral("M8 螺栓"));
}

TEST_F(ItemSetup, ReadOnlyWithoutTheEditRight)
{
    TARN_REQUIRE_DB();
    // The right is taken away before the form opens, since the form is checked as it stands after
    // opening.
    dm->GlobalParams().SetCanEdit(false);
    auto form = open();
    EXPECT_FALSE(form->Grid1->isEnabled());
    for (ui::RowInspector* inspector : {form->inspBase, form->inspInv, form->inspPlan, form->inspFinance, form->inspCheck})
        EXPECT_TRUE(inspector->isReadOnly());
    EXPECT_FALSE(form->ReplaceNavigator->isEnabled());
    EXPECT_FALSE(form->tsCheck->Navigator->isEnabled());
    // The refusal also holds for calls that go past the mouse and keyboard, so no code path
    // through the inspector can change the row.
    EXPECT_FALSE(form->inspBase->setFieldText(QStringLiteral("DESCRIPTION"), QStringLiteral("x")));
}

} // namespace
