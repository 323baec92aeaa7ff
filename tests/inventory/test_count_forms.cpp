// The stock count, item count and split receipt windows driven offscreen on both databases:
// registered under their menu codes, a sheet made, counted and corrected, a split task's
// components made, placed and posted.
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/InventoryForms.h"
#include "inventory/counts/TfrmInv_CheckOp.h"
#include "inventory/counts/TfrmInv_ChkItem.h"
#include "inventory/split/TfrmSplitIn.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::inventory;

namespace {

// Drives the windows by calling their button handlers directly, then checks both the form and the
// tables behind it. Answers to the questions a handler asks are given to op before the call, and
// the texts op collected are printed when a step fails. The tests share one small stock: item M1
// on location L1, 7 pieces in two lots of 3 and 4. The shell has to be set on dm before a form is
// made and taken off again before it is destroyed.
class CountForms : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // A skip in the base SetUp ends only that method, so this one has to stop by itself before
        // it uses dm.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        item(1, QStringLiteral("M1"), 2.5);
        // The location's 7 is the sum of the two lots below. Tests that type 2.5 over the lot of 3
        // therefore expect 2.5 + 4 = 6.5.
        location(QStringLiteral("L1"), 1, 7);
        lot(1, QStringLiteral("L1"), 3);
        lot(1, QStringLiteral("L1"), 4);
    }
    void TearDown() override
    {
        // dm may be null after a skipped set-up. It was given a bare pointer to the shell, so that
        // is cleared before the shell is destroyed.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InventoryTest::TearDown();
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(CountForms, TheThreeWindowsAreRegisteredUnderTheirCodes)
{
    // A registry of its own, so that a code found in it can only come from RegisterForms.
    FormRegistry registry;
    RegisterForms(registry);
    for (const char* code : {"INVCHECK", "INVCHKITEM", "INVINSPLT"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

// Checks the range window first, then makes a sheet for W1 and A with one line per lot. One count
// is typed and no save is called, so the sum read after the close shows that the close itself
// stored it.
TEST_F(CountForms, StockCountMakesASheetKeepsTheTypedCountsAndCleansUpOnClose)
{
    test::OpenedForm<TfrmInv_CheckOption> range(*dm);
    ASSERT_EQ(range.warehouseBox()->count(), 3); // none, W1, W2
    range.warehouseBox()->setCurrentIndex(1);
    // A sheet of today is young enough to stay when the window closes.
    test::SetSessionTime(*dm, QDateTime::currentDateTime());
    EXPECT_EQ(range.warehouseCode(), QStringLiteral("W1"));
    EXPECT_EQ(range.areaBox()->count(), 2); // none, A
    {
        test::OpenedForm<TfrmInv_CheckOp> form(*dm);
        form.resize(1100, 640);
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("库存盘点--"));
        EXPECT_FALSE(form.hasDocument());
        // Answers the range question in code; returning true accepts the warehouse and area filled
        // in.
        form.setRangeQuestion([](QString& wh, QString& area) {
            wh = QStringLiteral("W1");
            area = QStringLiteral("A");
            return true;
        });
        op.answerConfirm(true); // MSG01
        ASSERT_TRUE(form.btnNewClick()) << op.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(form.isEditing());
        ASSERT_EQ(form.linesModel()->rowCount(), 2);
        // The item of a booked line cannot be typed over.
        form.linesGrid()->setCurrentSourceRow(0);
        EXPECT_TRUE(form.linesModel()->isFieldReadOnly(QStringLiteral("Item_CODE")));
        ASSERT_TRUE(form.linesModel()->setFieldValue(0, QStringLiteral("Location_Check_QUANTITY"), 2.5));
        // The correction only shows its message here: the stock stays at 7 although the sheet now
        // counts 6.5.
        form.btnCorrectClick();
        EXPECT_EQ(op.lastText(), QStringLiteral("盘点结果请使用例外入库、或例外出库进行更新，直接更新已经取消！"));
        EXPECT_EQ(onHand(QStringLiteral("L1")), 7);
        EXPECT_TRUE(form.close());
    }
    // The typed count was saved by the close.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(Location_Check_QUANTITY) FROM inv_CheckDetail_new")), 6.5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckMain")), 1);
}

// The close saves the typed counts, and its clean-up then removes an open sheet older than five
// days: the questions before the close say which of the two happens to what was typed.
TEST_F(CountForms, TheCloseSaysWhetherTheCountsTypedAreSavedOrClearedWithTheirSheet)
{
    // Each row gives the age of the sheet, the message expected before the close, and what is left
    // after it. At 0 days the sheet stays with 2.5 + 4 = 6.5 counted. At 7 days it is past the
    // five-day limit, so no sheet is left and the sum over no lines is expected as 0.
    const struct {
        int daysBack;
        const char* section;
        const char* key;
        int sheetsLeft;
        double counted;
    } cases[] = {{0, "FormKit", "MSG16", 1, 6.5}, {7, "frmInv_CheckOp", "MSG16", 0, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.daysBack);
        // Each case starts without sheets. Otherwise the one kept by the first case would be
        // counted in the second.
        c().exec(QStringLiteral("DELETE FROM inv_CheckDetail_new"));
        c().exec(QStringLiteral("DELETE FROM inv_CheckMain"));
        // The session time is moved before NewSheet, so that the sheet is made under the earlier
        // day. It is made without the window, which then has to open on it already in editing.
        test::SetSessionTime(*dm, QDateTime::currentDateTime().addDays(-k.daysBack));
        ASSERT_GT(StockCount(*dm).NewSheet(QStringLiteral("W1"), QStringLiteral("A")), 0);
        test::OpenedForm<TfrmInv_CheckOp> form(*dm);
        form.resize(1100, 640);
        form.show();
        ASSERT_TRUE(form.isEditing());
        ASSERT_TRUE(form.linesModel()->setFieldValue(0, QStringLiteral("Location_Check_QUANTITY"), 2.5));
        ASSERT_TRUE(form.hasUnsavedWork());
        // Read while the typed count is still unsaved, because the message tells what the close
        // will do with it.
        EXPECT_EQ(form.keptOnClose(), msg(QString::fromLatin1(k.section), QString::fromLatin1(k.key)));
        EXPECT_TRUE(form.close());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_CheckMain")), k.sheetsLeft);
        EXPECT_EQ(number(QStringLiteral("SELECT SUM(Location_Check_QUANTITY) FROM inv_CheckDetail_new")), k.counted);
    }
}

// A second sheet is listed and current beside the first, whose typed count is saved (the other
// lot keeps its book quantity); deleting it shows the first again, in editing.
TEST_F(CountForms, ANewSheetIsListedAndADeletedOneLeavesTheList)
{
    test::OpenedForm<TfrmInv_CheckOp> form(*dm);
    form.show();
    form.setRangeQuestion([](QString& wh, QString& area) {
        wh = QStringLiteral("W1");
        area = QStringLiteral("A");
        return true;
    });
    op.answerConfirm(true);
    ASSERT_TRUE(form.btnNewClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    // Remembered now, because the next new sheet becomes the current one.
    const int first = form.currentSheet();
    ASSERT_TRUE(form.linesModel()->setFieldValue(0, QStringLiteral("Location_Check_QUANTITY"), 2.5));
    // Every new sheet asks again, so the answer is given once more. No save is called between the
    // two clicks: making the second sheet has to store the count typed in the first.
    op.answerConfirm(true);
    ASSERT_TRUE(form.btnNewClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    const int second = form.currentSheet();
    ASSERT_NE(second, first);
    // Limited to the first sheet, as the second has lines with counts of their own.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(Location_Check_QUANTITY) FROM inv_CheckDetail_new WHERE Main_ID = ?"), {first}),
              6.5);
    // The newest sheet first.
    EXPECT_EQ(form.keys(), (QVariantList{second, first}));
    EXPECT_EQ(form.position(), 0);
    EXPECT_EQ(form.positionLabel()->text(), QStringLiteral("1 / 2"));
    EXPECT_TRUE(form.isEditing());

    ASSERT_TRUE(form.btnDeleteClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    // Lets queued events run before the list and the current sheet are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.keys(), QVariantList{first});
    EXPECT_EQ(form.currentSheet(), first);
    EXPECT_TRUE(form.isEditing());
}

// Unlike the stock count, this sheet has one line per location, so the two lots on L1 show as a
// single line. Counting 5 against a book quantity of 7 and correcting it changes the stock itself
// and makes one finance document.
TEST_F(CountForms, ItemCountCorrectsTheLocationsOfTheSheetShown)
{
    dm->GlobalParams().SetSys801055(true);
    c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = 15, km_code = '1409', km_name = '在途物资' WHERE id = 350"));
    test::OpenedForm<TfrmInv_ChkItem> form(*dm);
    form.resize(1100, 640);
    form.show();
    // The item code that btnNewClick asks for.
    op.answerText(QStringLiteral("M1"));
    ASSERT_TRUE(form.btnNewClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(form.linesModel()->rowCount(), 1);
    ASSERT_TRUE(form.isEditing());
    ASSERT_TRUE(form.linesModel()->setFieldValue(0, QStringLiteral("Location_Check_QUANTITY"), 5));
    op.answerConfirm(true);
    ASSERT_TRUE(form.btnCorrectClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(onHand(QStringLiteral("L1")), 5);
    EXPECT_FALSE(form.isEditing()); // corrected: shown only
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '36'")), 1);
    // A corrected sheet refuses to be deleted. The message is looked up in the section of the
    // stock count window, not in one of this window's own.
    EXPECT_FALSE(form.btnDeleteClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_CheckOp"), QStringLiteral("MSG04")));
}

// Splits 3 pieces of P10 into their component W1A11. With 2 components per product, 3 x 2 = 6
// pieces have to arrive on E1, and the task moves from the open page to the closed one.
TEST_F(CountForms, SplitReceiptPostsTheComponentsAndClosesTheTask)
{
    item(10, QStringLiteral("P10"), 50);
    item(11, QStringLiteral("W1A11"), 1);
    // The bom_id of 100 ties P10 to the component row below, whose PARENT is 100.
    c().exec(QStringLiteral("UPDATE inv_items SET bom_id = 100 WHERE ID = 10"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, "
                            "COMPONENT_QUANTITY, PRODUCT_QTY) VALUES (101, 100, 1, 11, 'W1A11', 2, 1)"));
    c().exec(QStringLiteral("INSERT INTO inv_Split_Main (id, ITEM_ID, ITEM_CODE, QUANTITY, ActTaker, COMMENT, opState) "
                            "VALUES (1, 10, 'P10', 3, '张三', 'OUT-1', 'NEW')"));
    // E1 starts with no item and no quantity, so whatever is on hand there at the end came from
    // this receipt.
    location(QStringLiteral("E1"), 0, 0);
    test::OpenedForm<TfrmSplitIn> form(*dm);
    form.resize(1100, 640);
    form.show();
    ASSERT_EQ(form.tasksPage()->rowCount(), 1);
    // The task has to be the current row before BitBtn2Click, which makes the document for it.
    form.tasksPage()->grid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.tasksPage()->currentTask(), 1);
    form.tasksPage()->detailModel();
    ASSERT_TRUE(form.BitBtn2Click()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.currentPage(), form.docPage());
    ASSERT_EQ(form.split().Lines().rowCount(), 1);
    // The component line gets its location before the document is posted.
    EXPECT_TRUE(form.docPage()->wwDBLookupCombo9Exit(0, QStringLiteral("E1")));
    op.answerConfirm(true);
    form.docPage()->btn_OKClick();
    EXPECT_EQ(onHand(QStringLiteral("E1")), 6);
    EXPECT_EQ(text(QStringLiteral("SELECT opState FROM inv_Split_Main WHERE id = 1")), QStringLiteral("DOWN"));
    EXPECT_EQ(form.tasksPage()->rowCount(), 0);
    EXPECT_EQ(form.closedPage()->rowCount(), 1);
}

} // namespace
