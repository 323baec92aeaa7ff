// The rework and rejected-lot windows driven offscreen on both databases: the open lot's
// blue cells held until "处理完成", its checks, the lot moving to the handled page, the
// handling sheet printed, the handled lots narrowed by deliverer and item, "退出", and the
// rejected-lot search chosen by a title.
#include "InspectionFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include "quality/receipt/TfrmINVCHKREWK.h"
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::quality;

namespace {

// One submitted inspection gives each test one open rework lot and one open rejected lot. The
// windows are members and not locals of a test, so that TearDown can destroy them while the shell
// and dm still exist.
class LotForms : public test::InspectionTest {
protected:
    void SetUp() override
    {
        InspectionTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses dm.
        if (IsSkipped())
            return;
        // dm gets a bare pointer to the shell; the fixture keeps the ownership and has to take the
        // pointer back before the shell goes.
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        request({});
        InwhInspection i(*dm);
        i.load(1);
        result(i, QStringLiteral("PASS"), 5, 3, 2, 1);
        op.answerConfirm(true);
        ASSERT_EQ(i.Submit(), InwhInspection::Submitted::Done);
        // Drops what the submission said, so that lastText in a test comes from the window under
        // test.
        op.clear();
    }
    void TearDown() override
    {
        // The windows were built on dm and go first, then dm lets go of the shell, then the shell
        // is destroyed. Resetting the shell earlier would leave dm with a dangling pointer.
        // TearDown also runs after a skipped SetUp, hence the test of dm.
        rework.reset();
        blankout.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        InspectionTest::TearDown();
    }
    static void edit(ui::ListForm& list, const char* field, const QVariant& v)
    {
        // Writes through setData of the list's model, into row 0, which is the one lot the fixture
        // made. A failed ASSERT here leaves this helper but not the calling test.
        ui::ListRowsModel& m = *list.listRows();
        ASSERT_TRUE(m.setData(m.index(0, m.columnOf(QString::fromLatin1(field))), v)) << field;
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmINVCHKREWK> rework;
    std::unique_ptr<TfrmInv_chkBlankOut> blankout;
};

TEST_F(LotForms, AReworkLotIsHandledAfterItsChecksAndPrinted)
{
    rework = std::make_unique<test::OpenedForm<TfrmINVCHKREWK>>(*dm);
    rework->show();
    ui::ListForm& open = *rework->openPage();
    ASSERT_EQ(open.rowCount(), 1);
    EXPECT_EQ(open.valueOfRow(0, QStringLiteral("PlanPrtCode_cst")).toString(), "DN1");
    open.grid()->setCurrentSourceRow(0);
    edit(open, "Qty_ACT", 2.5);
    edit(open, "OpDeptCode", QStringLiteral("V05"));
    // Note and AcptOp are both still missing and MSG02 comes first; once DESCRIPTION is filled the
    // next attempt stops at MSG05, and with AcptOp filled as well the third one closes the lot.
    EXPECT_FALSE(rework->btnDoneClick());
    EXPECT_EQ(op.lastText(), msg("frmINVCHKREWK", "MSG02"));
    EXPECT_EQ(cells(QStringLiteral("SELECT Qty_ACT, curState FROM QltChkInNopass_Rework")), QStringList{QStringLiteral("2.5/NEW")})
        << "the edits are written, the lot stays open";
    edit(open, "DESCRIPTION", QStringLiteral("短少"));
    EXPECT_FALSE(rework->btnDoneClick());
    EXPECT_EQ(op.lastText(), msg("frmINVCHKREWK", "MSG05"));
    edit(open, "AcptOp", QStringLiteral("张三"));
    ASSERT_TRUE(rework->btnDoneClick()) << op.lastText().toStdString();
    EXPECT_EQ(cells(QStringLiteral("SELECT Qty_ACT, OpDeptCode, AcptOp, DESCRIPTION, curState FROM QltChkInNopass_Rework")),
              QStringList{QStringLiteral("2.5/V05/张三/短少/OK")});
    EXPECT_EQ(open.rowCount(), 0);
    ui::ListForm& handled = *rework->handledPage();
    ASSERT_EQ(handled.rowCount(), 1) << "created today, found up to tomorrow";
    // The open page has just been emptied, so there is no lot left to close and MSG01 is the
    // answer.
    EXPECT_FALSE(rework->btnDoneClick());
    EXPECT_EQ(op.lastText(), msg("frmINVCHKREWK", "MSG01"));
    handled.grid()->setCurrentSourceRow(0);
    ASSERT_TRUE(rework->btnPrintClick());
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints.front().name, "InvDoc_InCHKReWork.rmf");
    EXPECT_EQ(shell->prints.front().rows, 1);

    // The handled lots narrowed by deliverer and item as the open ones; "退出" closes the window.
    const struct {
        const char* vendor;
        const char* item;
        int found;
    } filters[] = {{"V05", "", 1}, {"V99", "", 0}, {"", "A01", 1}, {"", "B", 0}, {"V0", "A0", 1}};
    // An empty box does not narrow the list. The last pair finds the lot from V0 and A0, so a code
    // need not be typed whole.
    for (const auto& f : filters) {
        rework->edtVendor2()->setText(QString::fromLatin1(f.vendor));
        rework->edtItem2()->setText(QString::fromLatin1(f.item));
        rework->btnQuery2Click();
        EXPECT_EQ(handled.rowCount(), f.found) << f.vendor << "/" << f.item;
    }
    auto* quit = handled.findChild<QToolButton*>(QStringLiteral("btnClose2"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), QStringLiteral("退出"));
    // Clicking the button itself, found by its object name, also tests that it is connected to the
    // window.
    quit->click();
    EXPECT_FALSE(rework->isVisible());
}

TEST_F(LotForms, TheRejectedLotAlwaysNeedsANoteAndSearchesByTitle)
{
    blankout = std::make_unique<test::OpenedForm<TfrmInv_chkBlankOut>>(*dm);
    blankout->show();
    ui::ListForm& open = *blankout->openPage();
    ASSERT_EQ(open.rowCount(), 1);
    // The title click chooses the column that the search text is compared with: NOPE then empties
    // the list and DOC1 brings the lot back.
    blankout->titleClicked(QStringLiteral("OPERATE_DOC_CODE"));
    blankout->edtText()->setText(QStringLiteral("NOPE"));
    blankout->btnQueryClick();
    EXPECT_EQ(open.rowCount(), 0);
    blankout->edtText()->setText(QStringLiteral("DOC1"));
    blankout->btnQueryClick();
    ASSERT_EQ(open.rowCount(), 1);
    open.grid()->setCurrentSourceRow(0);
    edit(open, "AcptOp", QStringLiteral("李四"));
    EXPECT_FALSE(blankout->btnDoneClick());
    EXPECT_EQ(op.lastText(), msg("frmInv_chkBlankOut", "MSG02"));
    edit(open, "DESCRIPTION", QStringLiteral("销毁"));
    ASSERT_TRUE(blankout->btnDoneClick()) << op.lastText().toStdString();
    // No quantity was typed in this test, yet Qty_ACT is stored as 3, the same as OutQTY.
    EXPECT_EQ(cells(QStringLiteral("SELECT OutQTY, Qty_ACT, AcptOp, curState FROM QltChkInNopass_Blankout")),
              QStringList{QStringLiteral("3/3/李四/OK")});
    // Unlike the rework test, this one chooses no row of the handled page first, and the print is
    // refused with MSG03.
    EXPECT_FALSE(blankout->btnPrintClick());
    EXPECT_EQ(op.lastText(), msg("frmInv_chkBlankOut", "MSG03"));
}

} // namespace
