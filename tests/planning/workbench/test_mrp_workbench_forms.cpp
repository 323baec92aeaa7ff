// The MRP workbench and its two queries offscreen on both databases: the lock taken and freed,
// extraction, netting and executable plans through the buttons, the close refused while a run
// waits for its plans, cancel, the automatic run by the timer, the results query of generated
// runs and the customer-supplied shortage search.
#include "../../kit/KitFixture.h"
#include "../demand/MpsFixture.h"
#include "basedata/BasedataForms.h"
#include "planning/PlanningForms.h"
#include "planning/inquiry/TfrmQryItem_1.h"
#include "planning/workbench/TfrmMrp_Plan.h"
#include "planning/workbench/TfrmSo_MrpQry.h"
#include "planning/workbench/Tfrm_CSMPlan.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormRegistry.h"
#include "shared/Tdm_MRP.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using planning::TfrmMrp_Plan;

namespace {

// Takes the MRP workbench through its stages, extraction, netting and plans, and checks the run's
// flag, the window's lock and the messages after each. A run starts in MRP_MAIN with
// Has_Change_Other at 'N' and holds the window open until its plans turn the flag to 'Y' or a
// cancel deletes it. open shows a form and lets its queued events run, and ran waits for a stage
// that goes on in the background. The fake shell records exports and pause calls, which the tests
// read back. Later tests insert runs directly to check the detail rows, the results query and the
// shortage search.
class Workbench : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        if (IsSkipped())
            return;
        basedata::RegisterForms(forms);
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->SetMrp(std::make_shared<Tdm_MRP>(*dm));
        auto& p = dm->GlobalParams();
        p.SetCanEdit(true);
        p.SetComputerName(QStringLiteral("PC1"));
        p.SetSys302001(30);
        sysFloat(302001, 30);
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("P2"));
    }
    void TearDown() override
    {
        // dm is told to forget the shell before the shell is destroyed. dm is tested first because
        // a skipped SetUp may not have created it.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        MpsTest::TearDown();
    }
    template <class Form>
    std::unique_ptr<Form> open()
    {
        // The form is returned to the test, which owns it, so it is destroyed at the end of the
        // test and before TearDown takes the shell away.
        auto form = std::make_unique<Form>(*dm);
        form->resize(1200, 760);
        form->show();
        QApplication::processEvents();
        return form;
    }
    static bool ran(TfrmMrp_Plan& form, bool started)
    {
        // A stage may be over by the time its button call returns, so wait is called only while
        // the form still runs. The outcome is then checked as well, because a run that failed or
        // was given up also ends.
        return started && (!form.isRunning() || form.longRun().wait()) &&
               form.longRun().lastOutcome() == ui::RunOutcome::Done;
    }
    void releasedSchedule()
    {
        // Schedule 5 carries 10 pieces of item 1 and 8 of item 2. Without it an extraction finds
        // nothing and is refused, which another test relies on.
        schedule(5, QStringLiteral("Y"), QStringLiteral("N"));
        scheduleLine(51, 5, 1, 10, QDate(2026, 3, 20));
        scheduleLine(52, 5, 2, 8, QDate(2026, 3, 25));
    }
    // 'N' means the run still waits for its plans and 'Y' that they were generated.
    QString runState(int id) { return text(QStringLiteral("SELECT Has_Change_Other FROM MRP_MAIN WHERE ID = ?"), {id}); }
    int lockState() { return dm->GetSysState(Tdm_MRP::LockState); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

// The opening state is the base line for the other tests: the lock is taken while the window is
// open, and -1 stands for an automatic run that is switched off.
TEST_F(Workbench, AFreshCompanyOpensTakesTheLockAndCloses)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmMrp_Plan>();
    EXPECT_FALSE(form->lockRefused());
    EXPECT_EQ(lockState(), Tdm_MRP::LockTaken);
    EXPECT_TRUE(form->ckbAffirmSR->isChecked());
    EXPECT_FALSE(form->chkAutoRun->isChecked());
    EXPECT_EQ(form->edtRunTime->value(), 18);
    EXPECT_EQ(form->autoRunState(), -1);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(lockState(), Tdm_MRP::LockFree);
}

TEST_F(Workbench, ALockHeldElsewhereWithinADayClosesTheForm)
{
    TARN_REQUIRE_DB();
    // The other computer's lock is dated 23 hours before the session time, just inside the day for
    // which a lock still counts.
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1, strInfo = 'PC2', dateInfo = ? WHERE id = 3201"),
             {test::MpsSession.addSecs(-23 * 3600)});
    auto form = open<TfrmMrp_Plan>();
    EXPECT_TRUE(form->lockRefused());
    EXPECT_EQ(op.lastText(), dm->Mrp().LockRefusalText(QStringLiteral("PC2")));
    EXPECT_FALSE(form->isVisible());
    // The refused form must leave the lock row as it was. If its closing freed the lock, PC2 would
    // lose it while still at work.
    EXPECT_EQ(text(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = 3201")), QStringLiteral("PC2"));
}

TEST_F(Workbench, ExtractRunPlansThroughTheButtons)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    auto form = open<TfrmMrp_Plan>();
    // The messages are printed on failure, since a refused stage gives its reason only there.
    ASSERT_TRUE(ran(*form, form->btnGetMPSClick())) << op.texts().join(QLatin1Char('|')).toStdString();
    const int run = c().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    EXPECT_EQ(runState(run), QStringLiteral("N"));
    EXPECT_EQ(dm->GlobalParams().GetMrpMainID(), run);
    EXPECT_EQ(form->valueOfRow(form->currentRow(), QStringLiteral("ID")).toInt(), run);
    EXPECT_GT(form->detailModel()->rowCount(), 0);

    // A run without plans keeps the form open.
    op.clear();
    // The question is answered with yes, and the close must still be refused, so the refusal comes
    // from the waiting run and not from the user's answer.
    op.answerConfirm(true); // MSG63
    EXPECT_FALSE(form->close());
    EXPECT_EQ(op.lastText(), TfrmMrp_Plan::CloseRefusal());
    EXPECT_TRUE(form->isVisible());
    // "退出" says it at once, without the question.
    op.clear();
    form->btnCloseClick();
    EXPECT_EQ(op.texts(), QStringList{TfrmMrp_Plan::CloseRefusal()});
    EXPECT_TRUE(form->isVisible());

    ASSERT_TRUE(ran(*form, form->btnRunMrpClick()));
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND POR > 0"), {run}), 0);
    // Netting makes the first pause call to the shell with (false, true). The call after the plans
    // has both values turned round, so the two form a pair.
    EXPECT_EQ(shell->imPauses.value(0), (QPair<bool, bool>(false, true)));
    EXPECT_FALSE(form->btnRunMrpClick()) << "one netting run per opening";

    op.answerConfirm(true); // MSG59
    ASSERT_TRUE(ran(*form, form->btnRunOpPlanClick()));
    // The window closes itself after the plans, so pending events are handled before its state is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(runState(run), QStringLiteral("Y"));
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = ?"), {run}), 0);
    EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG16"))));
    EXPECT_FALSE(form->isVisible()) << "closed after the plans";
    EXPECT_EQ(lockState(), Tdm_MRP::LockFree);
    EXPECT_EQ(shell->imPauses.value(1), (QPair<bool, bool>(true, false)));
}

// A refused 提取主计划 leaves nothing waiting: the window holds neither its tab's close, the quit
// nor 退出; an extracted run holds them all, with the words of the tab's close.
TEST_F(Workbench, OnlyARunWaitingForItsPlansHoldsTheWindow)
{
    TARN_REQUIRE_DB();
    auto form = open<TfrmMrp_Plan>();
    // Uses a real click on the button found by its object name, so the connection from button to
    // stage is tested too, not just the method behind it.
    QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("btnGetMPS")), Qt::LeftButton);
    // A refusal may come before any background work has started, and then there is nothing to wait
    // for.
    ASSERT_TRUE(!form->isRunning() || form->longRun().wait());
    QApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG12"))})
        << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN")).toInt(), 0);
    QString why;
    // The text must stay empty together with the false result, so that a caller is not handed a
    // reason when nothing is held.
    EXPECT_FALSE(form->holdsClose(&why));
    EXPECT_TRUE(why.isEmpty());
    op.clear();
    QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(lockState(), Tdm_MRP::LockFree);

    releasedSchedule();
    // The new form is built before the assignment destroys the old one. This works because the old
    // window has already closed and freed the lock, as checked above.
    form = open<TfrmMrp_Plan>();
    ASSERT_TRUE(ran(*form, form->btnGetMPSClick())) << op.texts().join(QLatin1Char('|')).toStdString();
    // holdsClose and the exit button must agree about the same waiting run, though each has its
    // own words: HeldText here and CloseRefusal below.
    EXPECT_TRUE(form->holdsClose(&why));
    EXPECT_EQ(why, TfrmMrp_Plan::HeldText());
    op.clear();
    QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    EXPECT_EQ(op.texts(), QStringList{TfrmMrp_Plan::CloseRefusal()});
    EXPECT_TRUE(form->isVisible());
}

// Cancel has to undo all that the extraction did: the run and its bucket rows are deleted, and
// schedule 5 goes from 'Y' back to 'N', the value that marks it as not yet taken.
TEST_F(Workbench, CancelRemovesTheExtractedRun)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    auto form = open<TfrmMrp_Plan>();
    ASSERT_TRUE(ran(*form, form->btnGetMPSClick()));
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE ID = 5")), QStringLiteral("Y"));
    form->btnCancelClick();
    // Lets the window finish closing before its messages and visibility are read.
    QApplication::processEvents();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG31")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE ID = 5")), QStringLiteral("N"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Workbench, TheAutomaticRunExtractsNetsAndPlansFromItsHour)
{
    TARN_REQUIRE_DB();
    releasedSchedule();
    // Five past six is just after the start hour of 18, so the first tick already finds the run
    // due.
    test::SetSessionTime(*dm, QDateTime(test::MpsToday, QTime(18, 5)));
    auto& p = dm->GlobalParams();
    // These are set before the form opens, because it takes the check box and the hour from them
    // at opening.
    p.SetSys302002On(true);
    p.SetSys302002Value(18);
    auto form = open<TfrmMrp_Plan>();
    ASSERT_TRUE(form->chkAutoRun->isChecked());
    EXPECT_EQ(form->edtRunTime->value(), 18);
    EXPECT_EQ(form->autoRunState(), 0);

    // The timer's handler is called directly so that the test does not wait for real ticks.
    // Extraction takes the state from 0 to 2, and netting with the plans takes it on to 4.
    form->Timer1Timer(); // extraction
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->autoRunState(), 2);
    const int run = c().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    EXPECT_EQ(runState(run), QStringLiteral("N"));

    form->Timer1Timer(); // netting, then the plans without their question
    ASSERT_TRUE(form->longRun().wait());
    // The plans start by themselves once netting has ended, by way of the event loop, so one wait
    // is not enough. Each round handles events and then waits for whatever runs. The limit of 50
    // lets a run that never gets its plans fail in the check below.
    for (int i = 0; i < 50 && runState(run) != QLatin1String("Y"); ++i) {
        QApplication::processEvents();
        if (form->isRunning())
            form->longRun().wait();
    }
    EXPECT_EQ(runState(run), QStringLiteral("Y"));
    EXPECT_EQ(form->autoRunState(), 4);
    // Nobody is there to answer in an automatic run, so the question asked after the button must
    // not appear.
    EXPECT_FALSE(op.texts().contains(msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG59"))));
}

TEST_F(Workbench, BucketRowsInItemOrderWithTheirOperations)
{
    TARN_REQUIRE_DB();
    const QDateTime day1(QDate(2026, 3, 10), QTime(0, 0)), day2(QDate(2026, 3, 12), QTime(0, 0));
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, Has_Change_Other) VALUES (1, ?, 'Y')"), {test::MpsSession});
    // The IDs are stored against the expected order on purpose. Sorted by item and then by date
    // they must show as 3, 2, 1, which neither the ID nor the date alone would give.
    c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, Periods_Date, POR) VALUES "
                            "(1, 1, 2, 'P2', ?, 5), (2, 1, 1, 'P1', ?, 3), (3, 1, 1, 'P1', ?, 1)"),
             {day1, day2, day1});
    // All three operations belong to item 1, two on the 10th and one on the 12th, so the lower
    // list must match the date as well as the item.
    c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate_WIP (MAIN_ID, ID, INV_ITEM_ID, Periods_Date, TechCODE) VALUES "
                            "(1, 1, 1, ?, 'T10'), (1, 2, 1, ?, 'T20'), (1, 3, 1, ?, 'T99')"),
             {day1, day1, day2});
    auto form = open<TfrmMrp_Plan>();
    ui::PagedQueryModel* rows = form->detailModel();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->value(0, QStringLiteral("ID")).toInt(), 3); // item 1 on the 10th first
    EXPECT_EQ(rows->value(1, QStringLiteral("ID")).toInt(), 2);
    EXPECT_EQ(rows->value(2, QStringLiteral("ID")).toInt(), 1);
    // Row 0 is item 1 on the 10th and shows T10 and T20. Row 1 is the same item on the 12th and
    // shows only T99.
    form->detailGrid()->setCurrentSourceRow(0);
    QApplication::processEvents();
    ASSERT_EQ(form->subDetailModel()->rowCount(), 2);
    EXPECT_EQ(form->subDetailModel()->value(0, QStringLiteral("TechCODE")).toString(), QStringLiteral("T10"));
    form->detailGrid()->setCurrentSourceRow(1);
    ASSERT_EQ(form->subDetailModel()->rowCount(), 1);
    EXPECT_EQ(form->subDetailModel()->value(0, QStringLiteral("TechCODE")).toString(), QStringLiteral("T99"));
    // Due before the session time + 1 day: red, while the latest run shows.
    c().exec(QStringLiteral("UPDATE MRP_ITEMS_Calculate SET Periods_Date = ? WHERE ID = 1"),
             {QDateTime(test::MpsToday.addDays(1), QTime(0, 0))});
    form->runQuery();
    // The last row of the list is chosen again after the query, since the red applies only while
    // the latest run is shown.
    form->grid()->setCurrentSourceRow(form->rowCount() - 1);
    QApplication::processEvents();
    // Asks the model for the text colour as the grid would. A row without a colour of its own
    // gives an invalid QColor, which also differs from red.
    const auto colour = [&](int row) {
        const QModelIndex at = form->detailModel()->index(row, 2);
        return form->detailModel()->data(at, Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(2), QColor(Qt::red)); // item 2 on the 5th, before tomorrow 10:00
    EXPECT_NE(colour(0), QColor(Qt::red)); // the 10th
    form->btnOutMrpClick();
    ASSERT_FALSE(shell->exports.empty());
    // The export's title ends in the date of the run shown, which was stored with the session
    // time.
    EXPECT_EQ(shell->exports.back().title, msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG32")) +
                                               test::MpsSession.toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(Workbench, ItemStockPopUpOpensTheItemInquiryOnTheRowsItem)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, Has_Change_Other) VALUES (1, ?, 'Y')"), {test::MpsSession});
    c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, Periods_Date, POR) VALUES "
                            "(1, 1, 2, 'P2', ?, 5)"),
             {QDateTime(QDate(2026, 3, 10), QTime(0, 0))});
    auto form = open<TfrmMrp_Plan>();
    form->detailGrid()->setCurrentSourceRow(0);
    form->N1Click();
    // The cast gives null when the shell has no such form or one of another type, so the assertion
    // below stops the test before the pointer is used.
    auto* inquiry = qobject_cast<planning::TfrmQryItem_1*>(shell->FormInstance(QStringLiteral("TfrmQryItem_1")));
    ASSERT_NE(inquiry, nullptr);
    EXPECT_EQ(inquiry->edtItemCode->text(), QStringLiteral("P2"));
}

TEST_F(Workbench, WithoutTheEditRightTheStagesAndTheAutomaticRunStayOff)
{
    TARN_REQUIRE_DB();
    auto& p = dm->GlobalParams();
    // SetUp granted the right, so it is withdrawn here before the form opens. The automatic run is
    // switched on as well, to show that the missing right wins over the setting.
    p.SetCanEdit(false);
    p.SetSys302002On(true);
    p.SetSys302002Value(18);
    auto form = open<TfrmMrp_Plan>();
    for (const char* name : {"btnGetMPS", "btnRunMrp", "btnRunOpPlan", "btnCancel"}) {
        auto* button = form->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    // The export only reads, so it stays available without the edit right.
    EXPECT_TRUE(form->findChild<QToolButton*>(QStringLiteral("btnOutMrp"))->isEnabled());
    EXPECT_FALSE(form->chkAutoRun->isChecked());
    EXPECT_EQ(form->autoRunState(), -1);
}

TEST_F(Workbench, ResultsQueryListsOnlyRunsWithPlans)
{
    TARN_REQUIRE_DB();
    // Run 3 is the newest but has no plans yet, so the list must leave it out and open on run 2 of
    // a week ago.
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, Has_Change_Other) VALUES (1, ?, 'Y'), (2, ?, 'Y'), (3, ?, 'N')"),
             {test::MpsSession.addDays(-14), test::MpsSession.addDays(-7), test::MpsSession});
    c().exec(QStringLiteral("INSERT INTO MRP_ITEMS_Calculate (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, Periods_Date, POR) VALUES "
                            "(1, 2, 1, 'P1', ?, 5), (2, 2, 2, 'P2', ?, 3)"),
             {test::MpsSession, test::MpsSession});
    auto form = open<planning::TfrmSo_MrpQry>();
    ASSERT_EQ(form->rowCount(), 2);
    EXPECT_EQ(form->valueOfRow(form->currentRow(), QStringLiteral("ID")).toInt(), 2);
    EXPECT_EQ(form->detailModel()->rowCount(), 2);
    form->BitBtn1Click();
    ASSERT_FALSE(shell->exports.empty());
    EXPECT_EQ(shell->exports.back().title, msg(QStringLiteral("frmSo_MrpQry"), QStringLiteral("MSG01")) +
                                               test::MpsSession.addDays(-7).toString(QStringLiteral("yyyy-MM-dd")));
    // Row 0 is run 1, two weeks old, for which no bucket rows were stored, so the detail list must
    // empty when the cursor moves there.
    form->grid()->setCurrentSourceRow(0);
    QApplication::processEvents();
    EXPECT_EQ(form->detailModel()->rowCount(), 0) << "an older run shows no rows";
}

TEST_F(Workbench, ShortageListSearchesTheClickedColumn)
{
    TARN_REQUIRE_DB();
    // The doubled quote is SQL for a single one, so the stored name is O'Neil 板. The rows are not
    // in code order, which lets the first check see that the list sorts A1 to the top.
    c().exec(QStringLiteral("INSERT INTO MRP_CSM_Requisition_ALL (ID, MAIN_ID, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, POR) VALUES "
                            "(1, 2, 'C2', 'O''Neil 板', 'XA1-9', 4), (2, 2, 'C1', '面板', 'B-2', 2), (3, 2, 'A1', '垫', 'Z', 1)"));
    auto form = open<planning::Tfrm_CSMPlan>();
    ASSERT_EQ(form->rowCount(), 3);
    EXPECT_EQ(form->valueOfRow(0, QStringLiteral("INV_ITEN_CODE")).toString(), QStringLiteral("A1"));
    // The click picks the column that the filter text applies to, and the caption of the filter
    // bar changes with it.
    form->csmGridTitleButtonClick(2); // 图号
    EXPECT_EQ(form->searchColumn(), QStringLiteral("MAP_NO"));
    EXPECT_EQ(form->filterBar()->textCaption(), QStringLiteral("按图号"));
    // A1 is both an item code and a part of the map number XA1-9. Only a search inside MAP_NO
    // gives C2, while one by item code would give A1.
    form->filterBar()->setText(QStringLiteral("A1"));
    ASSERT_TRUE(form->runQuery());
    ASSERT_EQ(form->rowCount(), 1);
    EXPECT_EQ(form->valueOfRow(0, QStringLiteral("INV_ITEN_CODE")).toString(), QStringLiteral("C2"));
    // A quote is searched as typed.
    form->csmGridTitleButtonClick(1);
    EXPECT_EQ(form->filterBar()->textCaption(), QStringLiteral("按物料名称"));
    // Typed with a single quote. The query must treat it as part of the text, or the statement
    // would break at that point.
    form->filterBar()->setText(QStringLiteral("O'Neil"));
    ASSERT_TRUE(form->runQuery());
    EXPECT_EQ(form->rowCount(), 1);
    // Any other title goes back to the item code.
    form->csmGridTitleButtonClick(4);
    // Title 4 has no search of its own, so the search column falls back to the code and does not
    // stay on the name chosen before.
    EXPECT_EQ(form->searchColumn(), QStringLiteral("INV_ITEN_CODE"));
    EXPECT_EQ(form->filterBar()->textCaption(), QStringLiteral("按物料编码"));
    form->BitBtn4Click();
    ASSERT_FALSE(shell->exports.empty());
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("客供料缺料表"));
}

} // namespace
