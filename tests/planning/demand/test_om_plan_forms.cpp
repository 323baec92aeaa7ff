// The order-management plan and independent-demand forms offscreen on both databases: the
// plans grid with its colours, generation, the pending refusal, the plan-type box, the tick of
// every line, submission and cancellation through their buttons, the export title, and the
// independent demand's lookup, saving and closing.
#include "../../kit/KitFixture.h"
#include "PlanFixture.h"
#include "basedata/BasedataForms.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "planning/PlanningForms.h"
#include "planning/demand/TfrmInddemand.h"
#include "planning/demand/TfrmOm_Plan.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using planning::TfrmInddemand;
using planning::TfrmOm_Plan;

namespace {

// Runs the real forms against a fake shell that records exports and holds opened forms. The seed
// is one sales line and one forecast, so a generated plan has two lines.
class PlanForms : public test::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        if (IsSkipped())
            return;
        // The registry is filled before the shell is built on it, so that a form asked for by
        // name, such as the item finder, can be made.
        basedata::RegisterForms(forms);
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        // The data module gets a plain pointer while the fixture keeps ownership, hence the order
        // of steps in TearDown.
        dm->SetShell(shell.get());
        dm->GlobalParams().SetSys201003(-8);
        item(1, QStringLiteral("P1"));
        item(3, QStringLiteral("P3"));
        order(1, 1);
        line(101, 1, 1, 10);
        order(3, 10);
        line(301, 3, 3, 7, QStringLiteral("2024-05-30 00:00:00"));
    }
    // The shell is detached from the data module before it is destroyed, so no dangling pointer is
    // left, and the base then clears up the rest. The data module may be null when the set-up was
    // skipped.
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        PlanTest::TearDown();
    }
    // Pending events are processed after showing, so that work the form queued while opening is
    // done before a test looks at it.
    template <class Form>
    std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>(*dm);
        form->resize(1200, 760);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Generation and submission run on the form's long run: waits for it to end.
    static bool finish(TfrmOm_Plan& form) { return !form.isRunning() || form.longRun().wait(); }
    // A click that started nothing gives false without waiting. Otherwise the run must end as
    // Done: a cancelled or failed run also ends, so waiting alone would prove nothing.
    static bool ran(TfrmOm_Plan& form, bool started)
    {
        return started && finish(form) && form.longRun().lastOutcome() == ui::RunOutcome::Done;
    }
    // Declared before the shell, which was built on it, so that it is also destroyed after it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(PlanForms, GenerationShowsTheNewPlanInRedAndRefusesASecond)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmOm_Plan>();
    EXPECT_TRUE(dm->GlobalParams().GetOmPlanFlag());
    EXPECT_EQ(form->cbbPlanType->currentText(), QStringLiteral("0"));
    // The tooltip ends with the lapse setting made in SetUp, so it shows that the form reads the
    // parameter and not a fixed text.
    EXPECT_TRUE(form->cbbPlanType->toolTip().endsWith(QStringLiteral(",预测在到期前 -8 天失效")));
    EXPECT_TRUE(form->isEnabled(form->generateAction()));
    ASSERT_TRUE(ran(*form, form->BitBtn1Click()));
    EXPECT_EQ(form->documentsModel()->rowCount(), 1);
    EXPECT_EQ(form->linesModel()->rowCount(), 2);
    EXPECT_EQ(form->documentsGrid()->objectName(), QStringLiteral("Grid2"));
    EXPECT_EQ(pendingState(), 1);
    EXPECT_TRUE(form->isEnabled(form->submitAction()));
    EXPECT_TRUE(form->isEnabled(ui::DocumentAction::Edit));
    // Earlier messages are dropped so that the list compared below holds the refusal alone.
    op.clear();
    // False means that no run was started: the pending plan is noticed at the click, and the
    // number of plans stays at 1.
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(op.texts(), QStringList{msg("frmOm_Plan", "MSG01")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_MAIN")), 1);

    // The plan-type box: a letter becomes 0 when left; "1" takes forecasts only.
    form->cbbPlanType->setCurrentText(QStringLiteral("x"));
    // Setting the text in code does not move the focus, so the handler for leaving the box is
    // called directly.
    form->cbbPlanTypeExit();
    EXPECT_EQ(form->cbbPlanType->currentText(), QStringLiteral("0"));
}

// On SQLite after the upgrade, a line whose requested day an older version kept as a text that
// names none is planned with the text, and the window says which line when the generation ends.
TEST_F(PlanForms, GenerationSaysTheLinesWhoseDayNamesNone)
{
    TARN_REQUIRE_DB();
    if (test::CurrentKind() != db::Kind::SQLite)
        GTEST_SKIP() << "PostgreSQL types the column and never kept a text";
    // SQLite stores the text as it is, whatever the column's declared type. "12/20" has no year
    // and so names no day.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE id = 101"));
    auto form = open<TfrmOm_Plan>();
    op.clear();
    ASSERT_TRUE(ran(*form, form->BitBtn1Click()));
    EXPECT_EQ(op.texts(), QStringList{msg("frmOm_Plan", "MSG_UndatedLines").arg(QStringLiteral("SO-1 P1 \"12/20\""))});
}

TEST_F(PlanForms, UntickingEveryLineThenSubmittingAndCancelling)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmOm_Plan>();
    ASSERT_TRUE(ran(*form, form->BitBtn1Click()));
    // Setting the box in code does not emit Qt's clicked signal, so the click handler that writes
    // the ticks is called by hand.
    form->chkSel->setChecked(false);
    form->chkSelClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS WHERE opState = 'N'")), 2);
    form->BitBtn4Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    // The title ends with the fixture's fixed time, which is why it can be compared as a whole.
    EXPECT_EQ(shell->exports[0].title, msg("frmOm_Plan", "MSG04") + QStringLiteral("2024-05-20 09:00:00"));
    ASSERT_TRUE(ran(*form, form->BitBtn3Click()));
    // Both order lines are marked although neither is ticked; the tick matters only for the
    // sub-items.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE OP_STATE = 'OM_PLAN'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll")), 0); // nothing ticked
    EXPECT_FALSE(form->isVisible());

    auto again = open<TfrmOm_Plan>();
    // The form sets the flag anew from the database when it opens, and a submitted plan counts as
    // pending until a master schedule takes it. It can therefore still be cancelled here.
    EXPECT_FALSE(dm->GlobalParams().GetOmPlanFlag()); // submitted, not yet taken
    again->BitBtn2Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_MAIN")), 0);
    EXPECT_EQ(pendingState(), 0);
    EXPECT_TRUE(dm->GlobalParams().GetOmPlanFlag());
}

TEST_F(PlanForms, ACancelledGenerationOrSubmissionLeavesNothing)
{
    TARN_REQUIRE_DB();
    // Five counts in one row: plans, plan lines, marked order lines, sub-items and log entries.
    // Comparing two snapshots shows at once whether a cancelled run left anything behind, the log
    // included.
    const auto snapshot = [this] {
        return rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM OM_SCHEDULE_MAIN), (SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS), "
                                   "(SELECT COUNT(*) FROM OM_So_Lines WHERE OP_STATE = 'OM_PLAN'), "
                                   "(SELECT COUNT(*) FROM OM_So_Lines_SubItemAll), (SELECT COUNT(*) FROM LoginLogDetail)"));
    };
    auto form = open<TfrmOm_Plan>();
    const QStringList before = snapshot();
    // Cancelled at its last step: every row written, none committed.
    form->longRun().setProgressHook([](qint64 done, qint64 total) { return total > 0 && done == total; });
    // The click still returns true, because the run did start. The hook stops it later, when the
    // last step is reported; its test for a total above 0 keeps a first report of 0 of 0 from
    // counting as the end.
    ASSERT_TRUE(form->BitBtn1Click());
    EXPECT_FALSE(form->isEnabled(form->generateAction())); // held while it runs
    ASSERT_TRUE(finish(*form));
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(pendingState(), 0);
    EXPECT_TRUE(dm->GlobalParams().GetOmPlanFlag()); // a new plan may still be generated
    EXPECT_EQ(form->documentsModel()->rowCount(), 0);

    // The hook is removed so that this generation completes and leaves a plan for the cancelled
    // submission to work on.
    form->longRun().setProgressHook({});
    ASSERT_TRUE(ran(*form, form->BitBtn1Click()));
    const QStringList generated = snapshot();
    form->longRun().setProgressHook([](qint64 done, qint64 total) { return total > 0 && done == total; });
    ASSERT_TRUE(form->BitBtn3Click());
    ASSERT_TRUE(finish(*form));
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Cancelled);
    // The plan generated before stays as it was. Only the submission's own writes are undone: the
    // marks, the sub-items and the log entry.
    EXPECT_EQ(snapshot(), generated);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_MAIN WHERE CAN_UPDATE_TO_MRP = 'Y'")), 0);
    // A completed submission closes the form, a cancelled one leaves it open so the user can try
    // again.
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PlanForms, AnEmptyPlanIsRefusedAndWithoutTheEditRightNothingRuns)
{
    TARN_REQUIRE_DB();
    // Without order lines the generation still succeeds, with a header and no lines.
    c().exec(QStringLiteral("DELETE FROM OM_So_Lines"));
    {
        auto form = open<TfrmOm_Plan>();
        ASSERT_TRUE(ran(*form, form->BitBtn1Click()));
        op.clear();
        // Done says only that the run ended normally. That the empty plan was refused is seen from
        // the message and from the form staying open.
        ASSERT_TRUE(ran(*form, form->BitBtn3Click()));
        EXPECT_EQ(op.texts(), QStringList{msg("frmOm_Plan", "MSG05")});
        EXPECT_TRUE(form->isVisible()); // the empty plan stays, unsubmitted
    }
    // The right is withdrawn before the second form opens. The empty plan is still there, so the
    // buttons are not disabled merely for want of a plan.
    dm->GlobalParams().SetCanEdit(false);
    auto form = open<TfrmOm_Plan>();
    EXPECT_FALSE(form->isEnabled(form->generateAction()));
    EXPECT_FALSE(form->isEnabled(form->submitAction()));
    EXPECT_FALSE(form->isEnabled(form->cancelAction()));
    EXPECT_FALSE(form->isEnabled(ui::DocumentAction::Edit));
}

TEST_F(PlanForms, ProductInformationOpensTheItemFinderOnTheLinesCode)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmOm_Plan>();
    ASSERT_TRUE(ran(*form, form->BitBtn1Click()));
    form->linesGrid()->setCurrentSourceRow(0);
    form->N3Click();
    // The cast gives null both when no finder was opened and when the shell holds another kind of
    // form under this name.
    auto* finder = qobject_cast<basedata::TfrmFindItemCode*>(shell->FormInstance(QStringLiteral("TfrmFindItemCode")));
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->edtInput->text(), QStringLiteral("P1"));

    // 查找: any case, from the first line on; a text found nowhere leaves the line as it was.
    form->lineSearchBox()->setText(QStringLiteral(" p3 "));
    ASSERT_TRUE(form->findLine());
    // The row is taken as a source row, which matches the data set even when the grid shows its
    // lines in another order.
    EXPECT_EQ(form->Docs().lines().value(form->linesGrid()->currentSourceRow(), QStringLiteral("PRODUCT_CODE")).toString(),
              QStringLiteral("P3"));
    form->lineSearchBox()->setText(QStringLiteral("'; DELETE FROM OM_SCHEDULE_ITEMS; --"));
    EXPECT_FALSE(form->findLine());
    // Quotes and SQL words in the search box are looked for like any other text, so both plan
    // lines are still there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS")), 2);
}

TEST_F(PlanForms, ALineWithoutHeaderIsRefusedWithItsMessage)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmInddemand>();
    EXPECT_FALSE(form->hasDocument());
    op.clear();
    // The arguments are the line's row and the chosen item. With no header to attach the line to,
    // the handler shows a message and returns false.
    EXPECT_FALSE(form->wwDBLookupCombo6Exit(0, 1));
    EXPECT_EQ(op.texts(), QStringList{msg("frmInddemand", "MSG01")});
    // Headers 1 and 3 come from SetUp, so this counts just the lines the form itself might have
    // written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID NOT IN (1, 3)")), 0);
}

TEST_F(PlanForms, IndependentDemandIsEnteredThroughTheLookupAndSavedWithOk)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmInddemand>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("独立需求维护"));
    ASSERT_TRUE(form->newDocument());
    ASSERT_TRUE(form->addLine());
    // Choosing item 1 in the lookup fills in the line's item code, which the saved row below shows
    // as P1.
    ASSERT_TRUE(form->wwDBLookupCombo6Exit(0, 1));
    form->linesModel()->setFieldValue(0, QStringLiteral("ORDER_QUANTITY"), 2.5);
    form->linesModel()->setFieldValue(0, QStringLiteral("REQUESTED_DATE_CUR"),
                                      QDateTime(QDate(2024, 6, 5), QTime(14, 30)));
    op.clear();
    ASSERT_TRUE(form->BitBtn1Click());
    EXPECT_EQ(op.texts(), QStringList{msg("frmInddemand", "MSG02")});
    EXPECT_EQ(rows(QStringLiteral("SELECT b.INV_ITEM_CODE, b.ORDER_QUANTITY, b.CUR_STATE FROM OM_So_Headers a "
                                  "JOIN OM_So_Lines b ON b.HEADER_ID = a.ID WHERE a.ORDER_TYPE = 2")),
              QStringList{QStringLiteral("P1/2.5/NEW")});
    // A header gone since: its lines are removed when the form closes.
    c().exec(QStringLiteral("DELETE FROM OM_So_Headers WHERE ORDER_TYPE = 2"));
    // The deletion above took the header alone and left its line behind. The clean-up runs when a
    // form closes, so a fresh one is opened and closed without any input.
    auto again = open<TfrmInddemand>();
    again->close();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID NOT IN (1, 3)")), 0);
}

} // namespace
