// The purchase quota form driven offscreen on both databases.
#include "OpenedForm.h"
#include "VendorFixture.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LongRun.h"
#include "purchasing/vendors/quotas/TfrmVenItem_codeBase1.h"
#include "shared/TGlobalParams.h"
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Works the purchase quota form through its grids and buttons and compares inv_items_allot with
// what was done. SetUp gives item 1 price rows of vendors 5, 6 and 7, of which 6 has expired, and
// item 2 one of vendor 7; item 3 is made, not bought. Searches and clean-ups go through a long
// run, which a test waits for before it reads rows.
class PurchaseQuotaForm : public test::VendorTest {
protected:
    void SetUp() override
    {
        VendorTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("A-1"));
        item(2, QStringLiteral("A-2"));
        item(3, QStringLiteral("M-3"), 0, {}, QStringLiteral("MAKE"));
        vendor(5, QStringLiteral("V05"));
        vendor(6, QStringLiteral("V06"), 13, 2, -1);
        vendor(7, QStringLiteral("V07"));
        price(1, 5, 1, QStringLiteral("A-1"));
        price(2, 6, 1, QStringLiteral("A-1"));
        price(3, 7, 1, QStringLiteral("A-1"));
        price(4, 7, 2, QStringLiteral("A-2"));
    }
    // The form goes before the data module its destructor still writes to.
    void TearDown() override
    {
        form.reset();
        VendorTest::TearDown();
    }
    void open()
    {
        // Created only here, so a test can first prepare quota rows or rights; until then form is
        // null and the reset in TearDown does nothing.
        form = std::make_unique<test::OpenedForm<TfrmVenItem_codeBase1>>(*dm);
        form->show();
    }
    std::unique_ptr<TfrmVenItem_codeBase1> form;
};

TEST_F(PurchaseQuotaForm, VendorsChosenAmongTheValidStartAtAHundred)
{
    open();
    EXPECT_EQ(form->rowCount(), 2); // the made item is not listed
    // ValidVendors and AddVendor are given no item: they work on the one in the current row.
    form->grid()->setCurrentSourceRow(form->rowOfKey(1));
    const QList<QPair<int, QString>> vendors = form->ValidVendors();
    ASSERT_EQ(vendors.size(), 2);
    EXPECT_EQ(vendors[0].second, QStringLiteral("V05 供应商V05"));
    // Vendor 6 has a price row for the item but has expired, so it is refused.
    EXPECT_FALSE(form->AddVendor(6));
    // The answer is queued before the click that asks for it. Index 1 counts from 0 in the list
    // above, so it picks V07; V05 follows through AddVendor.
    op.answerChoose(1);
    form->btnAddClick();
    EXPECT_TRUE(form->AddVendor(5));
    EXPECT_FALSE(form->AddVendor(5)); // once per item
    // Each vendor starts at 100, so the shares of item 1 add up to 200 at this point.
    EXPECT_EQ(cells(QStringLiteral("SELECT VENDOR_ID, ALLOT_proportion FROM inv_items_allot ORDER BY VENDOR_ID")),
              (QStringList{QStringLiteral("5/100"), QStringLiteral("7/100")}));
    ASSERT_EQ(form->detailRows()->rowCount(), 2);

    // The buyer lowers a share in the grid.
    QAbstractItemModel* shown = form->detailGrid()->model();
    // Detail rows are keyed item:vendor. This is a row of the source model, which viewRow maps to
    // the grid's order for the edit; the edit reaches the table without a separate save.
    const int line = form->detailRows()->rowOfKey(QStringLiteral("1:5"));
    ASSERT_GE(line, 0);
    ASSERT_TRUE(shown->setData(shown->index(form->detailGrid()->viewRow(line), form->detailRows()->columnOf(QStringLiteral("ALLOT_proportion"))),
                               60, Qt::EditRole));
    EXPECT_EQ(value(QStringLiteral("SELECT ALLOT_proportion FROM inv_items_allot WHERE VENDOR_ID = 5")), 60);
}

// "查询" with a blank text says what to type; a text finds every item, made ones too.
TEST_F(PurchaseQuotaForm, ABlankSearchSaysWhatToTypeAndATextFindsEveryItem)
{
    open();
    op.clear();
    EXPECT_FALSE(form->BitBtn2Click());
    EXPECT_EQ(op.texts(), QStringList{msg("frmFindItemCode", "MSG04") + form->filterBar()->textCaption()
                                      + msg("frmFindItemCode", "MSG05")});
    EXPECT_EQ(form->rowCount(), 2);
    form->filterBar()->setText(QStringLiteral("M-"));
    ASSERT_TRUE(form->BitBtn2Click());
    ASSERT_TRUE(form->longRun().wait());
    ASSERT_EQ(form->rowCount(), 1);
    EXPECT_EQ(form->rowOfKey(3), 0);
}

TEST_F(PurchaseQuotaForm, CleanupRunsOverTheItemsListed)
{
    c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (1, 6, 100), (3, 5, 10)"));
    open();
    op.answerConfirm(true);
    ASSERT_TRUE(form->BitBtn3Click());
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Done);
    // The expired quota of vendor 6 is deleted (1); items 1 and 2, then without a quota, get V05,
    // the lower code of two, and V07 (2); no remaining share needs raising to 100 (0). Item 3 is
    // not listed and keeps its 10.
    EXPECT_EQ(op.lastText(), msg("frmVenItem_codeBase1", "MSG02").arg(1).arg(2).arg(0));
    EXPECT_EQ(cells(QStringLiteral("SELECT ITEM_ID, VENDOR_ID, ALLOT_proportion FROM inv_items_allot ORDER BY ITEM_ID")),
              (QStringList{QStringLiteral("1/5/100"), QStringLiteral("2/7/100"), QStringLiteral("3/5/10")}));
}

TEST_F(PurchaseQuotaForm, CancelledCleanupChangesNothing)
{
    c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (1, 6, 100)"));
    open();
    qint64 at = 0;
    // The hook has to be in place before the run starts; a value of at above 0 shows that the run
    // was under way when it was cancelled.
    form->longRun().setProgressHook(test::BaseCodesTest::CancelPartWay(at));
    op.answerConfirm(true);
    ASSERT_TRUE(form->BitBtn3Click());
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_GT(at, 0);
    EXPECT_EQ(cells(QStringLiteral("SELECT ITEM_ID, VENDOR_ID FROM inv_items_allot")), QStringList{QStringLiteral("1/6")});
}

TEST_F(PurchaseQuotaForm, ReadOnlyWithoutTheEditRight)
{
    dm->GlobalParams().SetCanEdit(false);
    open();
    EXPECT_TRUE(form->detailGrid()->isReadOnly());
    EXPECT_FALSE(form->BitBtn3->isEnabled());
    // The handler refuses by itself too, not just through the disabled button.
    EXPECT_FALSE(form->BitBtn3Click());
}

} // namespace
