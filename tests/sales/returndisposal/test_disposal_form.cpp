// The disposition window offscreen on both databases: the approved returns with the header and
// line inspectors, editing and saving the split, "提交各部门处理" with its checks and question,
// "返回修改", the window closing with the last return, rights and the APS lock.
#include "../../kit/KitFixture.h"
#include "DisposalFixture.h"
#include "OpenedForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "sales/SalesForms.h"
#include "sales/returndisposal/TfrmChk_SO_QUIT.h"
#include "shared/FormRegistry.h"
#include <QCoreApplication>
#include <QToolButton>

using namespace tarn;
using sales::TfrmChk_SO_QUIT;
using A = ui::DocumentAction;

namespace {

// Drives the real window against a fake shell and recorded operator answers, then checks both what
// the window shows and what the database holds. Returns 100 and 200 are approved and listed, while
// 300 and 400 are in other states. A test changes rows by SQL to play another operator, and calls
// showDocument when the window is meant to pick the change up.
class DisposalForm : public test::DisposalTest {
protected:
    void SetUp() override
    {
        DisposalTest::SetUp();
        if (IsSkipped())
            return;
        // The registry is filled before the shell is made, as the shell works with it.
        sales::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        // A second approved return of the order, two lines; one already disposed of and one
        // in audit stay out of the list.
        orderLine(12, 1, 1, 5, 5);
        returnDoc(200, 1);
        // Both lines start with an empty split, all zeros, which counts as valid: nothing
        // received, nothing to place.
        returnLine(2001, 200, 11, {});
        returnLine(2002, 200, 12, {});
        returnDoc(300, 1, QStringLiteral("6"));
        returnDoc(400, 1, QStringLiteral("2"));
    }
    void TearDown() override
    {
        // The data module outlives the shell, so its pointer is cleared before the shell is
        // destroyed. The check on dm covers a skipped test, where it may not exist.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        DisposalTest::TearDown();
    }
    std::unique_ptr<TfrmChk_SO_QUIT> open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmChk_SO_QUIT>>(*dm);
        form->resize(1200, 760);
        form->show();
        // Drops whatever was recorded while the window opened, so that a test sees only the
        // messages of its own actions.
        op.clear();
        return form;
    }
    static QList<int> keys(const TfrmChk_SO_QUIT& form)
    {
        QList<int> out;
        for (const QVariant& key : form.keys())
            out << key.toInt();
        return out;
    }
    // Declared before the shell so that it is destroyed after it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(DisposalForm, ShowsTheApprovedReturnsAndEditsTheSplitThroughTheLineInspector)
{
    TARN_REQUIRE_DB();
    const FormEntry* entry = forms.Find(QString::fromLatin1(sales::ReturnDisposalCode));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, QString::fromLatin1(sales::ReturnDisposalClass));

    auto form = open();
    EXPECT_EQ(keys(*form), (QList<int>{100, 200}));
    EXPECT_EQ(form->documentsGrid()->model()->rowCount(), 2);
    EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("QUIT_CODE")), QStringLiteral("SR100"));
    EXPECT_EQ(form->lineNavigator()->button(ui::RowNavigator::Button::Next)->toolTip(),
              QStringLiteral("若报废物料编码为空，则不能生成报废信息"));
    // New, delete and the base's submit have no place here.
    EXPECT_FALSE(form->button(A::New)->isVisible());
    EXPECT_FALSE(form->button(A::Submit)->isVisible());

    form->next();
    ASSERT_EQ(form->data().key().toInt(), 200);
    ui::RowInspector& line = *form->lineInspector();
    EXPECT_EQ(line.boundRow(), 0);
    EXPECT_TRUE(line.isReadOnly());
    // Before editing starts, the inspector refuses the value by returning false.
    EXPECT_FALSE(line.setFieldText(QStringLiteral("BACK_QUANTITY_ACT"), QStringLiteral("3")));

    ASSERT_TRUE(form->editDocument());
    EXPECT_FALSE(line.isReadOnly());
    EXPECT_TRUE(line.setFieldText(QStringLiteral("BACK_QUANTITY_ACT"), QStringLiteral("3")));
    EXPECT_TRUE(line.setFieldText(QStringLiteral("QTY_INV_DIRECT"), QStringLiteral("3")));
    EXPECT_FALSE(line.setFieldText(QStringLiteral("ORDER_SHIPPED_QUANTITY"), QStringLiteral("1"))); // shown only
    // Moving to the second line must keep the unsaved entries of the first; the one save below
    // writes both lines and the header instruction.
    form->lineNavigator()->Next();
    EXPECT_EQ(line.boundRow(), 1);
    EXPECT_TRUE(line.setFieldText(QStringLiteral("BACK_QUANTITY_ACT"), QStringLiteral("2")));
    EXPECT_TRUE(line.setFieldText(QStringLiteral("QTY_SCRAP"), QStringLiteral("2")));
    EXPECT_TRUE(line.setFieldText(QStringLiteral("ItemCode_Scrap"), QStringLiteral("S1")));
    EXPECT_TRUE(form->inspector()->setFieldText(QStringLiteral("COMMENT_TO_SCRAP"), QStringLiteral("整批报废")));
    ASSERT_TRUE(form->saveDocument());
    EXPECT_TRUE(line.isReadOnly());
    // Parts that weren't entered are stored as 0 and the scrap code of the first line stays empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, BACK_QUANTITY_ACT, QTY_INV_DIRECT, QTY_SCRAP, ItemCode_Scrap FROM OM_So_QUIT_Lines "
                                  "WHERE HEADER_ID = 200 ORDER BY id")),
              (QStringList{QStringLiteral("2001/3/3/0/"), QStringLiteral("2002/2/0/2/S1")}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COMMENT_TO_SCRAP FROM OM_So_QUIT_Headers WHERE id = 200")).toString(),
              QStringLiteral("整批报废"));
}

TEST_F(DisposalForm, SendingChecksAsksDisposesAndTheLastOneClosesTheWindow)
{
    TARN_REQUIRE_DB();
    // A deliberately wrong count. Only a recount when the window closes can turn it into the 0
    // expected at the end.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 5 WHERE Btn_lab = 'CHKSOQUIT'"));
    auto form = open();

    // A blank instruction is said before anything is asked.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET COMMENT_TO_WKSP = '' WHERE id = 100"));
    // The window keeps the values it loaded, so the return is shown again after each change made
    // by SQL.
    form->showDocument(100);
    EXPECT_FALSE(form->btnSendClick());
    EXPECT_EQ(shown(), QStringList{dmsg("MSG02")});
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET COMMENT_TO_WKSP = '返工' WHERE id = 100"));
    form->showDocument(100);

    // A no to the question keeps the return.
    op.answerConfirm(false);
    EXPECT_FALSE(form->btnSendClick());
    // Only the question is listed: reading the messages also empties the list, so the earlier
    // refusal doesn't appear again.
    EXPECT_EQ(shown(), QStringList{dmsg("MSG04")});
    EXPECT_EQ(returnState(), QStringLiteral("4"));

    op.answerConfirm(true);
    ASSERT_TRUE(form->btnSendClick());
    EXPECT_EQ(returnState(), QStringLiteral("6"));
    // The return that was sent leaves the list and the window moves on to the next one.
    EXPECT_EQ(keys(*form), QList<int>{200});
    EXPECT_EQ(form->data().key().toInt(), 200);
    EXPECT_EQ(documents().size(), 2);

    // A failure is said and the return stays for the next try.
    setSplit(2002, {1, 0, 0, 0, 0});
    form->showDocument(200);
    // Called only to empty the message list before the next check.
    shown();
    EXPECT_FALSE(form->btnSendClick());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("P1") + dmsg("MSG03")});

    setSplit(2002, {1, 1, 0, 0, 0});
    form->showDocument(200);
    op.answerConfirm(true);
    ASSERT_TRUE(form->btnSendClick());
    EXPECT_TRUE(form->keys().isEmpty());
    // The window gets a turn of the event loop to finish closing before its visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(menuCount(QStringLiteral("CHKSOQUIT")), 0); // recounted on close
}

TEST_F(DisposalForm, ReturnToEntrySendsTheReturnBackAndRefusesOneMovedMeanwhile)
{
    TARN_REQUIRE_DB();
    auto form = open();
    // The window opens on return 100, the first key, so this sends back 100 without choosing it.
    ASSERT_TRUE(form->btnReturnClick());
    EXPECT_EQ(returnState(), QStringLiteral("NEW"));
    EXPECT_EQ(menuCount(QStringLiteral("OMRINPUT")), 1);
    EXPECT_EQ(keys(*form), QList<int>{200});

    // Another operator disposed of it meanwhile: said, and the window shows what is stored.
    c().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET CURRENT_STATE = '6' WHERE id = 200"));
    // The window still holds 200 as approved, but the stored state has moved on. The click reports
    // failure, tells the operator and leaves both the state and the entry count alone.
    EXPECT_FALSE(form->btnReturnClick());
    EXPECT_FALSE(shown().isEmpty());
    EXPECT_EQ(returnState(200), QStringLiteral("6"));
    EXPECT_EQ(menuCount(QStringLiteral("OMRINPUT")), 1);
}

TEST_F(DisposalForm, WithoutTheEditRightOrUnderTheApsLockTheReturnIsNotSent)
{
    TARN_REQUIRE_DB();
    // Without the edit right, editing, sending and returning are all off. The lock stops only
    // sending, because a return can still be corrected or sent back meanwhile.
    const struct {
        bool canEdit;
        int lock;
        bool edit, send, back;
    } cases[] = {
        {true, 0, true, true, true},
        {false, 0, false, false, false},
        {true, 1, true, false, true},
    };
    for (const auto& k : cases) {
        // Right and lock are set before the window opens, so each case starts with a new window
        // that sees them from the beginning.
        dm->GlobalParams().SetCanEdit(k.canEdit);
        c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 5101"));
        c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (5101, ?)"), {k.lock});
        auto form = open();
        EXPECT_EQ(form->isEnabled(A::Edit), k.edit) << k.canEdit << k.lock;
        EXPECT_EQ(form->isEnabled(form->sendAction()), k.send) << k.canEdit << k.lock;
        EXPECT_EQ(form->isEnabled(form->returnAction()), k.back) << k.canEdit << k.lock;
        EXPECT_TRUE(form->isEnabled(form->closeAction()));
        // No yes has been prepared for the question, so even the first case, where sending is
        // enabled, must leave the return in state 4. In the other two the call must refuse
        // although it bypasses the disabled button.
        EXPECT_FALSE(form->btnSendClick());
        EXPECT_EQ(returnState(), QStringLiteral("4"));
    }
}

} // namespace
