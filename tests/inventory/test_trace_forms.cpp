// The slow-moving stock, the two lot traces and the two scrap screens driven offscreen on both
// databases: registered under their menu codes, queried, traced and clicked as an operator
// would, and never writing.
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/InventoryForms.h"
#include "inventory/lottrace/TraceForms.h"
#include "inventory/scrap/ScrapForms.h"
#include "inventory/slowstock/TfrmInvItemLongTimeQry.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormRegistry.h"
#include <QAbstractItemModel>
#include <QColor>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::inventory;

namespace {

// Sets up one chain to trace: 100 of M1 bought from vendor V1, 40 of them issued to work order 10,
// and 20 of product P2 received from that order. The add right is not set here; the tests that
// look at money set it themselves.
class TraceForms : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // Nothing below may run on a skipped test, since the base has then not finished preparing
        // the database.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        item(1, QStringLiteral("M1"), 2.5);
        item(2, QStringLiteral("P2"), 1, QStringLiteral("WIP"));
        // The order's id 10 is what the movement lines below carry as SOURCE_LINE_ID, and item 2
        // is the product it makes.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, WIP_CODE) VALUES (10, 2, 'WIP-10')"));
        location(QStringLiteral("L1"), 1, 100);
        // With the 100 on L1, the 70 affirmed here and the minimum of 20 below leave 100 - 70 - 20
        // = 10 as slow-moving surplus.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET MrpAffirmQty = 70 WHERE CODE = 'L1'"));
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 20 WHERE ID = 1"));
        // Keeps the id of the receipt's detail line, which the issue further down names as the lot
        // it draws from.
        received_ = lot(1, QStringLiteral("L1"), 100, QStringLiteral("1"), QStringLiteral("2024-02-20 08:00:00"));
        // Gives the receipt the vendor the usage trace selects by. Its date, 20 February, is also
        // the last day of the range the lot-trace tests ask for.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET VENDOR_CODE = 'V1', vendor_name = '供应商一', "
                                "CREATION_DATE = '2024-02-20 08:00:00', DOC_CREATED_DATE = '2024-02-20 08:00:00' "
                                "WHERE ID = (SELECT doc_ID FROM inv_material_transactions_Detail WHERE id = ?)"),
                 {received_});
        // The issue of 21 February names the product it was made for, which the lot trace shows as
        // the source's text. The receipt of 22 February leaves those fields null.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SC_INV_ITEM_CODE, "
                                "SC_INV_ITEM_NAME, CREATION_DATE) VALUES (900, 'O', 'WIP', 'P2', '产品二', '2024-02-21 08:00:00'), "
                                "(901, 'I', 'WIP', NULL, NULL, '2024-02-22 08:00:00')"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "Trans_QUANTITY, intransLineID, SOURCE_LINE_ID, TEST_ID) VALUES "
                                "(9000, 900, 1, 'M1', '物料M1', 40, ?, 10, 0), (9001, 901, 2, 'P2', '产品二', 20, 0, 10, 0)"),
                 {received_});
    }
    void TearDown() override
    {
        // Detached first, so that the data module is not left pointing at a destroyed shell.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InventoryTest::TearDown();
    }
    // Sums up the stock lines, their open quantity and the scrap tables in one string. A test
    // takes it before opening a form and again at the end; equal strings mean that none of these
    // figures moved.
    QString written()
    {
        // SUM over no rows is NULL, and NULL would swallow the whole concatenated text, hence the
        // COALESCE to 0.
        return text(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(Qty_LotCanUse), 0) FROM inv_material_transactions_Detail"))
            + text(QStringLiteral("SELECT COUNT(*) FROM ITEMS_SCRAP_MAIN")) + text(QStringLiteral("SELECT COUNT(*) FROM ITEMS_SCRAP_DETAIL"));
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    int received_ = 0;
};

TEST_F(TraceForms, TheFiveWindowsAreRegisteredUnderTheirCodes)
{
    // Starts from an empty registry, so the fixture's own cannot supply a code that RegisterForms
    // left out.
    FormRegistry registry;
    inventory::RegisterForms(registry);
    for (const char* code : {"INVITEMLTQ", "POITEMUSE", "INVINUSE", "WIPSCRAP", "ITEMSCRAP"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

// Opens the form three times, because its columns and tabs are checked as they stand after
// opening: with the add right, then also with the sales-order switch, then with neither.
TEST_F(TraceForms, SlowStockReadsTheTabShownAndItsMoneyOnlyWithTheAddRight)
{
    dm->GlobalParams().SetCanAdd(true);
    {
        test::OpenedForm<TfrmInvItemLongTimeQry> form(*dm);
        EXPECT_EQ(form.rowCount(), 1); // the stock rows are opened, the summary is shown
        EXPECT_EQ(form.resultPages()->currentWidget(), form.gridNond);
        // The summary has no rows until it is queried, though the stock rows behind it were read
        // on opening.
        EXPECT_EQ(form.summaryRows(form.gridNond)->rowCount(), 0);
        // The tab is not created at all without the switch, so code that uses this pointer has to
        // allow for null.
        EXPECT_EQ(form.gridOrdSpe, nullptr); // without 201040
        // columnOf gives a negative number for a column that is not there; the last form in this
        // test relies on that.
        EXPECT_GE(form.listRows()->columnOf(QStringLiteral("Moneyall")), 0);
        // "查询" on the summary reads it alone; its slow-moving cells are red.
        form.BitBtn1Click();
        const db::DataSet* summary = form.summaryRows(form.gridNond);
        ASSERT_EQ(summary->rowCount(), 1);
        // 100 in stock less 70 affirmed and 20 minimum leaves 10.
        EXPECT_DOUBLE_EQ(summary->value(0, QStringLiteral("MoreQty")).toDouble(), 10);
        // The query reads the tab on show, so the detail stays empty until its own turn below.
        EXPECT_EQ(form.summaryRows(form.gridDetail)->rowCount(), 0);
        const QAbstractItemModel* nond = form.gridNond->model();
        for (int column = 0; column < nond->columnCount(); ++column) {
            const QString field = nond->headerData(column, Qt::Horizontal).toString();
            const bool slowCell = field == QStringLiteral("库位库存") || field == QStringLiteral("MRP确认需求")
                || field == QStringLiteral("呆滞数量");
            // Compares "is red" with "should be red" for each column, so a red cell too many fails
            // just as a missing one does.
            EXPECT_EQ(nond->index(0, column).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), slowCell)
                << field.toStdString();
        }
        form.showResultPage(form.gridDetail);
        form.BitBtn1Click();
        EXPECT_EQ(form.summaryRows(form.gridDetail)->rowCount(), 1);
        // The stock rows' tab reads its rows; the others keep what they show.
        form.showResultPage(form.grid());
        form.Grid1TitleButtonClick(QStringLiteral("ITEM_name"));
        EXPECT_EQ(form.lblSearch->text(), QStringLiteral("项目名称"));
        // A text that matches nothing empties the stock rows, while the summary keeps the row it
        // read earlier.
        form.edtSearch->setText(QStringLiteral("none"));
        form.BitBtn1Click();
        EXPECT_EQ(form.rowCount(), 0);
        EXPECT_EQ(form.summaryRows(form.gridNond)->rowCount(), 1);
        // The lower-case m still finds 物料M1, so the search takes part of a name and ignores case.
        form.edtSearch->setText(QStringLiteral("物料m"));
        form.BitBtn1Click();
        ASSERT_EQ(form.rowCount(), 1);
        // A click on this column changes the sort label, while the search label goes back to the
        // item code instead of taking the column's title.
        form.Grid1TitleButtonClick(QStringLiteral("befDays"));
        EXPECT_EQ(form.lblSearch->text(), QStringLiteral("项目编码"));
        EXPECT_EQ(form.lblSort->text(), msg(QStringLiteral("frmInvItemLongTimeQry"), QStringLiteral("MSG04")));
        // The source-kind column names the kinds as the grid's hint while it is current.
        const int kind = form.listRows()->columnOf(QStringLiteral("OPERATE_TYPE"));
        // The hint depends on the current column, so moving to column 0 below must clear it again.
        form.grid()->setCurrentIndex(form.grid()->model()->index(0, kind));
        EXPECT_EQ(form.grid()->toolTip(), msg(QStringLiteral("frmInvItemLongTimeQry"), QStringLiteral("MSG01")));
        form.grid()->setCurrentIndex(form.grid()->model()->index(0, 0));
        EXPECT_TRUE(form.grid()->toolTip().isEmpty());
    }
    // With sales-order-specific material: the closed orders' tab with the line's requirements,
    // and the substitutions naming the summary's item.
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CURRENT_STATE) VALUES (1, 'SO1', '8')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY) "
                            "VALUES (31, 1, 2, 'P2', 4)"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (id, SOLINEID, SUB_ITEM_ID, New_Item_id, Need_QUANTITY, "
                            "NdChgeToNum, TechComment) VALUES (1, 31, 2, 1, 1, 2, '镀锌')"));
    location(QStringLiteral("L2"), 2, 5);
    const int made = lot(2, QStringLiteral("L2"), 5);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 31 WHERE id = ?"), {made});
    {
        test::OpenedForm<TfrmInvItemLongTimeQry> form(*dm);
        ASSERT_NE(form.gridOrdSpe, nullptr);
        ASSERT_NE(form.gridSubs, nullptr);
        form.BitBtn1Click();
        // Called by hand to load the substitutions for the summary's current row.
        form.qryNotNdAfterScroll();
        EXPECT_EQ(form.gridSubs->model()->rowCount(), 1);
        EXPECT_EQ(form.ClosedOrderRows().rowCount(), 0); // read only while its tab is shown
        form.showResultPage(form.pageOrdSpe);
        form.BitBtn1Click();
        // Asserted before the requirements, which belong to the order row that is current.
        ASSERT_EQ(form.ClosedOrderRows().rowCount(), 1);
        ASSERT_EQ(form.RequirementRows().rowCount(), 1);
        EXPECT_EQ(form.RequirementRows().value(0, QStringLiteral("TechComment")).toString(), QStringLiteral("镀锌"));
    }
    dm->GlobalParams().SetSys201040(false);
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TfrmInvItemLongTimeQry> form(*dm);
    // Without the add right the money column is absent from the model, not merely blank.
    EXPECT_LT(form.listRows()->columnOf(QStringLiteral("Moneyall")), 0);
}

// The stock rows show the reference values the company uses (511001), titled as it calls
// them, on the list and on the detail of slow-moving stock alike.
TEST_F(TraceForms, SlowStockShowsTheReferenceColumnsTheCompanyUses)
{
    // exec returns the number of rows changed. 0 means the database came without row 511001, so it
    // is inserted; either way one set-up row is in place before the form opens.
    if (c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = 1, charField1 = '长度' WHERE id = 511001")) == 0)
        c().exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1) VALUES (511001, 1, '长度')"));
    test::OpenedForm<TfrmInvItemLongTimeQry> form(*dm);
    // The cast gives both entries the same pointer type, which the braced list needs to deduce its
    // own.
    for (QAbstractItemModel* rows : {static_cast<QAbstractItemModel*>(form.listRows()), form.gridDetail->model()}) {
        QStringList titles;
        for (int column = 0; column < rows->columnCount(); ++column)
            titles << rows->headerData(column, Qt::Horizontal).toString();
        EXPECT_TRUE(titles.contains(QStringLiteral("长度"))) << titles.join(QLatin1Char('|')).toStdString();
        // Reference values that are not in use must be left out altogether, not shown under their
        // raw field names.
        for (const char* unused : {"refValue11", "refValue12", "refValue32"})
            EXPECT_FALSE(titles.contains(QString::fromLatin1(unused))) << unused;
    }
}

// A set-up row that cannot be read is told, and the stock rows keep their columns without the
// reference values.
TEST_F(TraceForms, SlowStockToldAFailedReadOfTheReferenceSetUpKeepsItsOtherColumns)
{
    // The set-up is valid at first, so the missing column further down can be put down to the
    // failed read and not to an unused value.
    if (c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = 1, charField1 = '长度' WHERE id = 511001")) == 0)
        c().exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1) VALUES (511001, 1, '长度')"));
    // Renaming a single column makes the read of the set-up fail while its row is still there.
    c().exec(QStringLiteral("ALTER TABLE syscode_publish RENAME COLUMN charField6 TO charField6_off"));
    test::OpenedForm<TfrmInvItemLongTimeQry> form(*dm);
    // The messages are joined because others may stand beside this one, and case is ignored
    // because a database may report the name in its own case.
    EXPECT_TRUE(op.texts().join(u'|').contains(QStringLiteral("charField6"), Qt::CaseInsensitive))
        << op.texts().join(u'|').toStdString();
    for (QAbstractItemModel* rows : {static_cast<QAbstractItemModel*>(form.listRows()), form.gridDetail->model()}) {
        QStringList titles;
        for (int column = 0; column < rows->columnCount(); ++column)
            titles << rows->headerData(column, Qt::Horizontal).toString();
        for (const char* shown : {"项目编码", "库位", "数量", "入库时间"})
            EXPECT_TRUE(titles.contains(QString::fromUtf8(shown))) << shown << ": " << titles.join(u'|').toStdString();
        // 长度 was switched on above and is gone as well: one failed read costs the form its
        // reference columns together, while the ordinary ones stay.
        for (const char* gone : {"长度", "refValue11", "refValue32"})
            EXPECT_FALSE(titles.contains(QString::fromUtf8(gone))) << gone;
    }
}

TEST_F(TraceForms, UsageTraceListsTheVendorsReceiptsAndFollowsTheTickedOnes)
{
    // Taken before the form is opened, so that writes made by opening it would show too.
    const QString before = written();
    test::OpenedForm<Tfrm_POITEMUSE> form(*dm);
    form.DateTimePicker1->setDate(QDate(2024, 2, 1));
    form.DateTimePicker2->setDate(QDate(2024, 3, 1));
    // The dates are set but no vendor is chosen, and the query asks for both.
    form.btnFindClick();
    EXPECT_EQ(op.lastText(), QStringLiteral("请先选择时间范围，并选择一个供应商，再进行查询"));
    // Refreshed before the choice is made; the result of setCode tells whether V1 is among the
    // vendors.
    form.RefreshVendors();
    ASSERT_TRUE(form.wwDBLookupCombo1->setCode(QStringLiteral("V1")));
    form.btnFindClick();
    ASSERT_EQ(form.rowCount(), 1);
    // The receipt is listed but not ticked, so the trace asks for a choice instead of following
    // whatever row is current.
    form.TraceClick();
    EXPECT_EQ(op.lastText(), QStringLiteral("请在左侧选择要查询的物料条码，然后再试！"));
    form.TickAll(true);
    form.TraceClick();
    ASSERT_EQ(form.Result().rowCount(), 3); // the receipt, the issue, the order's receipt
    EXPECT_EQ(form.Result().value(1, QStringLiteral("LINE_ID")).toInt(), 9000);
    EXPECT_EQ(form.Result().value(2, QStringLiteral("LINE_ID")).toInt(), 9001);
    EXPECT_EQ(before, written());
}

TEST_F(TraceForms, LotTraceOpensTheTreeNodeByNodeWithTheSourceOfEach)
{
    const QString before = written();
    test::OpenedForm<Tfrm_InvIn_Use> form(*dm);
    EXPECT_EQ(form.tree()->objectName(), QStringLiteral("tvUse")); // the base's tree
    EXPECT_EQ(form.treeFooter(), static_cast<QWidget*>(form.ImageItem));
    form.dtpFrom->setDate(QDate(2024, 2, 1));
    // The receipt was made at 08:00 on this very day, so the end date has to count as a whole day
    // for it to be found.
    form.dtpTo->setDate(QDate(2024, 2, 20));
    form.edtItemCode->setText(QStringLiteral("M1"));
    form.btnQueryClick();
    form.TraceClick();
    // Without an argument NodeKeys gives the roots; with a node's key it gives that node's
    // children.
    const QVariantList roots = form.NodeKeys();
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(form.NodeText(roots.at(0)), QStringLiteral("M1_")); // the line's own name, none here
    EXPECT_EQ(form.pages->currentIndex(), 1);
    // The root is chosen, and so opened into the stock-out's source.
    const QVariantList sources = form.NodeKeys(roots.at(0));
    ASSERT_EQ(sources.size(), 1);
    // Built from the issue's document: its kind WIP, then the code and name of the product it was
    // made for.
    EXPECT_EQ(form.NodeText(sources.at(0)), QStringLiteral("WIP__P2_产品二"));
    EXPECT_EQ(form.StockOutShown().rowCount(), 1);
    EXPECT_FALSE(form.inPages->isTabVisible(1)); // no receipt inspection
    // A second click reads the lists again and adds no children.
    c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE id = 9000"));
    form.NodeClick(roots.at(0));
    EXPECT_EQ(form.StockOutShown().rowCount(), 0);
    EXPECT_EQ(form.NodeKeys(roots.at(0)).size(), 1);
    // Puts the same line back, for the trace of the source below and for the comparison of the
    // figures at the end.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                            "Trans_QUANTITY, intransLineID, SOURCE_LINE_ID, TEST_ID) VALUES (9000, 900, 1, 'M1', '物料M1', 40, ?, 10, 0)"),
             {received_});
    form.NodeClick(sources.at(0));
    ASSERT_EQ(form.NodeKeys(sources.at(0)).size(), 1);
    EXPECT_TRUE(form.sourcePages->isTabVisible(1));
    EXPECT_FALSE(form.sourcePages->isTabVisible(2));
    EXPECT_EQ(form.StockInShown().rowCount(), 1);
    EXPECT_EQ(before, written());
}

TEST_F(TraceForms, LotTraceWorkOrderPagesReadTheOrdersFirstArticlesTicketsAndDossiers)
{
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME) VALUES (20, 10, 'T1', '车削')"));
    // Two tickets of the same order, but for different operations. T1 is the current one, so
    // ticket 30 is shown and ticket 31 is left out.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID, TechCODE, CODE) VALUES (30, 10, 20, 'T1', 'PG-30'), "
                            "(31, 10, 20, 'T9', 'PG-31')"));
    // One finished quantity under each ticket, so the list under ticket 30 must hold a single row
    // even though two were stored.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, ActFinishQty) VALUES (40, 30, 5), (41, 31, 6)"));
    // First articles: of the operation, one still requested (state 1) and one of the whole order.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, WIP_ID, TechCODE) VALUES "
                            "(50, 'TECH', '3', 10, 'T1'), (51, 'TECH', '1', 10, 'T1'), (52, 'WIP', '3', 10, NULL), "
                            "(53, 'TECH', '3', 10, 'T9')"));
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, Check_special_code, ACT_VALUE) VALUES (60, 50, 'D1', 9.98)"));
    // Dossier 71 belongs to work order 11 and must stay out of order 10's page.
    c().exec(QStringLiteral("INSERT INTO PdtDocumentMain (id, WipID, PdtSN) VALUES (70, 10, 'SN-70'), (71, 11, 'SN-71')"));
    c().exec(QStringLiteral("INSERT INTO PdtDocumentDetail (ID, MainID, ItemCode, ItemSN) VALUES (80, 70, 'M1', 'M1-001')"));
    const QString before = written();
    test::OpenedForm<Tfrm_InvIn_Use> form(*dm);
    form.dtpFrom->setDate(QDate(2024, 2, 1));
    form.dtpTo->setDate(QDate(2024, 2, 20));
    form.btnQueryClick();
    form.TraceClick();
    // value(0) on an empty list gives an invalid QVariant instead of reading past the end, so a
    // missing root is reported by the check below and does not crash the test.
    const QVariantList sources = form.NodeKeys(form.NodeKeys().value(0));
    ASSERT_EQ(sources.size(), 1);
    form.NodeClick(sources.at(0));
    ASSERT_TRUE(form.sourcePages->isTabVisible(1));
    EXPECT_EQ(form.RowsOf(form.gridWip)->rowCount(), 1);
    EXPECT_EQ(form.RowsOf(form.gridTickets)->rowCount(), 1); // the current operation's tickets
    // One expected page: where it sits, its upper and lower grid, the id of the one row above and
    // the number of rows below.
    struct Page {
        int index;
        ui::GridView* grid;
        ui::GridView* under;
        int id;     // the row shown
        int under_; // rows under it
    };
    // First article 52 was given no measured values, which is why its page expects 0 rows below
    // where the others expect 1.
    for (const Page& page : {Page{1, form.gridTechFirst, form.gridTechFirstD, 50, 1}, Page{2, form.gridWipFirst, form.gridWipFirstD, 52, 0},
                             Page{3, form.gridChecks, form.gridChecksD, 30, 1}, Page{4, form.gridDossiers, form.gridDossierParts, 70, 1}}) {
        form.wipPages->setCurrentIndex(page.index);
        const db::DataSet& rows = *form.RowsOf(page.grid);
        // Asserted, because the next line reads row 0.
        ASSERT_EQ(rows.rowCount(), 1) << page.index;
        EXPECT_EQ(rows.value(0, QStringLiteral("id")).toInt(), page.id) << page.index;
        EXPECT_EQ(form.RowsOf(page.under)->rowCount(), page.under_) << page.index;
    }
    // A node of another kind closes the work order's side.
    form.NodeClick(form.NodeKeys().value(0));
    EXPECT_FALSE(form.sourcePages->isTabVisible(1));
    EXPECT_EQ(form.RowsOf(form.gridWip)->rowCount(), 0);
    EXPECT_EQ(before, written());
}

TEST_F(TraceForms, ScrapScreensStayEmptyAndInertWithoutTheEditRight)
{
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (901, 0, 'D91', '废料车间')"));
    const QString before = written();
    // The two rounds reach the same result by different ways: with the right, the enabled buttons
    // find nothing chosen to act on; without it, Qt ignores a click on a disabled button.
    for (bool canEdit : {true, false}) {
        dm->GlobalParams().SetCanEdit(canEdit);
        test::OpenedForm<Tfrmtv_DeptItemScrap> dept(*dm);
        ASSERT_TRUE(dept.Opened());
        EXPECT_EQ(dept.gridItems->model()->rowCount(), 0);
        EXPECT_EQ(dept.btnMake->isEnabled(), canEdit);
        EXPECT_EQ(dept.btnDo->isEnabled(), canEdit);
        EXPECT_EQ(dept.PageControl1->tabText(1), QStringLiteral("报废处理"));
        dept.btnMake->click();
        test::OpenedForm<TfrmInv_ItemScrap> items(*dm);
        EXPECT_EQ(items.rowCount(), 2);
        // Typing is enough to filter, with no query pressed. The small p keeps P2 of the two
        // items, so case does not matter.
        items.edtCode->setText(QStringLiteral("p"));
        EXPECT_EQ(items.rowCount(), 1);
        EXPECT_EQ(items.gridLocations->model()->rowCount(), 0);
        // Looked up by object name, so a button renamed in the form gives null and stops the test
        // here.
        auto* make = items.findChild<QToolButton*>(QStringLiteral("btnMake"));
        ASSERT_NE(make, nullptr);
        EXPECT_EQ(make->isEnabled(), canEdit);
        make->click();
    }
    // Covers both rounds at once: no click on any of the buttons, with or without the right, may
    // have added a scrap document or moved stock.
    EXPECT_EQ(before, written());
}

} // namespace
