// The order-template window driven offscreen on both databases: the copy of a template with its
// lines, the numbering of new lines, the item picker, 删除 with its question, 复制 without a
// template, the rights, and the tidying on close that touches only what this window wrote.
#include "BaseCodesFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "sales/SalesForms.h"
#include "sales/templates/TfrmSoSellMode.h"
#include "DemoTemplates.h"
#include "OpenedForm.h"
#include "shared/FormRegistry.h"
#include <QToolButton>

using namespace tarn;
using sales::TfrmSoSellMode;
using A = ui::DocumentAction;

namespace {

// Saleable items 1 and 2 (2 without a drawing number), item 3 no longer saleable; template A001
// with lines 10, 20, 30 whose drawing numbers and specifications are older than the items'.
class SellMode : public test::BaseCodesTest {
protected:
    // The rows have to be in place before open() builds a window, because the tests expect A001 to
    // be shown as soon as the window opens.
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // inserts below would still run on a fixture that was not set up.
        if (IsSkipped())
            return;
        // Each item covers one case of the lookup: item 1 has both a drawing number and a
        // specification, item 2 has an empty drawing number, and item 3 has both but is flagged
        // 'N'.
        c().exec(QStringLiteral(
            "INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, SPECIFICATION, MAP_NO, SELL_ITEM_FLAG) VALUES "
            "(1, 'P-100', '减速机', 'PCS', 'JSQ-500', 'JSQ500-00', 'Y'), (2, 'P-200', '齿轮箱', 'PCS', 'CLX-80', '', 'Y'), "
            "(3, 'P-300', '旧型号', 'SET', 'OLD', 'OLD-00', 'N')"));
        c().exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (ID, stdCode, std_NAME, std_DESCRIPTION, CREATION_DATE) "
                                "VALUES (1, 'A001', '减速机套装', '常用', '2024-04-01 09:00:00')"));
        // The text 'stale' occurs in no item, so finding it in a copy would show that a value was
        // taken from the old line and not from the item.
        c().exec(QStringLiteral(
            "INSERT INTO OM_SO_STD_Detail (ID, MainID, Serial_Num, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
            "SPECIFICATION, MAP_NO, QUANTITY_NEED, COMMENT) VALUES "
            "(1, 1, 10, 1, 'P-100', '减速机', 'PCS', 'stale', 'stale', 2, '加急'), "
            "(2, 1, 20, 2, 'P-200', '齿轮箱', 'PCS', 'stale', 'stale', 3, NULL), "
            "(3, 1, 30, 3, 'P-300', '旧型号', 'SET', 'stale', 'stale', 1, NULL)"));
    }
    // Hands the OpenedForm out through a pointer to its base, which works because a widget's
    // destructor is virtual. A test that does not call close() destroys the window when its body
    // ends, before the fixture's TearDown.
    std::unique_ptr<TfrmSoSellMode> open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmSoSellMode>>(*dm);
        form->resize(900, 640);
        form->show();
        return form;
    }
    // Reads what the inspector shows at this moment, edits not yet saved included. Use
    // templateId(), rows() or count() to check what reached the database.
    QString field(const TfrmSoSellMode& form, const char* name) const
    {
        return form.inspector()->fieldText(QLatin1String(name));
    }
    // A result that is no number becomes 0 through toInt(), hence the checks that a new key is
    // above 0 before it is used.
    int templateId(const QString& code)
    {
        return c().scalar(QStringLiteral("SELECT ID FROM OM_SO_STD_Main WHERE stdCode = ?"), {code}).toInt();
    }
    // One text per line with the columns joined by '/', ordered by Serial_Num. Null and empty text
    // look the same: "20/2/P-200/齿轮箱/PCS//3//CLX-80" has no comment before the quantity 3 and no
    // drawing number after it.
    QStringList linesOf(int id)
    {
        // (PostgreSQL's driver reads a null number as 0: the key as text.)
        return rows(QStringLiteral("SELECT Serial_Num, CAST(INV_ITEM_ID AS VARCHAR(12)), INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, COMMENT, "
                                   "QUANTITY_NEED, MAP_NO, SPECIFICATION FROM OM_SO_STD_Detail WHERE MainID = %1 "
                                   "ORDER BY Serial_Num")
                        .arg(id));
    }
    // Closes the form as the window's close button does; true when it closed.
    static bool close(std::unique_ptr<TfrmSoSellMode>& form)
    {
        // QWidget::close() returns false when the window refuses to close. The form is destroyed
        // only after a successful close, so a caller can still inspect one that stayed open.
        const bool closed = form->close();
        if (closed)
            form.reset();
        return closed;
    }
};

// Runs the copy through the window's own action first, then calls CopyTemplate() directly for the
// code that is too long. In the expected lines, 10 gets both item values, 20 only the
// specification, and 30 neither, because its item is not saleable. 'stale' must not appear in any
// of them.
TEST_F(SellMode, ACopyIsTmpCodeWithTheLinesAndTheItemsCurrentDrawingsAndTheNextLineIs40)
{
    TARN_REQUIRE_DB();
    auto form = open();
    ASSERT_EQ(field(*form, "stdCode"), QStringLiteral("A001"));
    ASSERT_TRUE(form->runAction(form->copyAction()));
    EXPECT_EQ(field(*form, "stdCode"), QStringLiteral("tmp_A001"));
    EXPECT_EQ(field(*form, "std_NAME"), QStringLiteral("复制 减速机套装"));
    EXPECT_EQ(field(*form, "std_DESCRIPTION"), QStringLiteral("复制 常用"));
    EXPECT_EQ(form->keys().size(), 2);
    EXPECT_EQ(form->documentsGrid()->currentSourceRow(), 1) << "listed after A001 by code";
    const int copy = templateId(QStringLiteral("tmp_A001"));
    // The source has ID 1, so a greater key proves that the copy is a row of its own.
    ASSERT_GT(copy, 1);
    // Drawing number and 规格 from the item when it is saleable and they are not empty.
    EXPECT_EQ(linesOf(copy), (QStringList{QStringLiteral("10/1/P-100/减速机/PCS/加急/2/JSQ500-00/JSQ-500"),
                                          QStringLiteral("20/2/P-200/齿轮箱/PCS//3//CLX-80"),
                                          QStringLiteral("30/3/P-300/旧型号/SET//1//")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Main WHERE ID = ? AND CREATION_DATE IS NOT NULL "
                                   "AND CREATED_BY = 7"),
                    {copy}),
              1);
    EXPECT_EQ(linesOf(1).size(), 3) << "the source as it was";

    // The next line of the copy follows its highest number.
    ASSERT_TRUE(form->editDocument());
    // Row index 3 is the fourth line. The copied lines end at 30, so the new one gets 30 + 10 =
    // 40.
    ASSERT_TRUE(form->addLine());
    EXPECT_EQ(form->Data().lines().value(3, QStringLiteral("Serial_Num")).toInt(), 40);

    // A long code is held to its column: the copy's code keeps the prefix.
    c().exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (ID, stdCode, std_NAME) VALUES (50, 'ABCDEFGHIJKLMNOPQRST', '长')"));
    // The source code has 20 letters. With the four characters of "tmp_" in front only 16 of them
    // fit, so the copy ends at P and QRST is cut off.
    const QVariant longCopy = form->Data().CopyTemplate(50);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT stdCode FROM OM_SO_STD_Main WHERE ID = ?"), {longCopy}).toString(),
              QStringLiteral("tmp_ABCDEFGHIJKLMNOP"));
}

// Three kinds of leftovers meet here: a template without lines that this window saved (N001), one
// it did not write (B001), and a line without an item (number 40 in A001). Closing must remove the
// first and the last, keep B001, and still write the unsaved name.
TEST_F(SellMode, ClosingWritesWhatIsPendingAndTidiesOnlyTheTemplatesThisWindowWrote)
{
    TARN_REQUIRE_DB();
    // Another operator's template without lines yet: not this window's to delete.
    c().exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (ID, stdCode, std_NAME) VALUES (2, 'B001', '在录入')"));
    // Opened after B001 was inserted, so the window could have read that template and its survival
    // is not just a matter of never having seen it.
    auto form = open();

    // A new template saved without lines.
    ASSERT_TRUE(form->newDocument());
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("stdCode"), QStringLiteral("N001")));
    ASSERT_TRUE(form->saveDocument());
    const int made = templateId(QStringLiteral("N001"));
    ASSERT_GT(made, 0);
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT CREATION_DATE FROM OM_SO_STD_Main WHERE ID = ?"), {made}).isNull())
        << "the server's time, written by the insert";

    // A001 gets a line without an item, saved, and a new name left unsaved.
    ASSERT_TRUE(form->showDocument(1));
    // showDocument() took the template's ID and not its place in the list: A001 has ID 1, while
    // index 1 would be B001.
    ASSERT_TRUE(form->editDocument());
    ASSERT_TRUE(form->addLine());
    EXPECT_EQ(form->Data().lines().value(3, QStringLiteral("Serial_Num")).toInt(), 40);
    ASSERT_TRUE(form->saveDocument());
    // The line without an item is accepted by the save and counted here, so its absence at the end
    // is the work of closing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Detail WHERE MainID = 1")), 4);
    // Editing starts again after the save and is deliberately left open, so that close() has a
    // pending change to write.
    ASSERT_TRUE(form->editDocument());
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("std_NAME"), QStringLiteral("减速机套装二")));

    ASSERT_TRUE(close(form));
    EXPECT_TRUE(op.texts().isEmpty()) << "closing asks nothing";
    // N001 is gone, and A001 carries the name that was never saved explicitly.
    EXPECT_EQ(rows(QStringLiteral("SELECT stdCode, std_NAME FROM OM_SO_STD_Main ORDER BY stdCode")),
              (QStringList{QStringLiteral("A001/减速机套装二"), QStringLiteral("B001/在录入")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Serial_Num FROM OM_SO_STD_Detail WHERE MainID = 1 ORDER BY Serial_Num")),
              (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));
}

TEST_F(SellMode, DeleteAsksItsQuestionAndRemovesTheLinesAtOnce)
{
    TARN_REQUIRE_DB();
    auto form = open();
    // The answer is set beforehand because the question is asked inside runAction(). After a no,
    // the action returns false and the lines stay.
    op.answerConfirm(false);
    EXPECT_FALSE(form->runAction(A::Delete));
    EXPECT_EQ(op.texts(), QStringList{msg("frmSoSellMode", "MSG01")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Detail")), 3);

    // Clearing drops the first question from the record, and the next answer is set only after
    // that.
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(form->runAction(A::Delete));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Detail")), 0) << "before the window closes";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Main")), 0);
    EXPECT_FALSE(form->hasDocument());

    // 复制 without a template says so and makes nothing.
    op.clear();
    EXPECT_TRUE(form->isEnabled(form->copyAction()));
    // The button is clicked like an operator would do it, since the action stays enabled with no
    // template shown and has to explain itself.
    form->button(form->copyAction())->click();
    EXPECT_EQ(op.texts(), QStringList{msg("frmInv_chkBlankOut", "MSG04")});
    // Guards the comparison above: if the message were missing and came back empty, two empty
    // texts could match and prove nothing.
    EXPECT_FALSE(msg("frmInv_chkBlankOut", "MSG04").isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Main")), 0);
}

TEST_F(SellMode, ALineTakesTheSaleableItemPickedNumberedByTens)
{
    TARN_REQUIRE_DB();
    auto form = open();
    const int itemColumn = form->linesModel()->columnOf(QStringLiteral("INV_ITEM_CODE"));
    EXPECT_EQ(form->linesGrid()->itemDelegateForColumn(itemColumn), form->DBLCItemCodeList);
    ASSERT_TRUE(form->newDocument());
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("stdCode"), QStringLiteral("A000")));
    ASSERT_TRUE(form->addLine());
    ASSERT_TRUE(form->addLine());
    // A reference to the window's own data set, so the checks below see what
    // DBLCItemCodeListExit() changes without fetching it again.
    const db::DataSet& lines = form->Data().lines();
    EXPECT_EQ(lines.value(0, QStringLiteral("Serial_Num")).toInt(), 10);
    EXPECT_EQ(lines.value(1, QStringLiteral("Serial_Num")).toInt(), 20);

    // The arguments are the row of the line and the ID of the picked item. Row 0 accepts item 1;
    // row 1 refuses item 3, whose flag is 'N', and its code stays null.
    ASSERT_TRUE(form->DBLCItemCodeListExit(0, 1));
    EXPECT_FALSE(form->DBLCItemCodeListExit(1, 3)) << "no longer a saleable item";
    EXPECT_TRUE(lines.value(1, QStringLiteral("INV_ITEM_CODE")).isNull());
    EXPECT_EQ(form->linesModel()->index(0, form->linesModel()->columnOf(QStringLiteral("INV_ITEM_NAME"))).data().toString(),
              QStringLiteral("减速机"));
    ASSERT_TRUE(form->saveDocument());
    const int made = templateId(QStringLiteral("A000"));
    // The refused line is still saved, with its number and a quantity of 0 but no item. The
    // accepted one has the item's drawing number and specification.
    EXPECT_EQ(linesOf(made), (QStringList{QStringLiteral("10/1/P-100/减速机/PCS//0/JSQ500-00/JSQ-500"),
                                          QStringLiteral("20//////0//")}))
        << linesOf(made).join(QLatin1Char('|')).toStdString();
    // A saved new template is walked after the others until the list is read again, by code.
    EXPECT_EQ(form->keys(), (QVariantList{1, made}));
    ASSERT_TRUE(form->showFirst());
    // showFirst() reads the list again, and A000 now sorts before A001 although it was made later.
    EXPECT_EQ(form->keys(), (QVariantList{made, 1}));
}

TEST_F(SellMode, OpensByItsMenuCodeAndWithoutTheEditRightOnlyShows)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    sales::RegisterForms(registry);
    const FormEntry* entry = registry.Find(QStringLiteral("SOSELLMODE"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmSoSellMode"));

    // The right is taken away before open(), so the window starts without it.
    dm->GlobalParams().SetCanEdit(false);
    auto form = open();
    EXPECT_EQ(field(*form, "stdCode"), QStringLiteral("A001"));
    EXPECT_EQ(form->linesModel()->rowCount(), 3);
    for (A action : {A::New, A::Edit, A::Delete, form->copyAction()})
        EXPECT_FALSE(form->isEnabled(action)) << int(action);
    // Calling the action directly must be refused as well, not just greyed out on the button; the
    // count that follows confirms nothing was copied.
    EXPECT_FALSE(form->runAction(form->copyAction()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Main")), 1);
    EXPECT_TRUE(close(form));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Detail")), 3);
}

TEST_F(SellMode, TheDemoTemplatesAreTwoSetsOfSaleableItemsAddedOnce)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("DELETE FROM OM_SO_STD_Detail"));
    c().exec(QStringLiteral("DELETE FROM OM_SO_STD_Main"));
    // With these three there are five saleable items. P-300 is still flagged 'N' and must not turn
    // up in a demo template.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, SELL_ITEM_FLAG) VALUES "
                            "(4, 'P-400', '减速机B', 'PCS', 'Y'), (5, 'P-500', '齿轮箱B', 'PCS', 'Y'), "
                            "(6, 'P-600', '齿轮箱C', 'PCS', 'Y')"));
    AddDemoTemplates(c());
    // The second call must add nothing: the exact list below would show doubled lines.
    AddDemoTemplates(c());
    EXPECT_EQ(rows(QStringLiteral("SELECT m.stdCode, d.Serial_Num, d.INV_ITEM_CODE FROM OM_SO_STD_Main m "
                                  "JOIN OM_SO_STD_Detail d ON d.MainID = m.ID ORDER BY m.stdCode, d.Serial_Num")),
              (QStringList{QStringLiteral("STD-CLX/10/P-400"), QStringLiteral("STD-CLX/20/P-500"),
                           QStringLiteral("STD-CLX/30/P-600"), QStringLiteral("STD-JSQ/10/P-100"),
                           QStringLiteral("STD-JSQ/20/P-200")}));
    // The keys are recorded as taken: a new template gets the next one.
    EXPECT_GT(dm->GetNextID(QStringLiteral("OM_SO_STD_Detail"), QStringLiteral("ID")), 5);
}

} // namespace
