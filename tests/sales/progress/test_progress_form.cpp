// The order progress window driven offscreen on both databases: the search (its label, the
// Internet rule, the state hint), printing order after order, and the tree grown click by click
// with the page of each node shown alone.
#include "DemoOrderProgress.h"
#include "DemoProductBoms.h"
#include "OpenedForm.h"
#include "ProgressFixture.h"
#include "boms/DemoProductItems.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/progress/TSoOrderQryPage.h"
#include "sales/progress/TSoProgressPage.h"
#include "sales/progress/TfrmSO_Order_Qry.h"
#include "shared/TGlobalParams.h"
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

// These tests open the order window on a prepared database, click through it as a user would and
// read the outcome from widgets, grid models, the fake shell and the tables. A search on the
// orders page fills the order grid, the current order fills the detail grid, and the current
// detail line is what the progress page builds its tree from. Each step needs the one before it,
// so the helpers and tests keep that order. Settings such as printing are made before the form is
// opened.
class ProgressForm : public test::ProgressTest {
protected:
    // Both callers set this before they open the form, then expect btnPrint to be hidden when it
    // is off and visible when it is on.
    void printing(bool on) { dm->GlobalParams().SetSys203001(on); }
    // Reads the direct children only, from column 0. An invalid parent index, passed as {}, gives
    // the top level of the tree.
    static QStringList children(const ui::CategoryTreeView* tree, const QModelIndex& parent)
    {
        QStringList out;
        for (int r = 0; r < tree->model()->rowCount(parent); ++r)
            out << tree->model()->index(r, 0, parent).data().toString();
        return out;
    }
    // Hidden pages stay in the tab widget and are counted by count(), so visibility has to be
    // asked tab by tab. The titles come back in tab order.
    static QStringList pagesShown(const TSoProgressPage& page)
    {
        QStringList out;
        for (int i = 0; i < page.pages->count(); ++i)
            if (page.pages->isTabVisible(i))
                out << page.pages->tabText(i);
        return out;
    }
    // The order line of the given item made current and its progress shown.
    void showProgressOf(TfrmSO_Order_Qry& form, const QString& itemCode)
    {
        // Works only after a search has filled the detail grid, because the item is looked up
        // among the lines of the current order.
        TSoOrderQryPage& orders = *form.ordersPage();
        // The loop does not stop at a match, so the last of several equal codes wins. With no
        // match the current line stays as it was and the click below uses that one.
        for (int r = 0; r < orders.detailModel()->rowCount(); ++r)
            if (orders.detailModel()->value(r, QStringLiteral("INV_ITEM_CODE")).toString() == itemCode)
                orders.detailGrid()->setCurrentSourceRow(r);
        orders.BitBtn4->click();
    }
};

TEST_F(ProgressForm, SearchLabelsTheClickedColumnRefusesAnEmptyInternetSearchAndExplainsTheState)
{
    TARN_REQUIRE_DB();
    progress();
    printing(false);
    test::OpenedForm<TfrmSO_Order_Qry> form(*dm);
    TSoOrderQryPage& orders = *form.ordersPage();
    // The period the form opens with. The test never changes it, so the search for SO1 further
    // down runs over these dates.
    EXPECT_EQ(orders.filterBar()->dateFrom(), QDate(2024, 4, 20));
    EXPECT_EQ(orders.filterBar()->dateTo(), QDate(2024, 5, 21));
    // isVisibleTo tells whether the button would show if its page did, so the answer does not
    // depend on the form being on screen.
    EXPECT_FALSE(orders.btnPrint->isVisibleTo(&orders));
    EXPECT_EQ(orders.filterBar()->textCaption(), QStringLiteral("订单编号："));
    EXPECT_EQ(orders.filterBar()->textEdit()->maxLength(), 30);
    // Caption and length limit both follow the searched column: 30 characters for the order
    // number, 50 for the customer's order number.
    orders.Grid1TitleButtonClick(QStringLiteral("PURCHASE_ORDER_CODE"));
    EXPECT_EQ(orders.filterBar()->textCaption(), QStringLiteral("客户订单号："));
    EXPECT_EQ(orders.filterBar()->textEdit()->maxLength(), 50);
    // A column that cannot be searched does not keep the previous choice: after
    // PURCHASE_ORDER_CODE the search falls back to ORDER_CODE, and the SO1 search below relies on
    // it.
    orders.Grid1TitleButtonClick(QStringLiteral("COMMENT"));
    EXPECT_EQ(orders.searchColumn(), QStringLiteral("ORDER_CODE"));

    dm->GlobalParams().SetViaInternet(true);
    // The refusal has three signs: the false result, the message and a grid that stays empty. The
    // same call succeeds once a text is set.
    EXPECT_FALSE(orders.btnQryClick());
    EXPECT_EQ(op.lastText(), QStringLiteral("为减少数据流量，外网查询需要输入查询内容！"));
    EXPECT_EQ(orders.rowCount(), 0);
    orders.filterBar()->setText(QStringLiteral("SO1"));
    ASSERT_TRUE(orders.btnQryClick());
    ASSERT_EQ(orders.rowCount(), 1);
    EXPECT_EQ(orders.detailModel()->rowCount(), 2);

    orders.Grid1CellChanged(4);   // 状态
    EXPECT_EQ(orders.grid()->toolTip(), dm->GetMsg(QStringLiteral("frmSO_Order_Qry"), QStringLiteral("MSG01")));
    // Without this check the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(orders.grid()->toolTip().isEmpty());
    orders.Grid1CellChanged(0);
    EXPECT_TRUE(orders.grid()->toolTip().isEmpty());
}

TEST_F(ProgressForm, PrintingMarksTheOrderAndMovesToTheNext)
{
    TARN_REQUIRE_DB();
    progress();
    // A second order gives the first print somewhere to move to. It has one line against the two
    // of order 1, so the printed row count tells which order went out.
    order({.id = 2, .state = "5", .type = 10});
    line(20, 2, 105);
    printing(true);
    test::OpenedForm<TfrmSO_Order_Qry> form(*dm);
    TSoOrderQryPage& orders = *form.ordersPage();
    ASSERT_TRUE(orders.btnPrint->isVisibleTo(&orders));
    ASSERT_TRUE(orders.btnQryClick());
    ASSERT_EQ(orders.rowCount(), 2);
    // Starts on order 1, the first row, so that the move to the next order can be seen.
    orders.grid()->setCurrentSourceRow(0);

    orders.btnPrint->click();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("om_shengchandingdan.rmf"));
    EXPECT_EQ(shell->prints.back().rows, 2);
    EXPECT_EQ(orders.currentOrder().toInt(), 2);
    // The current row is already order 2 here, so the mark on order 1 is read through its key.
    EXPECT_EQ(orders.valueOfRow(orders.rowOfKey(1), QStringLiteral("hadPrinted")).toString(), QStringLiteral("Y"));
    orders.btnPrint->click();
    EXPECT_EQ(shell->prints.back().rows, 1);
    EXPECT_EQ(orders.currentOrder().toInt(), 2);   // the last stays
    // Counted in the table, which proves that both marks were stored and not just shown in the
    // grid.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE hadPrinted = 'Y'")), 2);

    orders.btnPrnDesign->click();
    ASSERT_EQ(shell->designs.size(), 1u);
    EXPECT_EQ(shell->designs.back().name, QStringLiteral("om_shengchandingdan.rmf"));
}

TEST_F(ProgressForm, TheTreeGrowsOneLevelPerClickAndShowsTheNodesPage)
{
    TARN_REQUIRE_DB();
    progress();
    supply(false, 801, 103, QStringLiteral("5,12"));   // 垫片 bought for the line
    supply(true, 802, 103, QStringLiteral("12_3"));    // and made outside for it
    supply(true, 803, 103, QStringLiteral("112"));     // for another line
    test::OpenedForm<TfrmSO_Order_Qry> form(*dm);
    form.show();
    ASSERT_TRUE(form.ordersPage()->btnQryClick());
    showProgressOf(form, QStringLiteral("A-100"));
    TSoProgressPage& page = *form.progressPage();
    ASSERT_EQ(form.currentPage(), &page);
    ui::CategoryTreeView* tree = page.tv1;
    ASSERT_EQ(children(tree, {}), QStringList{QStringLiteral("A-100__成品")});
    // This plain index is used only until the tree is filled again for F-105; after that the root
    // is asked from the model anew.
    const QModelIndex root = tree->model()->index(0, 0);
    const QStringList first = {QStringLiteral("B-101__部件"), QStringLiteral("C-102__轴承"), QStringLiteral("C-103__垫片")};
    EXPECT_EQ(children(tree, root), first);
    // The first level is there as soon as the progress is shown, but no page appears until a node
    // is clicked.
    EXPECT_TRUE(pagesShown(page).isEmpty());

    // The root is made: its work orders; a second click adds nothing.
    page.tv1Click(root);
    EXPECT_EQ(pagesShown(page), (QStringList{QStringLiteral("制造加工信息"), QStringLiteral("制造件材料消耗信息")}));
    EXPECT_EQ(column(page.wip.rows, QStringLiteral("WIP_CODE")), QStringList{QStringLiteral("GD-500")});
    page.tv1Click(root);
    EXPECT_EQ(children(tree, root), first);

    // A made component: its work order with operations and material, its children on the first click only.
    const QModelIndex part = tree->model()->index(0, 0, root);
    page.tv1Click(part);
    EXPECT_EQ(column(page.wip.rows, QStringLiteral("WIP_CODE")), QStringList{QStringLiteral("GD-501")});
    EXPECT_EQ(page.wipLines.rows.rowCount(), 2);
    EXPECT_EQ(column(page.wipItems.rows, QStringLiteral("INV_ITEM_CODE")), QStringList{QStringLiteral("C-103")});
    const QStringList deeper = {QStringLiteral("C-103__垫片"), QStringLiteral("E-104__外协件")};
    EXPECT_EQ(children(tree, part), deeper);
    page.tv1Click(part);
    EXPECT_EQ(children(tree, part), deeper);

    // The typeless item under the root is made outside, one level deeper it is bought.
    page.tv1Click(tree->model()->index(2, 0, root));
    EXPECT_EQ(pagesShown(page), QStringList{QStringLiteral("外协信息")});
    EXPECT_EQ(column(page.sc.rows, QStringLiteral("PO_CODE")), QStringList{QStringLiteral("WX802")});
    EXPECT_EQ(page.scLines.rows.rowCount(), 1);
    page.tv1Click(tree->model()->index(0, 0, part));
    EXPECT_EQ(pagesShown(page), QStringList{QStringLiteral("采购信息")});
    EXPECT_EQ(column(page.po.rows, QStringLiteral("PO_CODE")), QStringList{QStringLiteral("CG801")});
    EXPECT_TRUE(children(tree, tree->model()->index(0, 0, part)).isEmpty());

    // An item without product BOM: a root without children. Another order line clears the tree.
    form.showPage(form.ordersPage());
    showProgressOf(form, QStringLiteral("F-105"));
    EXPECT_EQ(children(tree, {}), QStringList{QStringLiteral("F-105__无结构成品")});
    EXPECT_TRUE(children(tree, tree->model()->index(0, 0)).isEmpty());
    // Making another order line current is enough to empty the tree; the button is not clicked
    // again.
    form.ordersPage()->detailGrid()->setCurrentSourceRow(0);
    EXPECT_TRUE(children(tree, {}).isEmpty());
}

// The demo company's order progress as `tarn_admin create-demo` adds it: every page of the tree
// shows data.
TEST_F(ProgressForm, TheDemoOrderShowsDataOnEveryPage)
{
    TARN_REQUIRE_DB();
    // Cleared first, so that what the tree shows comes from the demo items and BOMs alone.
    c().exec(QStringLiteral("DELETE FROM inv_items"));
    c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT"));
    test::AddDemoProductItems(c());
    AddDemoProductBoms(c());
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (1, 'V001', '精工轴承')"));
    AddDemoOrderProgress(c());
    AddDemoOrderProgress(c());   // only once
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE = ?"),
                    {DemoProgressOrder(DemoDays(c()))}),
              1);

    test::OpenedForm<TfrmSO_Order_Qry> form(*dm);
    form.show();
    TSoOrderQryPage& orders = *form.ordersPage();
    orders.filterBar()->setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 31));
    ASSERT_TRUE(orders.btnQryClick());
    ASSERT_EQ(orders.rowCount(), 1);
    orders.detailGrid()->setCurrentSourceRow(0);
    orders.BitBtn4->click();
    TSoProgressPage& page = *form.progressPage();
    const QModelIndex root = page.tv1->model()->index(0, 0);
    QStringList withData;
    // Notes a page only if its tab is shown and its tables have rows; the work order page needs
    // both work orders and operations. It runs after every click, because a click decides which
    // pages are shown.
    const auto note = [&] {
        if (page.pageShown(page.tsWip) && page.wip.rows.rowCount() > 0 && page.wipLines.rows.rowCount() > 0)
            withData << QStringLiteral("wip");
        if (page.pageShown(page.tsWipItems) && page.wipItems.rows.rowCount() > 0)
            withData << QStringLiteral("items");
        if (page.pageShown(page.tsPo) && page.poLines.rows.rowCount() > 0)
            withData << QStringLiteral("po");
        if (page.pageShown(page.tsSc) && page.scLines.rows.rowCount() > 0)
            withData << QStringLiteral("sc");
    };
    page.tv1Click(root);
    note();
    for (int r = 0; r < page.tv1->model()->rowCount(root); ++r) {
        const QModelIndex node = page.tv1->model()->index(r, 0, root);
        page.tv1Click(node);
        note();
        // A node gets its children when it is clicked, so this count must be read after the click
        // above.
        for (int d = 0; d < page.tv1->model()->rowCount(node); ++d) {
            page.tv1Click(page.tv1->model()->index(d, 0, node));
            note();
        }
    }
    // Several nodes lead to the same page, so the names are reduced to a sorted set before they
    // are compared.
    withData.removeDuplicates();
    withData.sort();
    EXPECT_EQ(withData, (QStringList{QStringLiteral("items"), QStringLiteral("po"), QStringLiteral("sc"), QStringLiteral("wip")}));
}

} // namespace
