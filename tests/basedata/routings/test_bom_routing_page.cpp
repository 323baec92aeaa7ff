// The routing tab of the engineering BOM driven offscreen: columns removed by their parameters,
// the tie page hidden and the picture page only with a picture limit, a process typed into the
// grid fills the operation, a standard routing chosen replaces the operations, the material
// buttons move components between the two lists, and without edit mode nothing can be changed.
#include "BomRoutingFixture.h"
#include "OpenedForm.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/routings/TBomRoutingData.h"
#include "basedata/routings/TBomRoutingPage.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TGlobalParams.h"
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::basedata;

namespace {

class BomRoutingPage : public test::BomRoutingTest {
protected:
    // Reads the displayed text through the model by field name. A column removed by a parameter
    // has the index -1 and yields an empty text instead of an error.
    QString cell(ui::DataSetModel& model, int row, const char* field)
    {
        return model.index(row, model.columnOf(QString::fromLatin1(field))).data().toString();
    }
};

TEST_F(BomRoutingPage, ColumnsAndPagesFollowTheParameters)
{
    TARN_REQUIRE_DB();
    {
        // The first page is opened with the parameters as the fixture leaves them and is closed at
        // the end of the block, before they are changed.
        test::OpenedForm<TBomRoutingPage> page(*dm);
        for (const char* removed : {"ndSendOut", "VendorCode", "VendorName", "MinHours", "SingleMinute", "taxUnitPrice",
                                    "WorkerNum", "TechType", "Scrap_Rate", "Single_Compensate", "SN_NUM_TechInPdt"})
            EXPECT_EQ(page.TechModel->columnOf(QLatin1String(removed)), -1) << removed;
        EXPECT_FALSE(page.PageControl2->isTabVisible(page.PageControl2->indexOf(page.TabTie)));
        EXPECT_FALSE(page.PageControl2->isTabVisible(page.PageControl2->indexOf(page.TabImage)));
        EXPECT_TRUE(page.PageControl2->isTabVisible(page.PageControl2->indexOf(page.TabMaterial)));
        EXPECT_FALSE(page.Navigatoradd->isEnabled()) << "no node, nothing to edit";
    }
    // The parameters are set before the second page is built, because the columns and tabs are
    // expected to follow them on opening, not on a page already open.
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetSys104015(true);
    gp.SetSys104035(true);
    gp.SetSys104018On(true);
    gp.SetSys104140(true);
    gp.SetSys104155(true);
    gp.SetSys103002(100);
    test::OpenedForm<TBomRoutingPage> page(*dm);
    for (const char* shown : {"ndSendOut", "VendorName", "WorkerNum", "TechType", "Scrap_Rate", "SN_NUM_TechInPdt"})
        EXPECT_GE(page.TechModel->columnOf(QLatin1String(shown)), 0) << shown;
    EXPECT_TRUE(page.PageControl2->isTabVisible(page.PageControl2->indexOf(page.TabImage)));
    EXPECT_FALSE(page.PageControl2->isTabVisible(page.PageControl2->indexOf(page.TabTie)));
}

TEST_F(BomRoutingPage, AProcessTypedFillsTheOperationAndAStandardRoutingReplacesThem)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_Main (id, CODE) VALUES (1, 'STD-A')"));
    // The steps run T20 then T10, so the first row changes its code when the routing replaces the
    // T10 typed below.
    c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, CODE, NAME, UNIT_NAME, QUANTITY, "
                            "BASE_NUM) VALUES (1, 1, 10, 'T20', '热处理', 'MINUTE/PCS', 3, 1), "
                            "(2, 1, 20, 'T10', '车削', 'HOUR/PCS', 1, 1)"));
    test::OpenedForm<TBomRoutingPage> page(*dm);
    page.setNode(ShaftNode, Shaft);
    EXPECT_TRUE(page.Navigatoradd->isEnabled());
    page.Navigatoradd->Insert();
    ASSERT_EQ(page.TechModel->rowCount(), 1);
    EXPECT_EQ(cell(*page.TechModel, 0, "SN_NUM"), QStringLiteral("10"));

    const int codeColumn = page.TechModel->columnOf(QStringLiteral("CODE"));
    // The steps up to the delete do what the view does when a cell is edited: the column's
    // delegate creates the editor, the text is committed in it, and setModelData hands it to the
    // model, which triggers the copying of the process.
    const QModelIndex index = page.Gridadd->model()->index(0, codeColumn);
    QAbstractItemDelegate* delegate = page.Gridadd->itemDelegateForColumn(codeColumn);
    QWidget* editor = delegate->createEditor(page.Gridadd->viewport(), {}, index);
    auto* combo = qobject_cast<ui::LookupCombo*>(editor);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->commitText(QStringLiteral("T10")));
    delegate->setModelData(editor, page.Gridadd->model(), index);
    // The editor was created by hand, so the view does not dispose of it.
    delete editor;
    EXPECT_EQ(cell(*page.TechModel, 0, "NAME"), QStringLiteral("车削"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = ? AND CODE = 'T10'"),
                    {ShaftNode}),
              1)
        << "written at once";
    // With an operation in place, both components of the shaft are listed as free and ready to be
    // issued.
    EXPECT_EQ(page.FreeModel->rowCount(), 2);

    page.spbtn3Click();
    EXPECT_EQ(page.TiedModel->rowCount(), 2);
    EXPECT_EQ(page.FreeModel->rowCount(), 0);
    // The components are released again before the routing is replaced, as operations with issued
    // components cannot be deleted one by one either.
    page.spbtn4Click();
    EXPECT_EQ(page.TiedModel->rowCount(), 0);

    // The answer must be ready beforehand, because choosing a routing asks at once whether the
    // existing operation may be replaced.
    op.answerConfirm(true);
    page.wwDBLookupCombo2CloseUp(1);
    ASSERT_EQ(page.TechModel->rowCount(), 2);
    EXPECT_EQ(cell(*page.TechModel, 0, "CODE"), QStringLiteral("T20"));
    EXPECT_EQ(cell(*page.TechModel, 1, "SN_NUM"), QStringLiteral("20"));

    page.Grid4->setFocus();
    page.wwDBNavigator3->Insert();
    EXPECT_EQ(page.SpeModel->rowCount(), 1);
    EXPECT_EQ(cell(*page.SpeModel, 0, "ck_Num"), QStringLiteral("1"));
}

TEST_F(BomRoutingPage, WithoutEditModeNothingCanBeChanged)
{
    TARN_REQUIRE_DB();
    addOperation(ShaftNode, 101, 10, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    test::OpenedForm<TBomRoutingPage> page(*dm);
    page.setNode(ShaftNode, Shaft);
    // Switches the open page to viewing; it must lock the model as well as the buttons, since
    // cells could otherwise still be edited in the grid.
    page.setEditable(false);
    EXPECT_TRUE(page.TechModel->isReadOnly());
    EXPECT_FALSE(page.Navigatoradd->isEnabled());
    EXPECT_FALSE(page.wwDBLookupCombo2->isEnabled());
    for (QToolButton* b : {page.spbtn1, page.spbtn2, page.spbtn3, page.spbtn4})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(page.spbtnSaveStd->isEnabled()) << "saving a standard changes no node";
    page.setEditable(true);
    EXPECT_FALSE(page.TechModel->isReadOnly());

    // This is the operator's general permission, separate from the page's edit mode. It is set
    // before a new page opens, and unlike setEditable(false) it also blocks saving a standard
    // routing.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TBomRoutingPage> readOnly(*dm);
    readOnly.setNode(ShaftNode, Shaft);
    EXPECT_TRUE(readOnly.TechModel->isReadOnly());
    EXPECT_FALSE(readOnly.spbtnSaveStd->isEnabled());
    EXPECT_FALSE(readOnly.btnImgIn->isEnabled());
}

TEST_F(BomRoutingPage, ItsGridsKeepTheOperatorsLayoutAcrossOpenings)
{
    TARN_REQUIRE_DB();
    // Kept outside the block because the second page is compared with the width measured on the
    // first.
    int measured = 0;
    // Lists the logical column at each visual position from left to right, so a moved column shows
    // up as a changed order.
    const auto order = [](ui::GridView* grid) {
        QList<int> out;
        for (int v = 0; v < grid->horizontalHeader()->count(); ++v)
            out << grid->horizontalHeader()->logicalIndex(v);
        return out;
    };
    QList<int> moved;
    {
        test::OpenedForm<TBomRoutingPage> page(*dm);
        page.resize(900, 600);
        page.show();
        measured = page.Gridadd->columnWidth(1);
        // The new width is relative to the measured one, so it differs from the default whatever
        // the font or platform. Width is addressed by logical column, so it stays with column 1
        // after the move below.
        page.Gridadd->setColumnWidth(1, measured + 77);
        // Moves by visual position: the order 0, 1, 2, 3 becomes 0, 3, 1, 2.
        page.Gridadd->horizontalHeader()->moveSection(3, 1);
        moved = order(page.Gridadd);
    } // closing the page saves the layouts
    test::OpenedForm<TBomRoutingPage> again(*dm);
    again.resize(900, 600);
    again.show();
    EXPECT_EQ(again.Gridadd->columnWidth(1), measured + 77);
    EXPECT_EQ(order(again.Gridadd), moved);
    // Builds the untouched order 0, 1, 2 and so on. Had the move done nothing, the comparison
    // above would pass without proving that an order is saved.
    QList<int> unmoved;
    for (int c = 0; c < moved.size(); ++c)
        unmoved << c;
    EXPECT_NE(moved, unmoved) << "the order was changed";
}

} // namespace
