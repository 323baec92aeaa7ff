// The stop and material-return forms driven offscreen on both databases: the loss typed for a
// material row, the hand-over; the return generated from the current line, submitted or
// cancelled on the return page, the window held open while a return is open, and the orders
// closed as they are shown and when the window closes.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ScReturnFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/subcontract/stop/TScReturnPage.h"
#include "purchasing/subcontract/stop/TfrmINVSCIN.h"
#include "purchasing/subcontract/stop/TfrmPOSTOPSC.h"
#include "shared/FormRegistry.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using namespace tarn::purchasing;
using Sub = ScMaterialReturn::Submitted;

namespace {

// Drives the stop form and the material-return window against a real test company, then checks
// what the user sees and what the database holds. The fixture builds a fake shell over the form
// registry and attaches it to the company module, after the base set-up and before a form is
// opened. The tests follow one order through its states: the hand-over from the stop form leaves
// it in 12, and a submitted return takes it to 8. Tests that begin at the return window prepare
// state 12 directly. Messages and answers to questions go through op, so an answer is set before
// the click that asks.
class StopForms : public test::ScReturnTest {
protected:
    void SetUp() override
    {
        ScReturnTest::SetUp();
        // A skip in the base set-up only returns from that function, so it is asked for here
        // before dm is used.
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped set-up, hence the null test. The shell is detached
        // before it is destroyed, so dm does not keep a dangling pointer while the base tears
        // down.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ScReturnTest::TearDown();
    }
    // Declared before the shell, which is built over it, so that it is destroyed after it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(StopForms, StopFillsTheReturnQuantityTakesTheLossAndHandsOver)
{
    RegisterStopForms(forms);
    EXPECT_TRUE(forms.Has(QStringLiteral("POSTOPSC")));
    EXPECT_TRUE(forms.Has(QStringLiteral("INVSCIN")));
    test::OpenedForm<TfrmPOSTOPSC> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    // The three levels depend on each other: the current order decides the lines, and the current
    // line decides the material rows checked below.
    form.grid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.detailModel()->rowCount(), 1);
    form.detailGrid()->setCurrentSourceRow(0);
    ui::PagedQueryModel* rows = form.subDetailModel();
    ASSERT_EQ(rows->rowCount(), 2);
    // The row is looked up by its key at each check, so the test does not rest on where 1001
    // stands in the grid.
    EXPECT_DOUBLE_EQ(rows->value(rows->rowOfKey(1001), QStringLiteral("QTY_NdBack")).toDouble(), 3) << "filled when shown";

    EXPECT_FALSE(form.subDetailGrid()->isReadOnly());
    dm->GlobalParams().SetUserName(QString(49, u'张') + QStringLiteral("三")); // a login name of the full 50
    // A loss of 1 typed against the 3 to come back leaves 2.
    EXPECT_TRUE(form.wwDBEdit1Exit(rows->rowOfKey(1001), 1));
    EXPECT_DOUBLE_EQ(rows->value(rows->rowOfKey(1001), QStringLiteral("QTY_NdBack")).toDouble(), 2);
    // The 50 characters must come back whole, which a column or a parameter that cuts them would
    // fail.
    EXPECT_EQ(rows->value(rows->rowOfKey(1001), QStringLiteral("LastOpName")).toString(), dm->GlobalParams().GetUserName());
    // A loss of 4 is more than is left to come back, so it is refused with MSG10 and the row keeps
    // the 2 of the accepted entry.
    form.wwDBEdit1Exit(rows->rowOfKey(1001), 4);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmFNRT01OUT"), QStringLiteral("MSG10")));
    EXPECT_DOUBLE_EQ(rows->value(rows->rowOfKey(1001), QStringLiteral("QTY_UsedInworkAdd")).toDouble(), 0) << "read back";
    EXPECT_EQ(row(1001), "0/2");

    op.answerConfirm(true);
    EXPECT_TRUE(form.btn_OkClick());
    // State 12 is what the return window lists. The order therefore leaves this form's list, and
    // one piece of work is raised for INVSCIN.
    EXPECT_EQ(orderState(10), "12");
    EXPECT_EQ(form.rowCount(), 0);
    EXPECT_EQ(work(QStringLiteral("INVSCIN")), 1);
}

TEST_F(StopForms, ReturnIsGeneratedSubmittedAndTheWindowFollowsIt)
{
    // Does without the stop form what showing it did in the test above, so the return has
    // quantities to start from.
    ScStop(*dm).FillNdBackOfOrder(10);
    stopped(10, QStringLiteral("12"));
    auto form = std::make_unique<test::OpenedForm<TfrmINVSCIN>>(*dm);
    form->show();
    ui::ListForm& orders = *form->ordersPage();
    ASSERT_EQ(orders.rowCount(), 1);
    orders.grid()->setCurrentSourceRow(0);
    orders.detailGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(form->btn_outScClick(), int(ScMaterialReturn::Generated::Done)) << op.lastText().toStdString();
    EXPECT_EQ(form->currentPage(), form->returnPage());
    // Two material rows, but only the one with a quantity to come back becomes a return line.
    ASSERT_EQ(form->returns().Lines().rowCount(), 1) << "M300 has nothing to come back";

    // Open return: the window refuses to close, with the lock's warning.
    form->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), QStringLiteral("已经生成入库单，请提交或取消，强制关闭将导致此退库单被锁2小时！"));

    TScReturnPage& page = *form->returnPage();
    // The first submission is refused with MSG04 and leaves the return open. The header's number
    // and the location are then filled in and the same return is submitted again.
    EXPECT_EQ(page.btn_OKClick(), int(Sub::Refused));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG04")));
    form->returns().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-9"));
    EXPECT_TRUE(page.wwDBLookupCombo9Exit(0, QStringLiteral("WA02")));
    EXPECT_EQ(page.btn_OKClick(), int(Sub::Done)) << op.lastText().toStdString();
    // No loss was typed in this test, so the full 3 arrive at the location chosen on the page.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'WA02'")), 3);
    EXPECT_EQ(orderState(10), "8");
    // Pending events are run before the window is looked at, since order 10 was the only one
    // listed and the window closes after it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible()) << "no stopped order left";
}

// 生成退库单 with a return shown asks about what was typed into it first (a no keeps it and
// generates nothing; a yes saves it). A return another storeman generated meanwhile is the one
// then listed and shown.
TEST_F(StopForms, TheReturnShownIsTheOneListed)
{
    ScStop(*dm).FillNdBackOfOrder(10);
    stopped(10, QStringLiteral("12"));
    test::OpenedForm<TfrmINVSCIN> form(*dm);
    form.show();
    ui::ListForm& orders = *form.ordersPage();
    orders.grid()->setCurrentSourceRow(0);
    orders.detailGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.btn_outScClick(), int(ScMaterialReturn::Generated::Done)) << op.lastText().toStdString();
    TScReturnPage& page = *form.returnPage();
    const int first = form.returns().DocId();
    // Editing is expected once the pending events have run, so they are processed before the line
    // is changed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.isEditing());
    ui::DataSetModel* lines = page.linesModel();
    ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("COMMENT"))), QStringLiteral("typed")));
    // Reads the comment from the database, not from the grid's model, to tell a typed text from a
    // saved one.
    const auto stored = [&] {
        return c().scalar(QStringLiteral("SELECT COMMENT FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {first})
            .toString();
    };

    form.showPage(&orders);
    // Cleared so that the count of one below covers this click alone: the question, with no
    // further message after the no.
    op.clear();
    op.answerConfirm(false);
    EXPECT_EQ(form.btn_outScClick(), int(ScMaterialReturn::Generated::Refused));
    EXPECT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.currentPage(), &page);
    EXPECT_EQ(form.returns().Lines().value(0, QStringLiteral("COMMENT")).toString(), QStringLiteral("typed"));
    EXPECT_NE(stored(), QStringLiteral("typed"));
    op.answerConfirm(true);
    // Both answers end in Refused, so the result cannot tell them apart; the stored comment does.
    EXPECT_EQ(form.btn_outScClick(), int(ScMaterialReturn::Generated::Refused)); // saved, then MSG02
    EXPECT_EQ(stored(), QStringLiteral("typed"));
    EXPECT_EQ(form.returns().DocId(), first);

    // Another storeman cancels it and generates his own.
    ScMaterialReturn other(*dm);
    // Loads the return the form generated, so the cancellation takes the document away behind the
    // form's back.
    other.LoadOpen();
    ASSERT_EQ(other.Cancel(), Sub::Dropped);
    ASSERT_EQ(other.Generate(10, 101), ScMaterialReturn::Generated::Done) << op.lastText().toStdString();
    const int second = other.DocId();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.btn_outScClick(), int(ScMaterialReturn::Generated::Refused));
    QCoreApplication::processEvents();
    // The page's list, the loaded document and its header must all name the new return; a stale
    // one of them would act on the dropped document.
    EXPECT_EQ(page.keys(), QVariantList{second});
    EXPECT_EQ(form.returns().DocId(), second);
    EXPECT_EQ(form.returns().Header().value(0, QStringLiteral("ID")).toInt(), second);
    EXPECT_TRUE(page.isEditing());
}

TEST_F(StopForms, CancellingAndClosingTheWindowFinishTheOrders)
{
    ScStop(*dm).FillNdBackOfOrder(10);
    stopped(10, QStringLiteral("12"));
    // Order 20: nothing to return on its only line.
    order(20, 201, 1, 5, QStringLiteral("V01"));
    material(2001, 201, 2, 4, 4);
    // With the 4 used up, nothing of this material is left to come back.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = 4 WHERE id = 2001"));
    stopped(20, QStringLiteral("12"));
    {
        test::OpenedForm<TfrmINVSCIN> form(*dm);
        form.show();
        ui::ListForm& orders = *form.ordersPage();
        ASSERT_EQ(orders.rowCount(), 2);
        orders.grid()->setCurrentSourceRow(orders.rowOfKey(20));
        orders.detailGrid()->setCurrentSourceRow(0);
        // Making the line current is enough to move it to 5; no button is clicked.
        EXPECT_EQ(lineState(201), "5") << "returned as it was shown";
        orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
        orders.detailGrid()->setCurrentSourceRow(0);
        ASSERT_EQ(form.btn_outScClick(), int(ScMaterialReturn::Generated::Done));
        // Generating locks the order, and cancelling must both release it and remove the return's
        // main row.
        EXPECT_TRUE(locked(10));
        EXPECT_EQ(form.returnPage()->BitBtn1Click(), int(Sub::Dropped));
        EXPECT_FALSE(locked(10));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SCINSUBITEM'")), 0);
        EXPECT_EQ(form.currentPage(), form.ordersPage());
        // With no return open the window may close, unlike in the submission test.
        form.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(orderState(20), "8");
    // Order 10 still has material to come back, so cancelling its return and closing the window
    // leave it in 12.
    EXPECT_EQ(orderState(10), "12");

    // A return left open shows when the window opens again.
    ScMaterialReturn r(*dm);
    ASSERT_EQ(r.Generate(10, 101), ScMaterialReturn::Generated::Done);
    test::OpenedForm<TfrmINVSCIN> again(*dm);
    // The page is right as soon as the form is opened, without a call of show() here.
    EXPECT_EQ(again.currentPage(), again.returnPage());
    EXPECT_EQ(again.returns().DocId(), r.DocId());
    EXPECT_EQ(again.returnPage()->BitBtn1Click(), int(Sub::Dropped));
}

} // namespace
