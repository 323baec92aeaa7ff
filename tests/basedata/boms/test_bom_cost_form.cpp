// The cost page and the outputs of the engineering BOM form driven offscreen: the page shown for
// made and subcontracted nodes only when costs may be seen, its grids and footers, and the three
// output entries writing the workbooks the operator names.
#include "BomBaseFixture.h"
#include "BomOpenings.h"
#include "basedata/boms/TBomCostPage.h"
#include "basedata/boms/TfrmBomBase.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdataMedia.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TfrmBomBase;

namespace {

// Each test seeds a small BOM whose node 1 is made and whose node 3 is bought, opens the form
// under chosen rights and selects a node. The expected figures follow from the prices and
// quantities written in SetUp, so a change there moves the numbers in the tests. Workbooks are
// caught by a replaced open hook, which notes their paths for reading back. Rights are set before
// an opening, because a new opening is what brings them into the form.
class BomCostForm : public test::BomBaseTest {
protected:
    void SetUp() override
    {
        BomBaseTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // lines below would still run.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        dm->GlobalParams().SetSys104001(true);
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        node(1, 0, 0, P1);
        node(2, 1, 1, S1);
        node(3, 1, 1, C1);
        // For C1 these give 2 / 4 / 0.5 + 0.1 = 1.1 pieces per product, which at the price of 10
        // makes the 11.00 in the material footer.
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET COMPONENT_QUANTITY = 2, PRODUCT_QTY = 4, "
                                "COMPONENT_YIELD_FACTOR = 0.5, QUANTITY_RELATED = 0.1 WHERE ID = 3"));
        c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 10, SellPrice = 12 WHERE ID = ?"), {C1});
        // Inv_item_id holds the ID of the BOM node here, 1 for the product, and not the ID of its
        // item.
        c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE, NAME, UNIT_PRICE, MAKE_PRICE, "
                                "SellPrice) VALUES (501, 1, 'OP1', '车', 3, 1.5, 6)"));
    }
    void TearDown() override
    {
        // The form works on dm, so it has to go before the base class tears its data down.
        form.reset();
        BomBaseTest::TearDown();
    }
    void open()
    {
        form = openings.open<TfrmBomBase>(*dm, "BOMBASE");
        // Drops what the opening itself said, so that a test sees only its own messages.
        op.clear();
    }
    bool costShown() { return form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabCost)); }
    test::BomOpenings openings;
    std::unique_ptr<TfrmBomBase> form;
    QStringList opened;
    QTemporaryDir dir;
};

TEST_F(BomCostForm, CostPageShowsTheFiguresOfAMadeNode)
{
    open();
    ASSERT_TRUE(form->SelectNodeKey(1));
    ASSERT_TRUE(costShown());
    basedata::TBomCostPage& page = *form->CostPage;
    EXPECT_TRUE(form->TabCost->isAncestorOf(&page));
    EXPECT_TRUE(page.PageControl2->isTabVisible(page.PageControl2->indexOf(page.TabWip)));
    EXPECT_FALSE(page.PageControl2->isTabVisible(page.PageControl2->indexOf(page.TabSc)));
    EXPECT_EQ(page.gridWipTech->model()->rowCount(), 1);
    EXPECT_EQ(page.gridWipMaterial->model()->rowCount(), 2);
    // Labour 3 plus other cost 1.5 of the single operation; the 6.00 below is its selling price.
    EXPECT_TRUE(page.lblWipTechFooter->text().contains(QStringLiteral("4.50"))) << page.lblWipTechFooter->text().toStdString();
    EXPECT_TRUE(page.lblWipTechFooter->text().contains(QStringLiteral("6.00")));
    // The part: 1.1 at 10, the sub-assembly without a price.
    EXPECT_TRUE(page.lblWipMaterialFooter->text().contains(QStringLiteral("11.00")))
        << page.lblWipMaterialFooter->text().toStdString();

    // A bought part has no cost page.
    ASSERT_TRUE(form->SelectNodeKey(3));
    EXPECT_FALSE(costShown());
}

TEST_F(BomCostForm, CostPageStaysHiddenWithoutTheCostRight)
{
    dm->GlobalParams().SetSys104001(false);
    dm->GlobalParams().SetBusinessType(QStringLiteral("1"));
    open();
    // The same made node shows its cost page in the test above, so only the parameters can hide it
    // here.
    ASSERT_TRUE(form->SelectNodeKey(1));
    EXPECT_FALSE(costShown());
}

TEST_F(BomCostForm, OutputEntriesWriteTheWorkbooks)
{
    open();
    ASSERT_TRUE(form->SelectNodeKey(1));
    for (QAction* entry : {form->NOutput, form->NOutputCost})
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    // The file name has to be waiting before the trigger, which asks for it and writes the
    // workbook before it returns.
    op.answerText(dir.filePath(QStringLiteral("list.xlsx")));
    form->NOutput->trigger();
    op.answerText(dir.filePath(QStringLiteral("cost.xlsx")));
    form->NOutputCost->trigger();
    ASSERT_EQ(opened.size(), 2);
    sheet::WorkbookReader list;
    ASSERT_TRUE(list.open(opened[0]));
    EXPECT_EQ(list.sheet(0).text(6, 1), QStringLiteral("C1"));
    sheet::WorkbookReader cost;
    ASSERT_TRUE(cost.open(opened[1]));
    // 3 + 1.5 from operation 501.
    EXPECT_EQ(cost.sheet(0).text(2, 9), QStringLiteral("4.5")); // the product's own routing

    dm->GlobalParams().SetCanAdd(false);
    // The changed right is tested on a fresh form, which replaces the one held so far.
    open();
    EXPECT_FALSE(form->NOutputCost->isEnabled());
}

} // namespace
