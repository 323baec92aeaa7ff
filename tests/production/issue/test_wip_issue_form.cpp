// The work-order issue window driven offscreen on both databases: the orders found by the
// search with their kit quantity, the search column kept per operator, a document built onto
// the second page, a lot chosen for a line, the close refused while the document waits,
// printing and the export of locations and lots, posting, and finishing an order.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "WipIssueFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "production/ProductionForms.h"
#include "production/issue/TWipIssueDocPage.h"
#include "production/issue/TWipIssueOrdersPage.h"
#include "production/issue/TfrmInv_out_Wip.h"
#include "production/issue/WipIssue.h"
#include "shared/FormRegistry.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace tarn;
using namespace tarn::production;

namespace {

class WipIssueForm : public test::WipIssueTest {
protected:
    void SetUp() override
    {
        WipIssueTest::SetUp();
        if (IsSkipped())
            return;
        // The search column kept per operator lives in a settings file of this test's own:
        // tests running beside it keep theirs.
        previousSettings = qgetenv("TARN_SETTINGS_DIR");
        qputenv("TARN_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanAdd(true);
        dm->GlobalParams().SetCanPrint(true);
        item(1, QStringLiteral("M1"), 2, QStringLiteral("PO"), 20);
        item(9, QStringLiteral("P1"));
        item(8, QStringLiteral("P2"));
        location(QStringLiteral("L1"), 1, 12);
        location(QStringLiteral("L2"), 1, 30);
        lot(1, QStringLiteral("L1"), 12);
        lot(1, QStringLiteral("L2"), 30);
        order(1, 9, 10);
        component(101, 1, 1, 20);
        order(2, 8, 5);
        component(201, 2, 1, 5, 2);
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE"));
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        if (previousSettings.isNull())
            qunsetenv("TARN_SETTINGS_DIR");
        else
            qputenv("TARN_SETTINGS_DIR", previousSettings);
        WipIssueTest::TearDown();
    }
    TfrmInv_out_Wip& Open()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_out_Wip>>(*dm);
        form->resize(1280, 760);
        form->show();
        return *form;
    }
    void Search(const QString& text)
    {
        form->ordersPage()->lkcpcode()->lineEdit()->setText(text);
        form->ordersPage()->lkcpcodeChange();
    }

    QTemporaryDir settingsDir;
    QByteArray previousSettings;
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_out_Wip> form;
};

TEST_F(WipIssueForm, OpensByItsMenuCodeAndSearchesOrders)
{
    // The menu code opens the window.
    production::RegisterForms(forms);
    const FormEntry* entry = forms.Find(QStringLiteral("INVOUTWIP"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmInv_out_Wip"));
    std::unique_ptr<QWidget> opened(test::OpenedEntry(*dm, *entry));
    EXPECT_NE(dynamic_cast<TfrmInv_out_Wip*>(opened.get()), nullptr);
    opened.reset();
    Open();
    TWipIssueOrdersPage& orders = *form->ordersPage();
    EXPECT_EQ(orders.listRows()->rowCount(), 0);  // empty until searched
    EXPECT_EQ(orders.itemPicker(), nullptr);      // items change only with 712055
    Search(QStringLiteral("P"));
    ASSERT_EQ(orders.listRows()->rowCount(), 2);
    const int row = orders.rowOfKey(1);
    // 10 / 20 x 20 (stock 42, need 20).
    EXPECT_DOUBLE_EQ(orders.listRows()->value(row, QStringLiteral("CanOutQty")).toDouble(), 10);
    orders.grid()->setCurrentSourceRow(row);
    ASSERT_EQ(orders.detailRows()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(orders.detailRows()->value(0, QStringLiteral("Qty_canUse")).toDouble(), 42);
    Search(QStringLiteral("P2"));
    EXPECT_EQ(orders.listRows()->rowCount(), 1);
    Search(QStringLiteral("'%"));
    EXPECT_EQ(orders.listRows()->rowCount(), 0);

    // A title click picks the search column; the mnemonic is kept for the operator.
    orders.Grid2TitleButtonClick(orders.listRows()->columnOf(QStringLiteral("WIP_CODE")));
    EXPECT_EQ(orders.lblCap()->text(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG25")));
    Search(QStringLiteral("WO2"));
    EXPECT_EQ(orders.listRows()->rowCount(), 1);
    orders.Grid2TitleButtonClick(orders.listRows()->columnOf(QStringLiteral("ItemNamePy")));
    form.reset();
    Open();
    EXPECT_EQ(form->ordersPage()->searchColumn(), QStringLiteral("ItemNamePy"));
    form->ordersPage()->lkcpcode()->lineEdit()->setText(QStringLiteral("P1"));
    form->ordersPage()->lkcpcodeCloseUp();
    EXPECT_EQ(form->ordersPage()->searchColumn(), QStringLiteral("INV_ITEN_CODE"));
    EXPECT_EQ(form->ordersPage()->listRows()->rowCount(), 1);
}

TEST_F(WipIssueForm, BuildsChoosesALotPrintsAndPosts)
{
    Open();
    Search(QStringLiteral("P1"));
    TWipIssueOrdersPage& orders = *form->ordersPage();
    const int row = orders.rowOfKey(1);
    orders.grid()->setCurrentSourceRow(row);
    // Five sets asked in the window: 10 of the 20.
    ui::ListRowsModel* rows = orders.listRows();
    ASSERT_TRUE(rows->setData(rows->index(row, rows->columnOf(QStringLiteral("WantOutQty"))), 5));
    EXPECT_DOUBLE_EQ(orders.currentWantSets(), 5);
    ASSERT_TRUE(rows->setData(rows->index(row, rows->columnOf(QStringLiteral("WantOutQty"))), 0));
    ASSERT_TRUE(form->btn_OutClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    TWipIssueDocPage& docs = *form->docPage();
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_TRUE(docs.isEditing());
    ASSERT_EQ(docs.linesGrid()->model()->rowCount(), 2);  // 12 from L1, 8 from L2

    op.clear();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));
    // Finishing any order waits for the document, shown on the second page.
    form->showPage(form->ordersPage());
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(1));
    EXPECT_FALSE(form->btn_overClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG18")));
    EXPECT_EQ(form->currentPage(), &docs);

    // The second line moves to the second location's lot, which holds 30 for a need of 8.
    docs.linesGrid()->setCurrentSourceRow(1);
    const db::DataSet choices = form->issue().LotChoices(1);
    int l2 = -1;
    for (int r = 0; r < choices.rowCount(); ++r)
        if (choices.value(r, QStringLiteral("LOCATION_CODE")).toString().trimmed() == QLatin1String("L2"))
            l2 = r;
    ASSERT_GE(l2, 0);
    op.answerChoose(l2);
    EXPECT_EQ(docs.dblc_LocExit(), int(WipIssue::Result::Done));
    EXPECT_DOUBLE_EQ(form->issue().Lines().value(1, QStringLiteral("Trans_QUANTITY")).toDouble(), 8);
    // The location cell's drop-down offers the line item's rows; a row chosen there does the same.
    ASSERT_NE(docs.lotPicker(), nullptr);
    EXPECT_EQ(docs.lotChosen(1, WipIssue::LotChoiceKey(choices, l2)), int(WipIssue::Result::Done));
    EXPECT_EQ(form->issue().Lines().value(1, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().trimmed(),
              QStringLiteral("L2"));
    EXPECT_EQ(docs.lotChosen(1, QStringLiteral("nowhere:0")), int(WipIssue::Result::Refused));

    docs.BitBtn2Click();
    ASSERT_FALSE(shell->prints.empty());
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("Inv_wip_LingLiaodan.rmf"));
    EXPECT_EQ(shell->prints.back().detailRows, 2);
    docs.btnPrnDesignClick();
    EXPECT_EQ(shell->designs.back().name, QStringLiteral("Inv_wip_LingLiaodan.rmf"));
    docs.btnOutClick();
    ASSERT_FALSE(shell->exports.empty());
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("出库位置及批号"));

    op.answerConfirm(true);
    EXPECT_EQ(docs.BitBtn1Click(), int(WipIssue::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->currentPage(), form->ordersPage());
    EXPECT_DOUBLE_EQ(allotted(101), 20);
    EXPECT_EQ(orderState(1), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 22);
    EXPECT_EQ(orders.listRows()->rowCount(), 0);
    EXPECT_TRUE(form->close());
}

TEST_F(WipIssueForm, CancelsAndFinishesAnOrder)
{
    Open();
    Search(QStringLiteral("P2"));
    TWipIssueOrdersPage& orders = *form->ordersPage();
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(2));
    ASSERT_TRUE(form->btn_OutClick());
    EXPECT_EQ(form->docPage()->BitBtn5Click(), int(WipIssue::Result::Dropped));
    EXPECT_EQ(form->currentPage(), form->ordersPage());
    EXPECT_TRUE(form->issue().CanClose());
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(2));
    op.answerConfirm(true);
    EXPECT_TRUE(form->btn_overClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 17);
}

TEST_F(WipIssueForm, CancellingTheIssueClosesTheWindow)
{
    Open();
    Search(QStringLiteral("P2"));
    TWipIssueOrdersPage& orders = *form->ordersPage();
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(2));
    ASSERT_TRUE(form->btn_OutClick());
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->docPage()->BitBtn5Click(), int(WipIssue::Result::Dropped));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

// With one order's document left unsubmitted, the document built for another order is the one
// the documents grid lists and has current, the page below shows it and 处理完成 posts it; what was
// typed into the first is saved after asking (a no keeps it shown and builds nothing). Listing
// every waiting document and clicking one shows that one, and posts it.
TEST_F(WipIssueForm, TheDocumentShownIsTheOneTheListHasCurrent)
{
    item(2, QStringLiteral("M2"));
    location(QStringLiteral("L3"), 2, 10);
    lot(2, QStringLiteral("L3"), 10);
    order(3, 9, 4);   // of P1 too
    component(301, 3, 2, 4);
    Open();
    Search(QStringLiteral("P1"));
    TWipIssueOrdersPage& orders = *form->ordersPage();
    TWipIssueDocPage& docs = *form->docPage();
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(1));
    ASSERT_TRUE(form->btn_OutClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    const int first = form->issue().DocId();
    QCoreApplication::processEvents();
    ASSERT_TRUE(docs.isEditing());
    ui::DataSetModel* lines = docs.linesModel();
    const int quantity = lines->columnOf(QStringLiteral("Trans_QUANTITY"));
    ASSERT_TRUE(lines->setData(lines->index(0, quantity), 10.0));
    const auto waiting = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                    "AND OPERATE_TYPE = 'WIP' AND CUR_STATE = 'NEW'"));
    };
    const auto shownCodes = [&] {
        QStringList codes;
        for (int r = 0; r < docs.documentsModel()->rowCount(); ++r)
            codes << docs.documentsModel()->index(r, 0).data().toString().trimmed();
        return codes;
    };
    const auto code = [&](int doc) {
        return text(QStringLiteral("SELECT INV_DOC_CODE FROM inv_material_transactions_main WHERE ID = ?"), {doc});
    };

    // Another order's build: the typed change is asked about first; kept, nothing is built.
    form->showPage(&orders);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(3));
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->btn_OutClick());
    EXPECT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(waiting(), 1);
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_EQ(form->issue().DocId(), first);
    EXPECT_DOUBLE_EQ(form->issue().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 10);

    // Saved, the other order's document is built, listed alone, current and shown.
    form->showPage(&orders);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(3));
    op.answerConfirm(true);
    ASSERT_TRUE(form->btn_OutClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    const int second = form->issue().DocId();
    ASSERT_NE(second, first);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ? "
                                           "ORDER BY id"), {first}), 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownCodes(), QStringList{code(second)});
    EXPECT_EQ(docs.documentsGrid()->currentSourceRow(), 0);
    EXPECT_EQ(docs.positionLabel()->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(form->issue().Header().value(0, QStringLiteral("ID")).toInt(), second);
    EXPECT_TRUE(docs.isEditing());

    // Every waiting document listed: the first is current and shown; a click shows the other.
    docs.sbtnOutDocAllClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownCodes(), (QStringList{code(first), code(second)}));
    EXPECT_EQ(docs.documentsGrid()->currentSourceRow(), 0);
    EXPECT_EQ(form->issue().DocId(), first);
    docs.documentsGrid()->setCurrentSourceRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(docs.documentsGrid()->currentSourceRow(), 1);
    EXPECT_EQ(docs.positionLabel()->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(form->issue().DocId(), second);
    EXPECT_TRUE(docs.isEditing());

    // 处理完成 posts the document the list has current.
    op.answerConfirm(true);
    EXPECT_EQ(docs.BitBtn1Click(), int(WipIssue::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {first}),
              QStringLiteral("NEW"));
    EXPECT_NE(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {second}),
              QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(allotted(301), 4);
    EXPECT_DOUBLE_EQ(allotted(101), 0);
}

// The summary tab adds the open material of the ticked orders by item, exports and prints it.
TEST_F(WipIssueForm, SumsTheTickedOrdersMaterial)
{
    c().exec(QStringLiteral("UPDATE WIP_Main SET UPDATE_TO_NEXT = 'Y'"));
    order(3, 9, 1);
    component(301, 3, 1, 100);
    Open();
    Search(QStringLiteral("P"));
    TWipIssueOrdersPage& orders = *form->ordersPage();
    ASSERT_EQ(orders.tickedOrders().size(), 2);
    // Nothing to print before the summary.
    orders.btnGridPrnClick();
    EXPECT_TRUE(shell->prints.empty());
    ASSERT_EQ(orders.btnCAlcuClick(), 1);
    // The unticked order is hidden until the filter button shows every order again.
    const int unticked = orders.grid()->viewRow(orders.rowOfKey(3));
    EXPECT_TRUE(orders.grid()->isRowHidden(unticked));
    orders.SpeedButton1Click();
    EXPECT_FALSE(orders.grid()->isRowHidden(unticked));
    QTableWidget& grid = *orders.summaryGrid();
    EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("M1"));
    // 20 + (5 - 2); the stock of both locations.
    EXPECT_EQ(grid.item(0, 3)->text(), QStringLiteral("23"));
    EXPECT_EQ(grid.item(0, 3)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(grid.item(0, 4)->text(), QStringLiteral("42"));
    EXPECT_EQ(grid.horizontalHeaderItem(3)->text(), QStringLiteral("汇总数量"));
    orders.BitBtn3Click();
    ASSERT_FALSE(shell->exports.empty());
    EXPECT_EQ(shell->exports.back().model->rowCount(), 1);
    orders.btnGridPrnClick();
    ASSERT_FALSE(shell->prints.empty());
    EXPECT_EQ(shell->prints.back().rows, 1);

    // With the summary in use a posting leaves the list as it was: the ticks of the window
    // and the filter stay, and the posted order leaves it.
    ASSERT_EQ(orders.btnCAlcuClick(), 1);
    ui::ListRowsModel* rows = orders.listRows();
    ASSERT_TRUE(rows->setData(rows->index(orders.rowOfKey(2), rows->columnOf(QStringLiteral("UPDATE_TO_NEXT"))), Qt::Unchecked,
                              Qt::CheckStateRole));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(1));
    ASSERT_TRUE(form->btn_OutClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    op.answerConfirm(true);
    ASSERT_EQ(form->docPage()->BitBtn1Click(), int(WipIssue::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(orders.summaryFilterInUse());
    EXPECT_LT(orders.rowOfKey(1), 0);
    ASSERT_GE(orders.rowOfKey(3), 0);
    EXPECT_TRUE(orders.grid()->isRowHidden(orders.grid()->viewRow(orders.rowOfKey(3))));
    EXPECT_FALSE(orders.grid()->isRowHidden(orders.grid()->viewRow(orders.rowOfKey(2))));
    EXPECT_TRUE(orders.tickedOrders().isEmpty());
    // Without the filter a new search starts from the ticks stored.
    orders.SpeedButton1Click();
    EXPECT_FALSE(orders.summaryFilterInUse());
    EXPECT_FALSE(orders.grid()->isRowHidden(orders.grid()->viewRow(orders.rowOfKey(3))));
    EXPECT_TRUE(orders.reopen(2));
    EXPECT_EQ(orders.tickedOrders(), QList<int>{2});
}

// The component tab replaces a line by its substitute, adds one and refuses an issued line.
TEST_F(WipIssueForm, ChangesTheComponentLinesOfTheCurrentOrder)
{
    item(5, QStringLiteral("S1"));
    c().exec(QStringLiteral("INSERT INTO inv_items_replace (ITEM_ID, Replace_Item_ID, Replace_Item_Code, Replace_Item_Name, "
                            "Replace_proportion) VALUES (1, 5, 'S1', '物料S1', 1.5)"));
    dm->GlobalParams().SetSys712055(true);
    Open();
    Search(QStringLiteral("P"));
    TWipIssueOrdersPage& orders = *form->ordersPage();
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(1));
    ASSERT_EQ(orders.detailRows()->rowCount(), 1);
    orders.detailGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(orders.subDetailRows()->rowCount(), 1);
    orders.subDetailGrid()->setCurrentSourceRow(0);
    EXPECT_EQ(orders.subDetailRows()->value(0, QStringLiteral("Replace_Item_Code")).toString().trimmed(), QStringLiteral("S1"));
    EXPECT_TRUE(orders.N1Click());
    ASSERT_EQ(orders.detailRows()->rowCount(), 2);
    orders.detailGrid()->setCurrentSourceRow(0);
    orders.subDetailGrid()->setCurrentSourceRow(0);
    op.answerConfirm(true);
    ASSERT_TRUE(orders.btnChangeClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = 101")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = 5 AND WIP_ID = 1")), 2);
    // The item cell re-itemises a line not issued from, once asked (MSG21).
    ASSERT_NE(orders.itemPicker(), nullptr);
    const int added = orders.detailRows()->rowOfKey(
        c().scalar(QStringLiteral("SELECT MAX(id) FROM WIP_SubItems_ALL WHERE WIP_ID = 1")));
    ASSERT_GE(added, 0);
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(orders.dblkitemExit(added, QStringLiteral("P2"))) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG21")));
    EXPECT_EQ(orders.detailRows()->value(added, QStringLiteral("ITEM_CODE")).toString().trimmed(), QStringLiteral("P2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 1 AND INV_ITEM_ID = 8")), 1);
    // Answered no, the line keeps its item.
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(orders.dblkitemExit(added, QStringLiteral("S1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 1 AND INV_ITEM_ID = 8")), 1);

    // Order 2's line was issued from: it stays, and its item cell does not open.
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(2));
    orders.detailGrid()->setCurrentSourceRow(0);
    EXPECT_FALSE(orders.deleteComponentLine());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG22")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 201")), 1);
    op.clear();
    ui::GridView& grid3 = *orders.detailGrid();
    grid3.edit(grid3.model()->index(grid3.viewRow(0), orders.detailRows()->columnOf(QStringLiteral("ITEM_CODE"))));
    EXPECT_TRUE(grid3.findChildren<ui::LookupCombo*>().isEmpty());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG20")));
    EXPECT_FALSE(orders.dblkitemExit(0, QStringLiteral("S1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 201 AND INV_ITEM_ID = 1")), 1);
}

// With sales-order material the document page shows the order's requirements beside the
// line, keeps the build's lot of a made item while the kit is whole, and follows the lot
// chosen; a lot an open sales order holds is refused.
TEST_F(WipIssueForm, FollowsTheSalesOrderRequirementsOfTheOrderAndTheLot)
{
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, CURRENT_STATE) VALUES (1, '5'), (2, '5'), (3, '9')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID) VALUES (61, 1), (62, 2), (63, 3)"));
    c().exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_LINE_id = 61 WHERE id = 1"));
    // Made lots: received from work orders for sales-order lines.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_TYPE = 'WIP' WHERE Transaction_type = 'I'"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = CASE WHEN WAREHOUSE_AREA_LOCATION_CODE = 'L1' "
                            "THEN 61 ELSE 62 END"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, New_Item_id, NdChgeToNum) "
                            "VALUES (1, 61, 8, 1, 2), (2, 63, 9, 1, 4)"));
    Open();
    Search(QStringLiteral("P1"));
    TWipIssueOrdersPage& orders = *form->ordersPage();
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(1));
    // The order's own lot holds 12 of the 20: six sets, asked about.
    op.answerConfirm(true);
    ASSERT_TRUE(form->btn_OutClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    TWipIssueDocPage& docs = *form->docPage();
    ASSERT_EQ(form->issue().Lines().rowCount(), 1);
    docs.showIssue();
    docs.linesGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(docs.tv1()->rowCount(), 1);
    const QModelIndex root = docs.tv1()->index(0, 0);
    EXPECT_EQ(docs.tv1()->data(root).toString(), QStringLiteral("M1_物料M1"));
    EXPECT_EQ(docs.tv1()->property("soLine").toInt(), 61);
    ASSERT_EQ(docs.requirements1()->rowCount(), 1);
    EXPECT_EQ(docs.tv1Change(root), 0);
    // The build's lot stays while the order's kit is whole.
    EXPECT_TRUE(docs.locationLocked());
    EXPECT_EQ(docs.dblc_LocExit(), int(WipIssue::Result::Refused));

    // The order's lot goes to a closed order: no kit, the line may take another lot.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 63 WHERE SoLineID = 61"));
    docs.showIssue();
    docs.linesGrid()->setCurrentSourceRow(0);
    EXPECT_FALSE(docs.locationLocked());
    const db::DataSet choices = form->issue().LotChoices(0);
    ASSERT_EQ(choices.rowCount(), 2);
    for (int r = 0; r < choices.rowCount(); ++r) {
        const bool held = choices.value(r, QStringLiteral("SoLineID")).toInt() == 62;
        op.clear();
        op.answerConfirm(false);
        EXPECT_EQ(docs.lotChosen(0, WipIssue::LotChoiceKey(choices, r)),
                  int(held ? WipIssue::Result::Refused : WipIssue::Result::Done));
        // The location stays L1 either way; the lot's tree follows the lot chosen.
        EXPECT_EQ(form->issue().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().trimmed(),
                  QStringLiteral("L1"));
        EXPECT_EQ(docs.TV2()->property("soLine").toInt(), held ? 62 : 63);
        ASSERT_EQ(docs.TV2()->rowCount(), 1);
        EXPECT_EQ(docs.TV2()->data(docs.TV2()->index(0, 0)).toString(), QStringLiteral("M1_物料M1"));
        EXPECT_EQ(docs.requirements2()->rowCount(), held ? 0 : 1);
        EXPECT_EQ(docs.TV2Change(docs.TV2()->index(0, 0)), held ? -1 : 0);
        if (held) {
            EXPECT_EQ(op.lastText(), QStringLiteral("订单占用不可挪用"));
        }
    }
    EXPECT_EQ(docs.BitBtn5Click(), int(WipIssue::Result::Dropped));
}

} // namespace
