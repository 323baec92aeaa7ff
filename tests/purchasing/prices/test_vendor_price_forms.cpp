// The vendor price list form and its import dialog, driven offscreen on both databases.
#include "OpenedForm.h"
#include "VendorFixture.h"
#include "imports/ImportBook.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LongRun.h"
#include "purchasing/vendors/prices/TfrmVenItemLoadIn.h"
#include "purchasing/vendors/prices/TfrmVenItemPriceDoc.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Drives the vendor price form and its import dialog as a user would, and checks both what is
// shown and what is stored. The set-up gives two items and two vendors, with one priced item for
// vendor 5. A test sets rights and settings, calls open(), picks a vendor with ShowVendor and then
// types into cells or calls the button handlers. Answers to questions are handed to op before the
// click that asks them, and lastText() gives the last message. The import dialog works in a
// background run, so its tests wait for that run before they look at results.
class VendorPriceForms : public test::VendorTest {
protected:
    void SetUp() override
    {
        VendorTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        // New price rows carry this code in CREATED_BY.
        dm->GlobalParams().SetUserCode(QStringLiteral("BUYER"));
        item(1, QStringLiteral("A-1"));
        item(2, QStringLiteral("A-2"), 2.5, QStringLiteral("BOX"));
        vendor(5, QStringLiteral("V05"), 13, 2);
        vendor(6, QStringLiteral("V06"), 13, 2);
        // Red within ten days of the session date (2024-05-20).
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = ? WHERE id = 5"), {QDateTime(QDate(2024, 5, 29), QTime(0, 0))});
        // The 30th is exactly ten days after the session date and already outside the limit, while
        // the 29th, nine days after, is inside.
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = ? WHERE id = 6"), {QDateTime(QDate(2024, 5, 30), QTime(0, 0))});
        price(1, 5, 1, QStringLiteral("A-1"), 0);
        // The untaxed vendor price is what lets vendor 5 pass the check on closing, although the
        // row was made with a price of 0.
        c().exec(QStringLiteral("UPDATE VENDOR_items SET Ven_Item_PRICE_Notax = 8 WHERE ID = 1"));
    }
    // The form goes before the data module its destructor still writes to.
    void TearDown() override
    {
        // In a skipped test no form was opened and the reset does nothing.
        form.reset();
        VendorTest::TearDown();
    }
    void open()
    {
        // On a second call the new form is built before the old one is destroyed, so for a moment
        // both exist.
        form = std::make_unique<test::OpenedForm<TfrmVenItemPriceDoc>>(*dm);
        form->show();
    }
    bool typeInDetail(const char* field, const QVariant& value, int line = 0)
    {
        // The value goes in through the model the grid shows, as from a cell editor, so the form's
        // own handlers run. The column number comes from detailRows(), so both models must have
        // the same columns; line counts the rows as shown.
        QAbstractItemModel* shown = form->detailGrid()->model();
        return shown->setData(shown->index(line, form->detailRows()->columnOf(QString::fromLatin1(field))), value, Qt::EditRole);
    }
    std::unique_ptr<TfrmVenItemPriceDoc> form;
};

TEST_F(VendorPriceForms, VendorsEndingWithinTenDaysAreRed)
{
    open();
    ASSERT_EQ(form->rowCount(), 2);
    EXPECT_EQ(form->valueOfRow(form->rowOfKey(5), QStringLiteral("EndsSoon")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(form->valueOfRow(form->rowOfKey(6), QStringLiteral("EndsSoon")).toString(), QStringLiteral("N"));
}

TEST_F(VendorPriceForms, APriceTypedWorksOutTheOthers)
{
    open();
    ASSERT_TRUE(form->ShowVendor(5));
    ASSERT_TRUE(typeInDetail("Ven_Item_PRICE", 11.3));
    // Nothing was saved explicitly: the typed price and those worked out from it are stored as
    // soon as the cell is set.
    EXPECT_EQ(cells(QStringLiteral("SELECT PRICE1, PRICE1_tax, Ven_Item_PRICE_Notax FROM VENDOR_items WHERE ID = 1")),
              QStringList{QStringLiteral("10/11.3/10")});
    EXPECT_DOUBLE_EQ(form->detailRows()->value(0, QStringLiteral("PRICE1")).toDouble(), 10);

    // Unticked, the taxed price stands alone.
    form->chkPriceTax->setChecked(false);
    EXPECT_EQ(form->chkPriceTax->text(), msg("frmVenItemPriceDoc", "MSG08"));
    ASSERT_TRUE(typeInDetail("Ven_Item_PRICE", 22.6));
    // 22.6 is stored as typed, while PRICE1 keeps the 10 worked out before.
    EXPECT_EQ(cells(QStringLiteral("SELECT Ven_Item_PRICE, PRICE1 FROM VENDOR_items WHERE ID = 1")), QStringList{QStringLiteral("22.6/10")});

    // An item added copies its unit; its vendor lot of 6 boxes is 3 pieces.
    const int added = form->AddItem(QStringLiteral("A-2"));
    ASSERT_GT(added, 0);
    // AddItem returns the key of the new row, which is not its position in the list.
    const int line = form->detailRows()->rowOfKey(added);
    ASSERT_GE(line, 0);
    ASSERT_TRUE(typeInDetail("Ven_LOT_NUM", 6, line));
    // 6 / 2.5 = 2.4, rounded up to 3.
    EXPECT_EQ(cells(QStringLiteral("SELECT Ven_Item_Pay_Unit, LOT_NUM1, CREATED_BY FROM VENDOR_items WHERE ID = ") + QString::number(added)),
              QStringList{QStringLiteral("BOX/3/BUYER")});
}

TEST_F(VendorPriceForms, PercentageChangeRefusesBadInputAndChangesNothing)
{
    c().exec(QStringLiteral("UPDATE VENDOR_items SET Ven_Item_PRICE = 10 WHERE ID = 1"));
    open();
    ASSERT_TRUE(form->ShowVendor(5));
    // The percentage is not a number, so the change is refused even though the question is
    // answered with yes.
    form->edtPercent->setText(QStringLiteral("两"));
    op.answerConfirm(true);
    EXPECT_FALSE(form->btnChgeClick());
    EXPECT_EQ(op.lastText(), msg("frmVenItemPriceDoc", "MSG02"));
    form->edtPercent->setText(QStringLiteral("-2"));
    op.answerConfirm(true);
    // The second answer is the number of decimals, which has to be whole.
    op.answerText(QStringLiteral("2.5"));
    EXPECT_FALSE(form->btnChgeClick());
    EXPECT_EQ(op.lastText(), msg("frmVenItemPriceDoc", "MSG06"));
    EXPECT_EQ(value(QStringLiteral("SELECT Ven_Item_PRICE FROM VENDOR_items WHERE ID = 1")), 10);

    // The percentage is still -2 from above, so 10 × 0.98 gives 9.8 at two decimals.
    op.answerConfirm(true);
    op.answerText(QStringLiteral("2"));
    EXPECT_TRUE(form->btnChgeClick());
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Ven_Item_PRICE FROM VENDOR_items WHERE ID = 1")), 9.8);
}

TEST_F(VendorPriceForms, FindWalksTheVendorsForAnItemCode)
{
    // A-2 gets the lower key on purpose: a list sorted by key would show it before A-1.
    price(2, 6, 2, QStringLiteral("A-2"), 1);
    price(3, 6, 1, QStringLiteral("A-1"), 1);
    open();
    // A vendor's items are listed by code, whatever their keys.
    ASSERT_TRUE(form->ShowVendor(6));
    ASSERT_EQ(form->detailRows()->rowCount(), 2);
    EXPECT_EQ(form->detailRows()->value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("A-1"));
    // Typed in lower case, the code still finds A-2, which of the two vendors only V06 has.
    form->edtFind->setText(QStringLiteral("a-2"));
    ASSERT_TRUE(form->SpeedButton1Click());
    EXPECT_EQ(form->CurrentVendor(), 6);
    // The found row must also be the current one in the grid, not just belong to the vendor shown.
    EXPECT_EQ(form->detailRows()->value(form->detailGrid()->currentSourceRow(), QStringLiteral("INV_ITEM_CODE")).toString(),
              QStringLiteral("A-2"));
    form->edtFind->setText(QStringLiteral("ZZ"));
    EXPECT_FALSE(form->SpeedButton1Click());
}

TEST_F(VendorPriceForms, TheVendorMasterHandsOverAVendorCode)
{
    open();
    // As "报价维护" of the vendor master calls it, by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(form.get(), "ShowVendor", Q_ARG(QString, QStringLiteral("V06")), Q_ARG(bool, true)));
    // The call above is resolved at run time by name and argument types, so a renamed ShowVendor
    // would still compile and fail here.
    ASSERT_EQ(form->rowCount(), 1);
    EXPECT_EQ(form->CurrentVendor(), 6);
    // The second argument locks the list to the vendor handed over; the call with false below
    // frees the filter again.
    EXPECT_TRUE(form->filterBar()->textEdit()->isReadOnly());
    EXPECT_FALSE(form->filterBar()->queryButton()->isEnabled());
    form->ShowVendor(QStringLiteral("V05"), false);
    EXPECT_EQ(form->CurrentVendor(), 5);
    EXPECT_FALSE(form->filterBar()->textEdit()->isReadOnly());
}

TEST_F(VendorPriceForms, ClosingWithUnpricedItemsIsRefusedToAnEditorOnly)
{
    // The price of 0 is what makes the form refuse to close.
    price(2, 6, 2, QStringLiteral("A-2"), 0);
    // Item 99 does not exist. The row has a price, set in the next statement, so it is not a
    // reason for the refusal.
    price(3, 6, 99, QStringLiteral("GONE"), 1);
    c().exec(QStringLiteral("UPDATE VENDOR_items SET Ven_Item_PRICE_Notax = 1 WHERE ID = 3"));
    open();
    ASSERT_TRUE(form->ShowVendor(6));
    EXPECT_FALSE(form->close());
    EXPECT_EQ(op.lastText(), QStringLiteral("含有单价小于或等于0的采购物料，请修改为合适的单价"));
    // A refused close cleans nothing up: the row without an item is still there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE ID = 3")), 1);

    // The check looks at the vendor being shown, so the unpriced item of V06 does not hold the
    // form back now.
    ASSERT_TRUE(form->ShowVendor(5));
    EXPECT_TRUE(form->close());
    // The clean-up is wider than the check: it removes a row of V06 while V05 is shown.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE ID = 3")), 0);

    dm->GlobalParams().SetCanEdit(false);
    open();
    ASSERT_TRUE(form->ShowVendor(6));
    EXPECT_TRUE(form->detailGrid()->isReadOnly());
    EXPECT_FALSE(form->btnChge->isEnabled());
    // The unpriced row is still in V06, but a user who may not edit could not mend it and is let
    // out.
    EXPECT_TRUE(form->close());
}

TEST_F(VendorPriceForms, DeleteAllNeedsTheSettingAndLogs)
{
    open();
    ASSERT_TRUE(form->ShowVendor(5));
    EXPECT_FALSE(form->btnDelAll->isEnabled());
    dm->GlobalParams().SetSys409010(true);
    // The form is opened anew after the setting is changed, and the button is now enabled.
    open();
    ASSERT_TRUE(form->ShowVendor(5));
    EXPECT_TRUE(form->btnDelAll->isEnabled());
    op.answerConfirm(true);
    EXPECT_TRUE(form->btnDelAllClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = 5")), 0);
    // The log text names the vendor; the leading % allows for anything written before it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QStringLiteral("%删除供应商：供应商V05 的所有物料！")}),
              1);
}

TEST_F(VendorPriceForms, ImportDialogListsImportedAndSkippedRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.xlsx"));
    // A-1 is on the list of vendor 5 since the set-up and will be skipped; A-2 is new.
    test::WriteBook(path, {{QStringLiteral("A-1"), {}, {}, {}, {}, QStringLiteral("5")},
                           {QStringLiteral("A-2"), {}, {}, QStringLiteral("VB-2"), QStringLiteral("4"), QStringLiteral("22.6")}});
    test::OpenedForm<TfrmVenItemLoadIn> dialog(*dm, 5);
    // The last row counts the title: two rows of data end in row 3.
    dialog.edtNum->setText(QStringLiteral("3"));
    dialog.rbtnTax->setChecked(true);
    ASSERT_TRUE(dialog.ImportRows(test::ReadBook(path)));
    // ImportRows only starts the run; the counts and the result list are read after it has ended.
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Imported(), 1);
    ASSERT_EQ(dialog.ResultList().rowCount(), 2);
    // A skipped row shows the word for skipped, a full-width colon and the reason.
    EXPECT_EQ(dialog.ResultList().item(0, 2)->text(),
              msg("frmVenItemLoadIn", "MSG06") + QStringLiteral("：") + msg("frmVenItemLoadIn", "MSG01"));
    EXPECT_EQ(dialog.ResultList().item(1, 2)->text(), msg("frmVenItemLoadIn", "MSG05"));
    EXPECT_TRUE(dialog.btnOut->isEnabled());
    // 22.6 taxed per box of 2.5 at 13 %: 50 per piece untaxed.
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, Ven_LOT_NUM, PRICE1 FROM VENDOR_items WHERE INV_ITEM_CODE = 'A-2'")),
              QStringList{QStringLiteral("VB-2/4/50")});

    dialog.edtNum->setText(QStringLiteral("2"));
    // A wrong last row is refused before any run starts, so there is nothing to wait for.
    EXPECT_FALSE(dialog.ImportRows(test::ReadBook(path)));
    EXPECT_EQ(op.lastText(), QStringLiteral("导入的行数不正确，不能导入！"));
}

TEST_F(VendorPriceForms, ACancelledImportWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.xlsx"));
    // The row from the set-up goes, so that the count of 0 at the end speaks for the import alone.
    c().exec(QStringLiteral("DELETE FROM VENDOR_items"));
    // Keys 1 and 2 are taken by the set-up. The 398 items make the run long enough to be stopped
    // part way.
    for (int i = 3; i <= 400; ++i)
        item(i, QStringLiteral("B-%1").arg(i));
    test::BookRows many;
    for (int i = 3; i <= 400; ++i)
        many << QStringList{QStringLiteral("B-%1").arg(i), {}, {}, {}, {}, QStringLiteral("2")};
    test::WriteBook(path, many);
    test::OpenedForm<TfrmVenItemLoadIn> dialog(*dm, 5);
    dialog.edtNum->setText(QString::number(many.size() + 1));
    qint64 at = 0;
    // The hook has to be in place before ImportRows starts the run. It notes in at how far the run
    // had come, so at must outlive the run.
    dialog.Run().setProgressHook(test::BaseCodesTest::CancelPartWay(at));
    ASSERT_TRUE(dialog.ImportRows(test::ReadBook(path)));
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Run().lastOutcome(), ui::RunOutcome::Cancelled);
    // Above zero means the run was stopped after it had made progress; a cancel at the very start
    // would prove nothing about undoing work.
    EXPECT_GT(at, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items")), 0);
    // -1 stands for no completed import, as distinct from one that imported 0 rows.
    EXPECT_EQ(dialog.Imported(), -1);
}

} // namespace
