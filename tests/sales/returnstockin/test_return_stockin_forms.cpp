// The five windows of the return stock-in offscreen on both databases: the stock-in windows
// with their documents, the location drop-down, the messages of "处理完成，提交" and the window
// closing after the last document; the department's and finance's confirmations.
#include "../../kit/KitFixture.h"
#include "ReturnStockInFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/SalesForms.h"
#include "sales/returnstockin/TReturnReceiptConfirm.h"
#include "sales/returnstockin/TfrmInvIn_soQuit.h"
#include "sales/returnstockin/TfrmOrderR_DeptEAudit.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCoreApplication>
#include <QToolButton>

using namespace tarn;
using sales::TfrmInvIn_soQuit;

namespace {

// Opens the real windows on a fake shell and plays the operator by calling their handlers
// directly, then checks the messages shown and the stored rows. SetUp() registers the forms and
// hands the shell to the data module before a window is opened, and TearDown() undoes this in
// reverse. A window that has handled its last document closes through the event loop, so a test
// must process events before it looks whether the window is gone.
class ReturnStockInForms : public test::ReturnStockInTest {
protected:
    void SetUp() override
    {
        ReturnStockInTest::SetUp();
        // The parent's SetUp() returns normally even when the test is skipped, so the check is
        // needed again at this level.
        if (IsSkipped())
            return;
        sales::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
    }
    void TearDown() override
    {
        // In a skipped test there may be no data module. Otherwise it must let go of the shell
        // before the shell is destroyed, or it would keep a dangling pointer.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReturnStockInTest::TearDown();
    }
    template <class Form>
    std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>(*dm);
        form->resize(1200, 760);
        form->show();
        // Drops whatever was shown while opening, so a test sees only the messages of its own
        // steps.
        op.clear();
        return form;
    }
    // Declared before the shell, which is built on it: members are destroyed in reverse order, so
    // the registry outlives the shell.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(ReturnStockInForms, AreRegisteredUnderTheirCodes)
{
    TARN_REQUIRE_DB();
    const QList<QPair<QString, QString>> expected{{QStringLiteral("SOITEMQT"), QStringLiteral("TfrmInvIn_soQuit")},
                                                  {QStringLiteral("SOITEMQTD"), QStringLiteral("TfrmInvIn_soQuitDegree")},
                                                  {QStringLiteral("SORSCRAPIN"), QStringLiteral("TfrmInvIn_soScrap")},
                                                  {QStringLiteral("OMRINVINDA"), QStringLiteral("TfrmOrderR_DeptEAudit")},
                                                  {QStringLiteral("FINORRDADT"), QStringLiteral("TfrmOrderR_FinEAudit")}};
    for (const auto& [code, className] : expected) {
        const FormEntry* entry = forms.Find(code);
        // An assertion, because the next line dereferences the entry.
        ASSERT_NE(entry, nullptr) << code.toStdString();
        EXPECT_EQ(entry->className, className);
    }
}

TEST_F(ReturnStockInForms, EachStockInWindowListsItsKind)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    document(2, QStringLiteral("SORDEGREE"), QStringLiteral("3"));
    document(3, QStringLiteral("SORSCRAP"), QStringLiteral("3"));
    document(4, QStringLiteral("SORSCRAP"), QStringLiteral("83"));
    // The window is a temporary and is gone at the end of the statement, before the next one
    // opens.
    EXPECT_EQ(open<TfrmInvIn_soQuit>()->keys(), QVariantList{1});
    EXPECT_EQ(open<sales::TfrmInvIn_soQuitDegree>()->keys(), QVariantList{2});
    auto scrap = open<sales::TfrmInvIn_soScrap>();
    EXPECT_EQ(scrap->keys(), QVariantList{3});
    EXPECT_EQ(scrap->menuCode(), QStringLiteral("SORSCRAPIN"));
    // The grid must show the same single document as keys(); document 4 is closed and appears in
    // neither.
    EXPECT_EQ(scrap->documentsGrid()->model()->rowCount(), 1);
}

TEST_F(ReturnStockInForms, TheLocationDropDownAndItsLot)
{
    TARN_REQUIRE_DB();
    stockOn(QStringLiteral("W1A-02"), 5, 4);
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2);
    auto form = open<TfrmInvIn_soQuit>();
    ASSERT_TRUE(form->editDocument());
    // The search below names no line, so the drop-down answers for the current one.
    form->linesGrid()->setCurrentSourceRow(0);
    const auto rows = form->stockIn().LocationSource()->search(QString());
    // Stops the test on a wrong size, since rows.at(1) is used further down.
    ASSERT_EQ(rows.size(), 4u); // W1A-02 first, then the empty ones of the area
    EXPECT_EQ(rows.front().code, QStringLiteral("W1A-02"));

    // Occupied without parameter 711001: refused, the location cleared.
    EXPECT_EQ(form->takeLocation(0, rows.front()), sales::LocationTaken::Refused);
    EXPECT_EQ(shown(), QStringList{msg("frmInvIn_soQuit", "MSG01")});
    EXPECT_EQ(form->stockIn().lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), QString());

    EXPECT_EQ(form->takeLocation(0, rows.at(1)), sales::LocationTaken::Empty);
    // Taking a location changes only the loaded line; the table has it after this save.
    ASSERT_TRUE(form->saveDocument());
    EXPECT_EQ(lineValue("WAREHOUSE_AREA_LOCATION_CODE", 11).toString(), QStringLiteral("W1A-01"));
    EXPECT_EQ(lineValue("locLotCode", 11).toString(), QStringLiteral("1"));
}

TEST_F(ReturnStockInForms, SubmittingTellsWhatStopsItAndTheLastDocumentClosesTheWindow)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2); // no location yet
    document(2, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(21, 2, 5, 0.005);
    auto form = open<TfrmInvIn_soQuit>();
    // Document 1 is the current one when the window opens, and the steps up to its closing rely on
    // that.
    ASSERT_EQ(form->stockIn().key(), QVariant(1));

    EXPECT_FALSE(form->btnSendClick());
    // shown() returns only what has appeared since it was last read, so each step can be checked
    // by itself.
    EXPECT_EQ(shown(), QStringList{msg("frmInvIn_soQuit", "MSG03")});

    // A location chosen while editing is saved by the submission itself.
    ASSERT_TRUE(form->editDocument());
    form->stockIn().lines().setValue(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("W1A-03"));
    EXPECT_TRUE(form->btnSendClick());
    EXPECT_EQ(docState(1), QStringLiteral("83"));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-03")), 2);
    // The stocked document leaves the list and the window moves on to document 2, which the next
    // clicks act on.
    EXPECT_EQ(form->keys(), QVariantList{2});

    // Nothing to stock: asked first; no keeps it, yes closes it with nothing stocked.
    op.answerConfirm(false);
    EXPECT_FALSE(form->btnSendClick());
    EXPECT_EQ(shown(), QStringList{msg("frmInvIn_soQuit", "MSG04")});
    EXPECT_EQ(docState(2), QStringLiteral("3"));
    op.answerConfirm(true);
    EXPECT_TRUE(form->btnSendClick());
    // The question comes up again on the second click, and MSG05 follows once the last document is
    // closed.
    EXPECT_EQ(shown(), (QStringList{msg("frmInvIn_soQuit", "MSG04"), msg("frmInvIn_soQuit", "MSG05")}));
    EXPECT_EQ(docState(2), QStringLiteral("83"));
    // A wrong count is planted after the submission and before the events run, so the 0 found
    // below can only come from the recount on closing.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 5 WHERE Btn_lab = 'SOITEMQT'"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(menuCount(QStringLiteral("SOITEMQT")), 0); // recounted on close
}

TEST_F(ReturnStockInForms, ANegativeLineAndAFailedPostingLeaveTheDocumentWaiting)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORDEGREE"), QStringLiteral("3"));
    // The line has a valid location, so its sign alone stops the document.
    line(11, 1, 5, -0.5, QStringLiteral("W1A-01"));
    document(2, QStringLiteral("SORDEGREE"), QStringLiteral("3"));
    line(21, 2, 5, 1, QStringLiteral("W1A-01"), QStringLiteral("2"));
    line(22, 2, 6, 1, QStringLiteral("NOWHERE"), QStringLiteral("2"));
    auto form = open<sales::TfrmInvIn_soQuitDegree>();
    EXPECT_FALSE(form->btnSendClick());
    EXPECT_EQ(shown(), QStringList{msg("frmInvIn_soQuit", "MSG07")});
    EXPECT_EQ(docState(1), QStringLiteral("3"));

    // A refused document stays current and in the list, so the window has to be moved on by hand.
    form->next();
    ASSERT_EQ(form->stockIn().key(), QVariant(2));
    EXPECT_FALSE(form->btnSendClick());
    EXPECT_EQ(docState(2), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 0);
    EXPECT_EQ(form->keys(), (QVariantList{1, 2}));
}

TEST_F(ReturnStockInForms, WithoutTheEditRightNothingIsStockedOrEdited)
{
    TARN_REQUIRE_DB();
    // Taken away before the window opens. The line below has a location and a quantity, so nothing
    // but the missing right can stop it.
    dm->GlobalParams().SetCanEdit(false);
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2, QStringLiteral("W1A-01"));
    auto form = open<TfrmInvIn_soQuit>();
    EXPECT_FALSE(form->isEnabled(form->sendAction()));
    EXPECT_FALSE(form->isEnabled(ui::DocumentAction::Edit));
    // Calls the handler past the disabled button: the handler has to refuse too.
    EXPECT_FALSE(form->btnSendClick());
    EXPECT_EQ(docState(1), QStringLiteral("3"));
}

TEST_F(ReturnStockInForms, TheDepartmentAndFinanceConfirmTheTickedReceipts)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORPASSINV"), QStringLiteral("4"));
    line(11, 1, 5, -2);
    document(2, QStringLiteral("SORPASSINV"), QStringLiteral("4"));
    line(21, 2, 6, -1);
    auto dept = open<sales::TfrmOrderR_DeptEAudit>();
    ASSERT_EQ(dept->rowCount(), 2);
    // The details show the line of the current receipt only, not those of both.
    EXPECT_EQ(dept->detailGrid()->model()->rowCount(), 1);

    EXPECT_FALSE(dept->btnSendClick());
    EXPECT_EQ(shown(), QStringList{msg("frmOrderR_DeptEAudit", "MSG01")});

    // The tick is written to the table behind the open window, and the confirmation still finds
    // it.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'Y' WHERE ID = 1"));
    EXPECT_TRUE(dept->btnSendClick());
    EXPECT_EQ(docState(1), QStringLiteral("5"));
    EXPECT_EQ(dept->rowCount(), 1);

    // Opened only now, so that its list holds the receipt just passed. The department's tick is
    // still on it, which is why finance can confirm without ticking again.
    auto fin = open<sales::TfrmOrderR_FinEAudit>();
    ASSERT_EQ(fin->rowCount(), 1);
    EXPECT_EQ(fin->sendButton()->text(), QStringLiteral("同意退货并汇总"));
    // A positive quantity, so that the -2 checked below shows the sign being forced on this path
    // as well.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET QTY_DEPT_AFFIRM = 2 WHERE id = 11"));
    EXPECT_TRUE(fin->btnSendClick());
    EXPECT_EQ(docState(1), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(lineValue("QTY_DEPT_AFFIRM", 11).toDouble(), -2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fin->isVisible()); // its list is empty
    // Receipt 2 is still waiting in '4', so the department's window has a row left and stays open.
    EXPECT_TRUE(dept->isVisible());
}

} // namespace
