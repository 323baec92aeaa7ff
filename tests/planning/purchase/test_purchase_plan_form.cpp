// The purchase plan offscreen on both databases: the runs and the latest run's lines, an older
// run read-only, the red lines, the tick of every line, find, the export title, the
// generation through its button (with the expired vendor asked about), the hand-line dialog
// and the reorder point.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "PurchasePlanFixture.h"
#include "basedata/BasedataForms.h"
#include "planning/PlanningForms.h"
#include "planning/purchase/TfrmPlanPRHand.h"
#include "planning/purchase/Tfrm_MRP_PO_PLAN.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using planning::Tfrm_MRP_PO_PLAN;
using planning::TfrmPlanPRHand;

namespace {

// Works the plan form and the hand-line dialog through their own handlers, against two runs, two
// items and two vendors that SetUp seeds afresh for each test. Results are read from the form's
// models, from the tables, from the messages collected in op, or from the exports kept by the fake
// shell.
class PurchasePlanForm : public test::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // A skip in the base set-up ends only that function, so this one has to return by itself
        // before it touches dm.
        if (IsSkipped())
            return;
        basedata::RegisterForms(forms);
        planning::RegisterForms(forms);
        // The fixture owns the shell and dm gets only a plain pointer to it, which is why TearDown
        // has to take it back.
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        run(1);
        run(2);
        item(1, QStringLiteral("P-1"));
        item(2, QStringLiteral("P-2"));
        vendor(1, QStringLiteral("VA"));
        // VX is the expired vendor and holds the whole quota of P-2, so generating the latest run
        // cannot avoid the question about it.
        vendor(2, QStringLiteral("VX"), -1);
        quota(1, 1, 100, 1);
        quota(2, 2, 100, 1);
        requirement(1, 1, 1, 5);        // the older run
        requirement(2, 2, 1, 10);       // due 5/23: not red (session 5/20)
        requirement(3, 2, 2, 20);
        c().exec(QStringLiteral("UPDATE MRP_PO_Requisition_ALL SET Periods_Date = ? WHERE ID = 3"),
                 {QDateTime(QDate(2024, 5, 20), QTime(8, 0))});
    }
    void TearDown() override
    {
        // The pointer in dm is cleared before the shell is destroyed, so dm never points at a dead
        // shell. The check on dm covers a set-up that was skipped before dm existed.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        PlanTest::TearDown();
    }
    // The form is really shown and its pending events are run, because the generation test later
    // takes isVisible() being false as proof that the form closed itself. The caller owns the
    // form.
    std::unique_ptr<Tfrm_MRP_PO_PLAN> open()
    {
        auto form = std::make_unique<test::OpenedForm<Tfrm_MRP_PO_PLAN>>(*dm);
        form->resize(1200, 760);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Lists the codes in the order of the detail model's rows, so the comparisons check the order
    // of the lines as well as their presence. Trimming keeps padding of the column out of the
    // comparison.
    static QStringList codes(const Tfrm_MRP_PO_PLAN& form)
    {
        QStringList out;
        for (int r = 0; r < form.detailModel()->rowCount(); ++r)
            out << form.detailModel()->value(r, QStringLiteral("INV_ITEN_CODE")).toString().trimmed();
        return out;
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(PurchasePlanForm, LatestRunIsWorkedOnAndOlderOnesAreShownOnly)
{
    TARN_REQUIRE_DB();
    auto form = open();
    ASSERT_EQ(form->rowCount(), 2);
    EXPECT_EQ(form->valueOfRow(form->currentRow(), QStringLiteral("ID")).toInt(), 2); // newest first
    EXPECT_EQ(codes(*form), QStringList({"P-1", "P-2"}));
    EXPECT_TRUE(form->btn_OK->isEnabled());
    EXPECT_FALSE(form->detailGrid()->isReadOnly());

    // Due by tomorrow and open: red.
    const QModelIndex due = form->detailGrid()->model()->index(form->detailGrid()->viewRow(1), 2);
    // Row 1 of the model is P-2, due on 5/20. viewRow() turns the model row into the row the grid
    // shows, which is needed because the colour is read through the grid's own model.
    EXPECT_EQ(due.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // The key here is not the run's ID: with the newest run first, key 2 leads to run 1, whose
    // only line is P-1, and key 1 below leads back to run 2.
    form->grid()->setCurrentSourceRow(form->rowOfKey(2));
    EXPECT_EQ(codes(*form), QStringList({"P-1"}));
    EXPECT_FALSE(form->btn_OK->isEnabled());
    EXPECT_TRUE(form->detailGrid()->isReadOnly());

    // Find, and the export titled with the run.
    form->grid()->setCurrentSourceRow(form->rowOfKey(1));
    // Lower case on purpose: the find has to reach P-2, the second line, whatever the case typed.
    form->edtFind->setText(QStringLiteral("p-2"));
    EXPECT_TRUE(form->btnFindClick());
    EXPECT_EQ(form->detailCurrentRow(), 1);
    form->BitBtn4Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_TRUE(shell->exports[0].title.endsWith(QStringLiteral("2024-05-01")));
}

TEST_F(PurchasePlanForm, UntickingEveryLineAndTheOlderRunUntouched)
{
    TARN_REQUIRE_DB();
    auto form = open();
    form->chkSelect->setChecked(false);
    // setChecked() does not emit clicked(), so the handler is called directly after the box has
    // its new state.
    form->chkSelectClick();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, ENABLE_TO_NEXT FROM MRP_PO_Requisition_ALL ORDER BY ID")),
              QStringList({"1/Y", "2/N", "3/N"}));
}

TEST_F(PurchasePlanForm, GenerationAsksAboutTheExpiredVendorAndCloses)
{
    TARN_REQUIRE_DB();
    auto form = open();
    // The answer is set before the button is pressed, since the question comes up while
    // btn_OKClick() and its run are at work.
    op.answerConfirm(true); // go on with the expired vendor
    form->btn_OKClick();
    // The tables, messages and visibility below are settled only once the long run has ended, so
    // the wait has to come first.
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Done);
    // Each item has a single vendor with 100 %, so the quantities pass unchanged: 10 to VA and 20
    // to VX. The 5 of run 1 must not appear.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, MRP_MAIN_ID, VENDOR_CODE, CHANGE_TO_QTY FROM PO_Requisition_ALL ORDER BY ID")),
              QStringList({"1/2/VA/10", "2/2/VX/20"}));
    EXPECT_EQ(op.texts().last(), dm->GetMsg(QStringLiteral("frm_MRP_PO_PLAN"), QStringLiteral("MSG07")));
    // The question's place among the messages is left open, so all texts are joined and searched;
    // only the closing message is checked by position.
    EXPECT_TRUE(op.texts().join(u'|').contains(QStringLiteral("ITEM：P-2")));
    EXPECT_EQ(workNum(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PurchasePlanForm, HandLineDialogSavesAndCancelGivesTheCodeBack)
{
    TARN_REQUIRE_DB();
    {
        test::OpenedForm<TfrmPlanPRHand> dialog(*dm, planning::PlanKind::Purchase(), 2, QStringLiteral("HAND"));
        ASSERT_TRUE(dialog.inspector()->setFieldText(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("P-2")));
        // A refused save leaves the dialog usable: the same line is completed and saved just
        // below.
        EXPECT_FALSE(dialog.save()); // no quantity
        EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPlanPRHand"), QStringLiteral("MSG01")));
        ASSERT_TRUE(dialog.inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("7")));
        EXPECT_TRUE(dialog.save());
    }
    // Only the item code and quantity were typed, so the name must have been filled in from the
    // item. The MR prefix keeps the seeded lines out of the result.
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR, SOURCE_TYPE, MAIN_TYPE FROM "
                                  "MRP_PO_Requisition_ALL WHERE MRP_PLAN_CODE LIKE 'MR%'")),
              QStringList({"P-2/物料P-2/7/HAND/HAND"}));

    const QString first = c().scalar(QStringLiteral("SELECT MRP_PLAN_CODE FROM MRP_PO_Requisition_ALL WHERE MRP_PLAN_CODE LIKE 'MR%'")).toString();
    {
        test::OpenedForm<TfrmPlanPRHand> dialog(*dm, planning::PlanKind::Purchase(), 2, QStringLiteral("HAND"));
        // Cancelling asks first, so the yes has to be waiting before cancel() is called.
        op.answerConfirm(true);
        EXPECT_TRUE(dialog.cancel());
    }
    // The code given back is issued again.
    test::OpenedForm<TfrmPlanPRHand> again(*dm, planning::PlanKind::Purchase(), 2, QStringLiteral("HAND"));
    // If the saved line ended in 0001, the cancelled dialog held 0002 and this one must get 0002
    // again. A code that was not given back would show here as 0003.
    EXPECT_EQ(again.line().planCode.right(4).toInt(), first.trimmed().right(4).toInt() + 1);
    op.answerConfirm(true);
    again.cancel();
}

// A plan date the field refuses is said and stores nothing, whether Enter ends it (which presses no
// button of the dialog) or 保存 runs with it still typed; corrected, the line is stored with it.
TEST_F(PurchasePlanForm, HandLineDialogStopsAtARefusedDate)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPlanPRHand> dialog(*dm, planning::PlanKind::Purchase(), 2, QStringLiteral("HAND"));
    dialog.show();
    // A widget gets the keyboard focus only in the active window, so the dialog is activated
    // before the date editor is asked to take it.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(dialog.inspector()->setFieldText(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("P-2")));
    ASSERT_TRUE(dialog.inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("7")));
    auto* date = qobject_cast<QLineEdit*>(dialog.inspector()->editor(QStringLiteral("PLAN_DATE")));
    ASSERT_NE(date, nullptr);
    // Selects the whole text first, so that the keys replace the date already there. Nothing ends
    // the entry: the text is still being edited when the lambda returns.
    const auto type = [&](const QString& text) {
        date->setFocus();
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, text);
    };
    const auto stored = [&] {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_PO_Requisition_ALL WHERE MRP_PLAN_CODE LIKE 'MR%'")).toInt();
    };
    const QString refusal = QStringLiteral("计划下单日期：") + msg("FormKit", "MSG_NotADay");

    type(QStringLiteral("2026-13-01"));
    // Cleared after the typing, so the comparison below proves that Enter alone gives exactly one
    // message.
    op.clear();
    QTest::keyClick(date, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{refusal});
    EXPECT_EQ(stored(), 0) << "Enter stored the line";
    EXPECT_TRUE(dialog.isVisible());

    // Typed again so that save() meets an entry still open, not the state the Enter left behind.
    type(QStringLiteral("2026-13-01"));
    op.clear();
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(op.texts(), QStringList{refusal});
    EXPECT_EQ(stored(), 0) << "保存 went on past the refused date";

    type(QStringLiteral("2026-06-01"));
    EXPECT_TRUE(dialog.save());
    // The first 14 characters are "P-2/" and the ten of the date, which cuts off a time part if
    // the database returns one. value(0) gives an empty text when no row was stored, so the check
    // fails without an index error.
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEN_CODE, PLAN_DATE FROM MRP_PO_Requisition_ALL WHERE MRP_PLAN_CODE LIKE 'MR%'")).value(0).left(14),
              QStringLiteral("P-2/2026-06-01"));
}

TEST_F(PurchasePlanForm, ReorderPointLinesAreShownWithEveryLine)
{
    TARN_REQUIRE_DB();
    // P-9 has no requirement line in either run, so it can reach the list only through the reorder
    // point.
    item(9, QStringLiteral("P-9"), QStringLiteral("PO"), 12);
    auto form = open();
    form->BitBtn1Click();
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Done);
    EXPECT_EQ(form->addedSourceType(), QStringLiteral("HAND"));
    EXPECT_FALSE(form->chkHaveToPo->isChecked());
    EXPECT_EQ(codes(*form), QStringList({"P-1", "P-2", "P-9"}));
    // Takes the added line away again and leaves the two lines of the run itself.
    form->btn_prAddDelClick();
    EXPECT_EQ(codes(*form), QStringList({"P-1", "P-2"}));
}

} // namespace
