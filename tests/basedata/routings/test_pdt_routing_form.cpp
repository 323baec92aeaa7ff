// The routing and cost pages of the product BOM form driven offscreen: shown for made and
// outsourced nodes only, the product's grid and sub-pages, an operation added through the
// navigator, the cost footers, and the standard times of menu N7.
#include "BomRoutingFixture.h"
#include "BomOpenings.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/routings/TBomRoutingPage.h"
#include "basedata/boms/TPdtCostPage.h"
#include "basedata/routings/TPdtRoutingData.h"
#include "basedata/boms/TfrmBomPdt.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

using namespace tarn;
using basedata::TBomPdtData;
using basedata::TfrmBomPdt;

namespace {

// Opens the product BOM form and checks what its routing and cost pages show for the selected
// node. SetUp stores a shaft with two components and one operation, and each test then opens the
// form on that data. SelectKey drives the rest: the node it selects decides which tabs are visible
// and what the routing and cost pages hold. The tests read the widgets, or call handlers on the
// form and on the data object behind its routing page, and check the tables afterwards.
class PdtRoutingForm : public test::BomRoutingTest {
protected:
    void SetUp() override
    {
        BomRoutingTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys104001(true); // costs shown
        // The first three values are ID, PARENT and Ptype: 0 and 0 for the root, the root's ID and
        // 1 for its components. Every quantity is 1, so the material cost is simply the sum of the
        // item prices.
        const QString node = QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, "
                                            "INV_ITEM_CODE, COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, "
                                            "PLANNING_FACTOR) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 1, 1)");
        c().exec(node, {31, 0, 0, QStringLiteral("轴"), Shaft, QStringLiteral("S-01")});
        c().exec(node, {41, 31, 1, QStringLiteral("销"), Pin, QStringLiteral("N-01")});
        c().exec(node, {42, 31, 1, QStringLiteral("板"), Plate, QStringLiteral("P-01")});
        c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 2.5 WHERE ID = ?"), {Pin});
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (ID, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, "
                                "QUANTITY, UNIT_PRICE, MAKE_PRICE) VALUES (501, 31, ?, 10, 'T10', '车削', 'HOUR/PCS', 60, 2, 1.005)"),
                 {Shaft});
    }
    // Hidden tabs stay in the widget and in count(), so they are filtered out here. The order is
    // kept, which lets a test compare the whole list at once.
    static QStringList visibleTabs(const QTabWidget& tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs.count(); ++i)
            if (tabs.isTabVisible(i))
                out << tabs.tabText(i);
        return out;
    }
    std::unique_ptr<TfrmBomPdt> open() { return openings.open<TfrmBomPdt>(*dm, "BOMPDM"); }
    test::BomOpenings openings;
};

TEST_F(PdtRoutingForm, MadeNodesShowTheirRoutingAndCost)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys103002(1); // operation pictures kept
    const auto opened = open();
    TfrmBomPdt& form = *opened;
    ASSERT_TRUE(form.SelectKey(31, TBomPdtData::Product));
    EXPECT_EQ(visibleTabs(*form.pgCtrl),
              QStringList({QStringLiteral("产品信息"), QStringLiteral("产品工序"), QStringLiteral("成本估算")}));
    auto* grid = form.RoutingPage->findChild<ui::GridView*>(QStringLiteral("Grid1"));
    ASSERT_TRUE(grid);
    EXPECT_TRUE(form.RoutingPage->findChild<ui::RowNavigator*>(QStringLiteral("wwDBNavigator1")));
    EXPECT_EQ(form.RoutingPage->Gridadd->model()->rowCount(), 1);
    EXPECT_EQ(form.RoutingPage->TechModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("工艺|编码"));
    EXPECT_EQ(visibleTabs(*form.RoutingPage->PageControl2),
              QStringList({QStringLiteral("检验内容"), QStringLiteral("工艺需领物料"), QStringLiteral("加工图形")}));
    // isVisibleTo leaves aside whether the page itself is on screen, so the check also holds while
    // another tab is in front.
    EXPECT_FALSE(form.RoutingPage->wwDBLookupCombo2->isVisibleTo(form.RoutingPage));
    EXPECT_EQ(form.RoutingPage->FreeModel->rowCount(), 2);

    // A new operation from the navigator gets the next number and the node.
    const int row = form.Routing().cdsItemTechAfterInsert();
    EXPECT_EQ(form.Routing().ItemTech().value(row, QStringLiteral("SN_NUM")).toInt(), 20);
    ASSERT_TRUE(form.Routing().lpcbTechExit(row, QStringLiteral("T20")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = 31")), 2);

    // The cost page of a made node: its operations and components with 2-decimal footers.
    EXPECT_EQ(visibleTabs(*form.CostPage->PageControlCost), QStringList{QStringLiteral("制造成本")});
    // Still one row, although the table now holds two operations: the cost page was filled when
    // the node was selected, and the test does not select it again after adding T20.
    EXPECT_EQ(form.CostPage->gridWipTech->model()->rowCount(), 1);
    // 2 + 1.005 = 3.005, but the nearest double lies just below that, so two decimals give 3.00
    // and not 3.01.
    EXPECT_EQ(form.CostPage->lblWipTechFooter->text(), QStringLiteral("标准加工成本合计：3.00    销售报价合计：0.00"));
    EXPECT_EQ(form.CostPage->lblWipMaterialFooter->text(), QStringLiteral("金额合计：2.50    销售报价合计：0.00"));

    // A bought component has neither page.
    ASSERT_TRUE(form.SelectKey(41, TBomPdtData::Component));
    EXPECT_EQ(visibleTabs(*form.pgCtrl), QStringList{QStringLiteral("产品信息")});
}

TEST_F(PdtRoutingForm, StandardTimesOfANodeAndItsComponents)
{
    TARN_REQUIRE_DB();
    const auto opened = open();
    TfrmBomPdt& form = *opened;
    ASSERT_TRUE(form.SelectKey(1, TBomPdtData::Category));
    // Drops the messages of opening and selecting, so the list below holds only the answer of N7
    // to a category, which gets a message instead of new times.
    op.clear();
    form.N7Click();
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG65")});
    dm->GlobalParams().SetSys1048(10);
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_CODE, CODE, DEFAULT_TECH_EQUEIP) VALUES (1, 'E1', 'T10', 'Y')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, Equip_CODE, TechCODE, DATE_PLAN_START) "
                            "VALUES (1, 1, ?, 'E1', 'T10', ?)"),
             {Shaft, dm->SessionNow()});
    // 60 minutes for 120 pieces is 60 x 60 / 120 = 30 seconds, which must replace the 60 that
    // SetUp stored.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_LINE_ID, actUsedMinite, QTY_SEND_CHECK, QtyChkErrSelf, "
                            "QtyChkErr) VALUES (1, 1, 1, 60, 120, 0, 0)"));
    ASSERT_TRUE(form.SelectKey(31, TBomPdtData::Product));
    form.N7Click();
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG66")});
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QUANTITY FROM BOM_PDT_items_Technics WHERE ID = 501")).toDouble(), 30);
}

} // namespace
