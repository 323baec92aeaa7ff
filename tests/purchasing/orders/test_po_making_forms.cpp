// The order-making forms driven offscreen on both databases: the runs and their suggested lines,
// the generation on the long run (done and cancelled), the preparation list with its continue
// step, and a manual order entered in its dialog.
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "../../kit/KitFixture.h"
#include "OrderMakingFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/orders/TfrmPO_PR.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "purchasing/queries/QueryForms.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "shared/FormRegistry.h"
#include <QAction>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Seeds two runs for the tests. Run 1 has one suggested line. Run 2 has three: A-1 from VA (3
// pieces), A-2 from VB (4) and A-2 from VA (5). The tests count on these numbers, so a changed
// line here moves their expected orders, totals and open lines.
class PoMakingForms : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so the check is repeated here
        // before any row is written to a database that may not be there.
        if (IsSkipped())
            return;
        // The add right is set before any form opens, because the manual order test needs the
        // preparation form to hold it from its opening.
        dm->GlobalParams().SetCanAdd(true);
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("PO"));
        item(2, QStringLiteral("A-2"), 0, {}, QStringLiteral("PO"));
        flowVendor(5, QStringLiteral("VA"));
        flowVendor(6, QStringLiteral("VB"));
        // Prices exist for VA with A-1 and for VB with A-2 only. VA has none for A-2, so the third
        // line of run 2 counts at price 0 in the order's total.
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        quota(2, 6, 2, QStringLiteral("A-2"), 4, 4.52);
        // This line has the same ID, 1, as the first line of run 2. A line is therefore identified
        // by run and ID together, and an update by ID alone would show up in run 1.
        suggestion(1, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 9, QStringLiteral("Y"));
        suggestion(2, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 3);
        suggestion(2, 2, 6, QStringLiteral("VB"), 2, QStringLiteral("A-2"), 4);
        suggestion(2, 3, 5, QStringLiteral("VA"), 2, QStringLiteral("A-2"), 5);
    }
};

TEST_F(PoMakingForms, RunsNewestFirstAndOnlyTheLatestEditable)
{
    test::OpenedForm<TfrmPO_PR> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 2);
    // No row has been selected yet, so this is the run the form opens on.
    EXPECT_EQ(form.CurrentRun(), 2);
    EXPECT_EQ(form.detailRows()->rowCount(), 3);
    EXPECT_FALSE(form.detailGrid()->isReadOnly());
    // The search ignores case, and of the two lines holding A-2 it stops at the first, ID 2.
    form.edtFind->setText(QStringLiteral("a-2"));
    ASSERT_TRUE(form.btnFindClick());
    EXPECT_EQ(form.detailModel()->value(form.detailGrid()->currentSourceRow(), QStringLiteral("ID")).toInt(), 2);
    // The adjusted quantity is written to the latest run's line only.
    QAbstractItemModel* shown = form.detailGrid()->model();
    // The key gives a source row, while the grid's model counts view rows. The row goes through
    // viewRow so that the edit reaches the intended line even where the two orders differ.
    const int line = form.detailRows()->rowOfKey(1);
    ASSERT_TRUE(shown->setData(shown->index(form.detailGrid()->viewRow(line),
                                            form.detailRows()->columnOf(QStringLiteral("CHANGE_TO_QTY"))),
                               6, Qt::EditRole));
    EXPECT_EQ(rows(QStringLiteral("SELECT MRP_MAIN_ID, CHANGE_TO_QTY FROM PO_Requisition_ALL WHERE ID = 1 ORDER BY MRP_MAIN_ID")),
              QStringList({"1/9", "2/6"}));
    // Source row 1 is the older run. Selecting it must also turn the line grid read-only.
    form.grid()->setCurrentSourceRow(1);
    EXPECT_EQ(form.CurrentRun(), 1);
    EXPECT_TRUE(form.detailGrid()->isReadOnly());
}

TEST_F(PoMakingForms, PriceHistoryOpensThePurchasePricesOfTheLinesItem)
{
    FormRegistry registry;
    RegisterQueryForms(registry);
    test::FakeShell shell(*dm, registry);
    // The menu handler opens the price form through the shell, so the shell must be set before the
    // click. The inner block destroys the order form first, and the shell is detached from dm
    // before it goes out of scope itself.
    dm->SetShell(&shell);
    {
        test::OpenedForm<TfrmPO_PR> form(*dm);
        form.show();
        // The price history follows the current line. ID 2 is A-2, and that code must arrive in
        // the price form's input.
        form.detailGrid()->setCurrentSourceRow(form.detailRows()->rowOfKey(2));
        form.N1Click();
        auto* prices = qobject_cast<TfrmItemPoPrice*>(shell.FormInstance(QString::fromLatin1(TfrmItemPoPrice::ClassName)));
        ASSERT_TRUE(prices);
        EXPECT_EQ(prices->edtInput->text(), QStringLiteral("A-2"));
        EXPECT_EQ(prices->OrderKind, QStringLiteral("PO"));
        EXPECT_EQ(prices->listRows()->rowCount(), 1); // VB's price row of A-2
        prices->close();
    }
    dm->SetShell(nullptr);
}

TEST_F(PoMakingForms, GenerationRunsOnTheLongRunAndCloses)
{
    // The form closes itself when the generation is done, yet the test still reads it afterwards.
    // It is kept on the heap with delete-on-close switched off, and deleted by hand at the end.
    auto* form = new test::OpenedForm<TfrmPO_PR>(*dm);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    ASSERT_TRUE(form->btn_POClick());
    // The outcome, the orders and the message are looked at only once the long run has ended.
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Done);
    EXPECT_EQ(orders(), QStringList({"VA:1,2", "VB:1"}));
    EXPECT_EQ(op.lastText(), msg("frmPO_PR", "MSG01"));
    EXPECT_FALSE(form->isVisible());
    // The three lines of run 2 are no longer open, so a second generation would find nothing to
    // order.
    EXPECT_EQ(open(2), 0);
    delete form;
}

TEST_F(PoMakingForms, CancelledGenerationWritesNothing)
{
    test::OpenedForm<TfrmPO_PR> form(*dm);
    form.show();
    qint64 at = 0;
    // The hook must be in place before the click starts the run. A value of `at` above zero
    // afterwards shows that the cancel came after some progress and not before the work began.
    form.longRun().setProgressHook(CancelPartWay(at));
    ASSERT_TRUE(form.btn_POClick());
    ASSERT_TRUE(form.longRun().wait());
    EXPECT_EQ(form.longRun().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_GT(at, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL")), 0);
    // All three suggestions are open again, so the run can be generated anew after the cancel.
    EXPECT_EQ(open(2), 3);
}

TEST_F(PoMakingForms, PreparationContinuesTheTickedOrders)
{
    // The generation is called directly, without its form, and gives the two orders to prepare: VA
    // with two lines and VB with one.
    PoFromPlan(*dm).Generate(c(), 2);
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 2);
    // The state reads as the operator says it.
    EXPECT_EQ(form.grid()->model()->index(0, form.listRows()->columnOf(QStringLiteral("STATUS_CODE"))).data().toString(),
              QStringLiteral("准备中"));
    form.grid()->setCurrentSourceRow(0);
    EXPECT_EQ(form.detailRows()->rowCount(), 2);
    // Totals of the first order (VA: 3 at 10, and 5 of an item without its price row at 0).
    const int untaxed = form.detailModel()->columnOf(QStringLiteral("Ven_Unit_PRICE_Notax"));
    EXPECT_EQ(form.detailGrid()->totalTexts().value(untaxed).trimmed(), QStringLiteral("30.00"));
    EXPECT_EQ(form.detailGrid()->totalTexts().value(form.detailModel()->columnOf(QStringLiteral("Ven_Unit_Qty"))),
              QStringLiteral("采购金额"));
    // The key is read before the step, because the moved order leaves the list and row 0 then
    // belongs to the other one.
    const int first = form.keyOfRow(0).toInt();
    QAbstractItemModel* shown = form.grid()->model();
    ASSERT_TRUE(shown->setData(shown->index(form.grid()->viewRow(0), form.listRows()->columnOf(QStringLiteral("opState"))),
                               Qt::Checked, Qt::CheckStateRole));
    // Only the ticked order is passed on, so one of the two is counted and one stays listed.
    EXPECT_EQ(form.btn_OKClick(), 1);
    EXPECT_EQ(state(first), QStringLiteral("2/AUD"));
    EXPECT_EQ(form.rowCount(), 1);
    EXPECT_TRUE(form.detailGrid()->isReadOnly());

    // Closing deletes orders left without lines and recounts the function's work.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 9 WHERE UPPER(Btn_lab) = 'POPREPARE'"));
    order(70, 5, QStringLiteral("PREPARE"), 2);
    form.close();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE id = 70")), 0);
    EXPECT_NE(workNum(QStringLiteral("POPREPARE")), 9);
}

TEST_F(PoMakingForms, ManualOrderEnteredInTheDialog)
{
    // The buyer is typed by name below, and this row's id, 31, is what the saved header must hold
    // as AGENT_ID.
    c().exec(QStringLiteral("INSERT INTO detail (id, CODE, name, BUSINESS_TYPE) VALUES (31, 'B01', '李采购', '1')"));
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    form.show();
    // The dialog belongs to the preparation: a function without its rights opened since changes nothing.
    test::OpenAnotherFunction(*dm, false, false, false);
    TfrmPoNewOrder* dialog = form.btnNewOrderClick();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(form.insertAllowed());
    dialog->close(); // refused: the order must be saved or cancelled
    EXPECT_TRUE(dialog->isVisible());
    form.close(); // refused while the dialog is open
    EXPECT_TRUE(form.isVisible());
    // The refused close ended the allowance: no further line; a new opening allows again.
    EXPECT_FALSE(dialog->Data().insertAllowed());
    // The answer is set beforehand because closing by the button asks whether to give the order
    // up.
    op.answerConfirm(true);
    ASSERT_TRUE(dialog->btnCloseClick());
    dialog = form.btnNewOrderClick();
    ASSERT_NE(dialog, nullptr);
    // Setting the field's text runs the same lookup as typing it, which fills in the vendor's name
    // from the code.
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("VA")));
    EXPECT_EQ(dialog->Data().header().value(0, QStringLiteral("VENDOR_NAME")).toString(), QStringLiteral("供应商VA"));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("AGENT_NAME"), QStringLiteral("李采购")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("COMMENTS"), QStringLiteral("样品")));
    ASSERT_TRUE(dialog->addLine());
    db::DataSet& lines = dialog->Data().lines();
    // Values put straight into the data set do not trigger the cell handlers, so each one is
    // called by hand in the order an operator would leave the cells.
    lines.setValue(0, QStringLiteral("ITEM_CODE"), QStringLiteral("A-1"));
    dialog->ItemCodeExit(0);
    lines.setValue(0, QStringLiteral("QUANTITY_COMMITTED"), 4);
    dialog->QuantityExit(0);
    dialog->VendorItemExit(0);
    EXPECT_EQ(lines.value(0, QStringLiteral("VENDOR_ITEM_NAME")).toString(), QStringLiteral("供方A-1"));
    ASSERT_TRUE(dialog->BitBtn3Click());
    EXPECT_EQ(rows(QStringLiteral("SELECT h.FROM_TYPE_LOOKUP_CODE, h.MRP_ID, h.AGENT_ID, l.LINE_NUM, l.ITEM_CODE, "
                                  "l.QUANTITY_COMMITTED FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.ID")),
              QStringList({"HAND/2/31/1/A-1/4"}));
    // The save also ends the allowance to insert, and the list already shows the new order.
    EXPECT_FALSE(form.insertAllowed());
    EXPECT_EQ(form.rowCount(), 1);
}

} // namespace
