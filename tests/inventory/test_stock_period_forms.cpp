// The stock-document lists, the period stock report with its repairs, and the safety-stock
// query driven offscreen on both databases, as an operator would.
#include "InventoryFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/InventoryForms.h"
#include "inventory/doclists/TfrmInvPrtDoc.h"
#include "inventory/periodstock/StockPeriodForms.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormRegistry.h"
#include "shared/TraceEntries.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::inventory;

namespace {

// A trace window as the quality subsystem gives it: it records what it was handed.
class FakeTrace : public QWidget, public TraceForwardEntry, public MaterialTreeEntry {
public:
    // Both entries write into the same list, so a test reads the newest hand-over whichever entry
    // was used. Document IN-1 with item M1 becomes "IN-1/M1".
    void traceDocumentItem(const QString& docCode, const QString& itemCode) override { handed << docCode + QLatin1Char('/') + itemCode; }
    void traceMaterialTree(const QString& operateType, qint64 sourceLineId, qint64 rootLineId) override
    {
        handed << QStringLiteral("%1/%2/%3").arg(operateType).arg(sourceLineId).arg(rootLineId);
    }
    QStringList handed;
};

// Sets up one purchase order, a receipt of 10 against it and an issue of 2 from that receipt,
// leaving 8 on location L1. The expected counts and quantities in the tests below follow from
// these rows.
class StockListForms : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be asked
        // for here before dm is used.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        // Both rights are on from the start. A test about a missing right takes it away before it
        // opens the form.
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetCanAdd(true);
        item(1, QStringLiteral("M1"), 2);
        item(2, QStringLiteral("M2"), 3);
        // 8 is the 10 received less the 2 issued below, so the location agrees with its movements;
        // the in/out report works its opening quantity back from this figure.
        location(QStringLiteral("L1"), 1, 8);
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE) "
                                "VALUES (1, 'PO-1', 'V1', '供应商一', '6', '2024-02-20 08:00:00')"));
        // lot() returns the id of the detail line, not of the document; the statements below reach
        // the document through the line's doc_ID.
        receipt_ = lot(1, QStringLiteral("L1"), 10);
        // Ties the receipt to order 1 and dates it 20 February, inside the range the stock-in list
        // opens with.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET SOURCE_HEADER_ID = 1, INV_DOC_CODE = 'IN-1', "
                                "CREATION_DATE = '2024-02-20 09:00:00', DOC_CREATED_DATE = '2024-02-20 09:00:00' "
                                "WHERE ID = (SELECT doc_ID FROM inv_material_transactions_Detail WHERE id = ?)"),
                 {receipt_});
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_of_Unit = 4.5, SOURCE_LINE_ID = 77 WHERE id = ?"),
                 {receipt_});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, OPERATE_TYPE, "
                                "CUR_STATE, CREATION_DATE, DOC_CREATED_DATE) VALUES (900, 'OUT-9', 'O', 'CHKOUT', '8', "
                                "'2024-02-25 08:00:00', '2024-02-25 08:00:00')"));
        // intransLineID names the receipt line the 2 pieces were taken from. The receipt's own
        // open rest is not lowered here, which leaves the lot repair something to correct.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, intransLineID) VALUES (9000, 900, 1, 'M1', '物料M1', "
                                "'L1', 2, ?)"),
                 {receipt_});
    }
    void TearDown() override
    {
        // The data module lets go of the shell before the shell is destroyed, so it never holds a
        // dangling pointer. dm is checked because SetUp may have stopped early.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InventoryTest::TearDown();
    }
    // Reads the titles from the grid's model, so a column merely hidden in the view would still be
    // listed; a title missing here means the model has no such column.
    static QStringList Titles(ui::GridView* grid)
    {
        QStringList titles;
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            titles << grid->model()->headerData(col, Qt::Horizontal).toString();
        return titles;
    }
    // Declared before the shell that is built over it, so it is destroyed after it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    int receipt_ = 0;
};

TEST_F(StockListForms, EveryWindowIsRegisteredUnderItsCode)
{
    // A fresh registry rather than the fixture's, so what is found can only come from
    // RegisterForms. The code is streamed into the failure text because the loop goes on after a
    // miss.
    FormRegistry registry;
    inventory::RegisterForms(registry);
    for (const char* code : {"INVPRTINDOC", "INVPRTOTDOC", "FINQRYOT1", "INVINOUTQ", "INVPOINOUTQ", "FININVITEM", "INVCSMIOQ", "SAFEQTYQRY"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(StockListForms, StockInListFindsDocumentsBySourcePrintsAndHandsLinesToTheTraces)
{
    test::OpenedForm<TfrmInvPrtDoc> form(*dm, nullptr, &forms);
    // The range covers 31 days: 29 from 31 January to 29 February in a leap year, then 2 more. The
    // receipt of 20 February lies within it, so the first query needs no other dates.
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 1, 31));
    EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 3, 2));
    EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral("采购入库"));
    EXPECT_EQ(form.rowCount(), 0); // nothing before the first query
    // The trace windows are not registered yet: their entries are disabled.
    EXPECT_FALSE(form.N1->isEnabled());
    EXPECT_FALSE(form.NfindSub->isEnabled());
    // Calling the handler directly passes by the disabled action, so the handler has to refuse on
    // its own account.
    EXPECT_FALSE(form.N1Click());
    // Print without a document.
    EXPECT_FALSE(form.btnPrintClick());
    EXPECT_EQ(op.texts().constLast(), dm->GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG08")));

    form.BitBtn1Click();
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("PO_CODE")).toString(), QStringLiteral("PO-1"));
    ASSERT_EQ(form.detailRows()->rowCount(), 1);
    // The purchase tab has three levels. Making a row of the second list current is what fills the
    // third, so this must come before its rows are counted.
    form.detailGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.subDetailRows()->rowCount(), 1);
    EXPECT_TRUE(Titles(form.subDetailGrid()).contains(QStringLiteral("单价")));
    ASSERT_TRUE(form.btnPrintClick());
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("InvDoc_In.rmf"));
    EXPECT_EQ(shell->prints.back().rows, 1);
    form.BitBtn2Click();
    EXPECT_EQ(shell->exports.back().title,
              dm->GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG07")) + QStringLiteral("2024-01-31----2024-03-02"));

    // A title click chooses the search column and its label; the search is bound.
    form.GridTitleButtonClick(QStringLiteral("vendor_name"));
    EXPECT_EQ(form.searchColumn(), QStringLiteral("vendor_name"));
    EXPECT_EQ(form.lblSearch->text(), dm->GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG14")));
    // Pasted into the statement, the quote would end the literal and the OR would match every
    // order. As a bound value it is a name no vendor has, hence 0 rows.
    form.edtSearch->setText(QStringLiteral("供应商' OR '1'='1"));
    form.BitBtn1Click();
    EXPECT_EQ(form.rowCount(), 0);
    // Part of the name is enough: this text finds the vendor 供应商一.
    form.edtSearch->setText(QStringLiteral("供应商"));
    form.BitBtn1Click();
    EXPECT_EQ(form.rowCount(), 1);

    // The other stock-ins list their documents at once, with the lines as the detail.
    form.PageControl1->setCurrentIndex(5);
    EXPECT_EQ(form.currentSource(), DocSource::Other);
    EXPECT_EQ(form.rowCount(), 0);
}

TEST_F(StockListForms, OrdersAreSearchedByTheirCommentsAndAListThatCannotBeReadSaysSo)
{
    // No WHERE is needed, since the setup made a single order.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET COMMENTS = '加急订单'"));
    {
        test::OpenedForm<TfrmInvPrtDoc> form(*dm, nullptr, &forms);
        form.GridTitleButtonClick(QStringLiteral("COMMENTS"));
        EXPECT_EQ(form.searchColumn(), QStringLiteral("COMMENTS"));
        EXPECT_EQ(form.lblSearch->text(), dm->GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG15")));
        // The first text is part of the comment 加急订单 and finds the order. The second is not and
        // finds none, which shows that the filter is really applied.
        for (const auto& [text, rows] : {std::pair{QStringLiteral("加急"), 1}, std::pair{QStringLiteral("普通"), 0}}) {
            form.edtSearch->setText(text);
            form.BitBtn1Click();
            EXPECT_EQ(form.rowCount(), rows) << text.toStdString();
        }
    }
    // The orders' table is gone: each form says its own message, the list stays empty.
    c().exec(QStringLiteral("DROP TABLE PO_HEADERS_ALL"));
    {
        test::OpenedForm<TfrmInvPrtDoc> form(*dm, nullptr, &forms);
        // Messages pile up in op, so those from opening the form are cleared; the first one left
        // then belongs to the query.
        op.clear();
        form.BitBtn1Click();
        EXPECT_EQ(form.rowCount(), 0);
        ASSERT_FALSE(op.texts().isEmpty());
        // Compares the beginning alone, because more text may follow the form's own message.
        EXPECT_TRUE(op.texts().constFirst().startsWith(dm->GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG11"))));
    }
    test::OpenedForm<TfrmInvOutDocPrt> form(*dm);
    op.clear();
    // No query button is pressed: on the stock-out form, choosing the tab reads its list.
    form.PageControl1->setCurrentIndex(4);
    ASSERT_EQ(form.currentSource(), DocSource::PurchaseReturn);
    ASSERT_FALSE(op.texts().isEmpty());
    EXPECT_TRUE(op.texts().constFirst().startsWith(dm->GetMsg(QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG08"))));
}

TEST_F(StockListForms, RegisteredTraceWindowsGetTheReceivedLine)
{
    // The maker hands out one instance for both window classes, so both kinds of hand-over land in
    // the same list in the order they were made.
    FakeTrace* opened = nullptr;
    for (const char* cls : {TraceForwardClass, MaterialTreeClass})
        forms.RegisterClass(FormOf(QString::fromLatin1(cls), [&opened](TdmUpdata&, QWidget*) {
            if (!opened)
                opened = new FakeTrace;
            return opened;
        }));
    // The form opens after the registration, and its trace entries are enabled; in the test of the
    // stock-in list, with nothing registered, they are not.
    test::OpenedForm<TfrmInvPrtDoc> form(*dm, nullptr, &forms);
    ASSERT_TRUE(form.N1->isEnabled());
    EXPECT_FALSE(form.N1Click()); // no line yet
    EXPECT_EQ(op.texts().constLast(), dm->GetMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG12")));
    form.BitBtn1Click();
    form.detailGrid()->setCurrentSourceRow(0);
    // The trace takes the line current in the third list, which the row chosen in the second has
    // just filled.
    form.subDetailGrid()->setCurrentSourceRow(0);
    ASSERT_TRUE(form.N1Click());
    ASSERT_TRUE(opened);
    // Comparing the whole list also proves that the refused click above handed nothing over.
    EXPECT_EQ(opened->handed, QStringList{QStringLiteral("IN-1/M1")});
    // A purchased line has no material tree.
    EXPECT_FALSE(form.NfindSubClick());
    EXPECT_EQ(op.texts().constLast(), QStringLiteral("采购件没有构成信息"));
    // Turns the same receipt into a work-order receipt. It keeps SOURCE_HEADER_ID 1 from the
    // setup, so the work order inserted next is given id 1.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_TYPE = 'WIP' WHERE INV_DOC_CODE = 'IN-1'"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, PLAN_DATE) VALUES (1, 'WIP-1', '6', '2024-02-20 08:00:00')"));
    form.PageControl1->setCurrentIndex(2);
    form.BitBtn1Click();
    ASSERT_EQ(form.rowCount(), 1);
    form.detailGrid()->setCurrentSourceRow(0);
    form.subDetailGrid()->setCurrentSourceRow(0);
    ASSERT_TRUE(form.NfindSubClick());
    EXPECT_EQ(opened->handed.constLast(), QStringLiteral("WIP/77/%1").arg(receipt_));
}

TEST_F(StockListForms, WithoutTheAddRightNoPriceShowsButThePrintGetsIt)
{
    // Taken away before the form is opened, so the grid is built without the price column, while
    // printing still succeeds with its one row.
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TfrmInvPrtDoc> form(*dm, nullptr, &forms);
    form.BitBtn1Click();
    form.detailGrid()->setCurrentSourceRow(0);
    EXPECT_FALSE(Titles(form.subDetailGrid()).contains(QStringLiteral("单价")));
    ASSERT_TRUE(form.btnPrintClick());
    EXPECT_EQ(shell->prints.back().rows, 1);
}

TEST_F(StockListForms, StockOutListsPrintTheirOwnTemplateAndFinanceHasNoPrint)
{
    test::OpenedForm<TfrmInvOutDocPrt> form(*dm);
    EXPECT_FALSE(form.btnPrintClick());
    EXPECT_EQ(op.texts().constLast(), dm->GetMsg(QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG07")));
    EXPECT_EQ(form.lblSearch->text(), dm->GetMsg(QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG02")));
    // The search label changes with the tab, from MSG02 to MSG01, with no title clicked.
    form.PageControl1->setCurrentIndex(5);
    EXPECT_EQ(form.lblSearch->text(), dm->GetMsg(QStringLiteral("frmInvOutDocPrt"), QStringLiteral("MSG01")));
    form.BitBtn1Click();
    // The one document is the setup's issue OUT-9 with its single line.
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.detailRows()->rowCount(), 1);
    ASSERT_TRUE(form.btnPrintClick());
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("InvDoc_Out.rmf"));
    test::OpenedForm<TfrmInvOutDocPrt_FIN> fin(*dm);
    // isHidden asks whether the button itself was hidden; isVisible would also be false for a
    // shown button in a window not on screen.
    EXPECT_TRUE(fin.btnPrint->isHidden());
    EXPECT_TRUE(fin.btnPrnDesign->isHidden());
}

TEST_F(StockListForms, InOutReportShowsTheItemsMovementsAndRepairsWithTheEditRight)
{
    test::OpenedForm<TfrmInvInOutQry> form(*dm);
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 1));
    // The period opens on 1 March, after both movements. Moving its start to 1 February takes the
    // receipt and the issue in.
    form.DateTimePicker1->setDate(QDate(2024, 2, 1));
    form.BitBtn1Click();
    ASSERT_EQ(form.rowCount(), 1);
    // Worked back from today's stock: 8 on the location, less the 10 that came in, plus the 2 that
    // went out, so the period began with 0.
    EXPECT_DOUBLE_EQ(form.valueOfRow(0, QStringLiteral("startDateQty")).toDouble(), 8 - 10 + 2);
    EXPECT_EQ(form.currentItem(), 1);
    form.showResultPage(form.Grid2);
    const db::DataSet* moves = form.summaryRows(form.Grid2);
    ASSERT_TRUE(moves);
    ASSERT_EQ(moves->rowCount(), 2);
    // The double click copies the movement's item and location into the repair fields. That is why
    // the item change below is asked to put M1 on L1, where it already is.
    form.Grid2DblClick(0);
    EXPECT_EQ(form.edtNewItem->text(), QStringLiteral("M1"));
    EXPECT_EQ(form.edtLocation->text(), QStringLiteral("L1"));
    form.showResultPage(form.Grid3);
    EXPECT_EQ(form.summaryRows(form.Grid3)->rowCount(), 2);
    // Refused: the location holds that item already; nothing changes.
    EXPECT_FALSE(form.BitBtn5Click());
    EXPECT_TRUE(op.texts().constLast().startsWith(QStringLiteral("新物料编码与此库位的物料编码相同")));
    EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 1);
    // The lot repair lowers the open rest to what the issue leaves.
    EXPECT_TRUE(form.BitBtn6Click());
    // The lot of 10 less the issue of 2 leaves 8, the same figure the location holds.
    EXPECT_DOUBLE_EQ(rest(receipt_), 8);

    dm->GlobalParams().SetCanEdit(false);
    // A second form is opened because the buttons are checked as they stand after opening without
    // the right; the direct call shows that the handler refuses as well.
    test::OpenedForm<TfrmInvInOutQry> readOnly(*dm);
    EXPECT_FALSE(readOnly.BitBtn5->isEnabled());
    EXPECT_FALSE(readOnly.BitBtn6->isEnabled());
    EXPECT_FALSE(readOnly.BitBtn6Click());
}

TEST_F(StockListForms, SafetyStockQueryIsEmptyUntilAskedAndKeepsShortItemsByDefault)
{
    c().exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 100 WHERE ID = 1"));
    test::OpenedForm<Tfrm_SafeQtyQry> form(*dm);
    EXPECT_TRUE(form.chkShort->isChecked());
    EXPECT_EQ(form.rowCount(), 0);
    form.BitBtn1Click();
    ASSERT_EQ(form.rowCount(), 1);
    // The minimum of 100 less the 8 in stock leaves 92 short.
    EXPECT_DOUBLE_EQ(form.valueOfRow(0, QStringLiteral("ndSafeQty")).toDouble(), 92);
    form.chkShort->setChecked(false);
    form.BitBtn1Click();
    // M2 was given no minimum and so is not short; it appears once the filter is off.
    EXPECT_EQ(form.rowCount(), 2);
    test::OpenedForm<TfrmInvItemQry> stock(*dm);
    // Unlike the safety-stock query, this one has its rows on opening: the single location L1.
    ASSERT_EQ(stock.rowCount(), 1);
    EXPECT_TRUE(stock.BitBtn2->isEnabled());
    stock.BitBtn2Click();
    EXPECT_EQ(shell->exports.back().title, dm->GetMsg(QStringLiteral("frmInvItemQry"), QStringLiteral("MSG01")));
}

} // namespace
