// The indirect-material windows driven offscreen on both databases: registered under their
// codes, the request list opening its entry dialog, which refuses to close until submitted,
// saved or cancelled, an audit list and the scrap agreement acting on their ticked rows.
#include "IndirectFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/InventoryForms.h"
#include "inventory/indirect/IndForms.h"
#include "inventory/indirect/IndNames.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include <QPointer>
#include <QToolButton>

using namespace tarn;
using namespace tarn::inventory;

namespace {

// Runs the indirect-material windows against the test database, through a fake shell or opened
// directly, and presses their buttons by calling the click handlers. Results are read from the
// database as well as from the window, so a case shows both that the step was carried out and that
// the form reacted, by staying open, refreshing or closing. The shell is attached to dm for the
// length of a test and detached before it is destroyed.
class IndirectForms : public test::IndirectTest {
protected:
    void SetUp() override
    {
        IndirectTest::SetUp();
        // After a skip in the base class there may be nothing to build the shell on.
        if (IsSkipped())
            return;
        RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
    }
    void TearDown() override
    {
        // dm may be null after a skipped setup. The pointer is cleared first so that dm does not
        // keep a shell that the next line destroys, and both steps come before the base class
        // takes down its own part.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        IndirectTest::TearDown();
    }

    // Declared before shell, which is constructed with it, so the registry is also destroyed after
    // it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(IndirectForms, EveryFormIsRegisteredUnderItsCode)
{
    for (const char* code : {"INDAPPLY", "INDRETRUN", "INDAAUDIT1", "INDAAUDIT2", "INDRAUDIT1", "INDRAUDIT2", "INDRINCEPT",
                             "INVFEIBF"})
        EXPECT_TRUE(forms.Find(QString::fromLatin1(code)) != nullptr) << code;
    // The two entry dialogs are looked up by class name, since the lists open them and not a
    // function code.
    for (const char* cls : {IndApplyInputClass, IndReturnInputClass})
        EXPECT_TRUE(forms.FindClass(QString::fromLatin1(cls)) != nullptr) << cls;
}

// Plays a whole entry: the list opens the dialog on a new draft, closing is refused, a submission
// with too small a quantity keeps the dialog open, and a good one closes it and gives the list
// back.
TEST_F(IndirectForms, ARequestIsEnteredInItsDialogAndSubmitted)
{
    ASSERT_TRUE(shell->OpenFunction(QString::fromLatin1(IndApplyListCode), {}));
    QPointer<TfrmIndApplyList> list = qobject_cast<TfrmIndApplyList*>(shell->FormInstance(QString::fromLatin1(IndApplyListClass)));
    ASSERT_TRUE(list);
    list->show();
    EXPECT_EQ(list->btnNew->text(), QStringLiteral("新建申领"));
    ASSERT_TRUE(list->btnNewClick());
    // A QPointer turns null when its form is deleted, so the checks after the dialog closes do not
    // touch a dead object.
    QPointer<TfrmIndApplyInput> input =
        qobject_cast<TfrmIndApplyInput*>(shell->FormInstance(QString::fromLatin1(IndApplyInputClass)));
    ASSERT_TRUE(input);
    input->show();
    EXPECT_FALSE(list->btnNew->isEnabled());   // the list waits for the dialog
    const int id = input->Doc().Id();
    ASSERT_GT(id, 0);
    EXPECT_EQ(state(id), QStringLiteral("1"));

    EXPECT_FALSE(input->close());   // only through its exits
    db::DataSet& h = input->Doc().header();
    SetCell(h, 0, "APPROVE1CODE", QStringLiteral("M01"));
    SetCell(h, 0, "Need_byCode", QStringLiteral("E001"));
    SetCell(h, 0, "Need_byName", QStringLiteral("张三"));
    // The cells were written straight into the data set, so the inspector is told to read them
    // again.
    input->inspector()->refresh();
    ASSERT_TRUE(input->addLine());
    db::DataSet& l = input->Doc().lines();
    SetCell(l, 0, "ITEM_ID", 31);
    SetCell(l, 0, "ITEM_CODE", QStringLiteral("IND01"));
    SetCell(l, 0, "ITEM_NAME", QStringLiteral("手套"));
    SetCell(l, 0, "QUANTITY", 0.005);
    EXPECT_EQ(l.value(0, QStringLiteral("empid")).toInt(), 7);   // the schedule module's line defaults
    input->runAction(input->submitAction());
    EXPECT_EQ(op.lastText(), msg(IndApplyInputSection, QStringLiteral("MSG01")));
    // A refused submission must leave the dialog alive, with the draft still open for correction.
    ASSERT_TRUE(input);
    EXPECT_EQ(state(id), QStringLiteral("1"));

    SetCell(input->Doc().lines(), 0, "QUANTITY", 2);
    input->runAction(input->submitAction());
    // Passes whether the dialog was deleted or only hidden.
    EXPECT_FALSE(input && input->isVisible());   // closed
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(work(QStringLiteral("INDAAUDIT1")), 1);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->btnNew->isEnabled());
    EXPECT_EQ(list->rowCount(), 0);   // no draft left
}

TEST_F(IndirectForms, TheFirstAuditForwardsTheTickedRequests)
{
    indDoc(1, IndTypeRequest, IndStateSubmitted);
    indDoc(2, IndTypeRequest, IndStateSubmitted, QStringLiteral("N"));
    // Created with new because WA_DeleteOnClose makes Qt delete the form when it closes, which
    // must not happen to an object on the stack.
    TfrmIndApplyAudit* form = new test::OpenedForm<TfrmIndApplyAudit>(*dm);
    QPointer<TfrmIndApplyAudit> alive = form;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    // The list shows unticked requests too, although forwarding takes only the ticked one.
    EXPECT_EQ(form->rowCount(), 2);
    EXPECT_FALSE(form->btnForwardClick());   // no approver chosen
    EXPECT_EQ(op.lastText(), msg(IndApplyAuditSection, QStringLiteral("MSG01")));
    form->lkpApprover->setCode(QStringLiteral("M01"));
    EXPECT_TRUE(form->btnForwardClick());
    EXPECT_EQ(state(1), QStringLiteral("3"));
    EXPECT_EQ(state(2), QStringLiteral("2"));
    ASSERT_TRUE(alive);
    // Request 1 has left the list and 2 remains, so the form stays open for the next step.
    EXPECT_EQ(form->rowCount(), 1);
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'Y' WHERE ID = 2"));
    EXPECT_TRUE(form->btnApproveClick());
    EXPECT_EQ(state(2), QStringLiteral("4"));
    EXPECT_FALSE(alive && alive->isVisible());   // the list was left empty: the form closed
}

// Covers two ends of a change: the agreement that takes 2 from a holding of 5, and the dialog
// where a new change draws its lines from what a person holds.
TEST_F(IndirectForms, TheScrapAgreementLowersTheHoldingAndAChangeDialogDrawsOnHoldings)
{
    holding(1, 1, 31, 5);
    indDoc(1, IndTypeScrap, IndStateApproved);
    indLine(11, 1, 31, 5, 2, 1);
    {
        test::OpenedForm<TfrmInvRScrap> form(*dm);
        form.show();
        EXPECT_EQ(form.btnAgree->text(), QStringLiteral("同意报废"));
        EXPECT_TRUE(form.btnAgreeClick());
        EXPECT_EQ(held(1), 3);
        EXPECT_EQ(state(1), QStringLiteral("6"));
    }

    // The change dialog on a draft of its list: the lines come from the operator's holdings
    // while no person is chosen.
    holding(2, 7, 32, 4);
    ASSERT_TRUE(shell->OpenFunction(QString::fromLatin1(IndReturnListCode), {}));
    auto* list = qobject_cast<TfrmIndApplyList*>(shell->FormInstance(QString::fromLatin1(IndReturnListClass)));
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->btnSubmit->isVisible());
    ASSERT_TRUE(list->btnNewClick());
    QPointer<TfrmIndReturnInput> input =
        qobject_cast<TfrmIndReturnInput*>(shell->FormInstance(QString::fromLatin1(IndReturnInputClass)));
    ASSERT_TRUE(input);
    input->show();
    // A new change request starts as a return, which is why the receiver cannot be entered yet.
    EXPECT_EQ(column(input->Doc().Id(), QStringLiteral("Transaction_type")), QStringLiteral("I"));
    EXPECT_TRUE(input->lkpMoveTo->isReadOnly());   // a return goes to nobody
    // No person chosen: the operator is asked whether he is the person; no leaves the line.
    EXPECT_FALSE(input->ItemCellEntered());
    EXPECT_EQ(op.lastText(), msg(IndReturnInputSection, QStringLiteral("MSG02")));
    op.answerConfirm(true);
    EXPECT_TRUE(input->ItemCellEntered());
    EXPECT_EQ(input->Doc().header().value(0, QStringLiteral("Need_byID")).toInt(), 7);
    // Once the person is settled the field is locked, so the lines cannot end up drawn on somebody
    // else's holdings.
    EXPECT_TRUE(input->lkpPerson->isReadOnly());
    ASSERT_TRUE(input->addLine());
    ASSERT_TRUE(input->Doc().Request().FillLineFromHolding(input->Doc().lines(), 0, 2));
    EXPECT_EQ(input->Doc().lines().value(0, QStringLiteral("QUANTITY")).toDouble(), 4);
    input->runAction(input->submitAction());   // no auditor, no comment
    EXPECT_EQ(op.lastText(), msg(IndReturnInputSection, QStringLiteral("MSG04")));
    // Cancelling asks first, and the yes given here lets it go through.
    op.answerConfirm(true);
    input->runAction(input->cancelAction());
    EXPECT_FALSE(input && input->isVisible());
    // The cancelled draft must not be left behind in '1'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE CUR_STATE = '1'")), 0);
}

} // namespace
