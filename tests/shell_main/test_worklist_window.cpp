// The work list in the main window, driven offscreen: counters raised by the shared services
// show for the functions the operator may read, the list is rebuilt when the window becomes
// active, when the work-list page comes back and by the session timer, and a click opens the
// function.
#include "MainFixture.h"
#include "platform/db/Connection.h"
#include "shell/TfrmMain.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tarn;

namespace {

class WorkListWindow : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        forms = TestForms();
        Demo();
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    void Start(int operatorId)
    {
        LoginAs(operatorId);
        dm->GlobalParams().SetTabbedDocuments(true);
        main->PostLoginSetup();
        op.clear();
    }
    // The grid's rows as "caption:count", the empty last row as "".
    QStringList Rows() const
    {
        QStringList rows;
        const QTableWidget* grid = main->stgdWklst;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem* caption = grid->item(r, 0);
            const QTableWidgetItem* count = grid->item(r, 1);
            rows << (caption ? caption->text() + u':' + count->text() : QString());
        }
        return rows;
    }
    std::string Shown() const { return Rows().join(QStringLiteral(" | ")).toStdString(); }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(WorkListWindow, RaisedCountersShowForWhatTheOperatorMayRead)
{
    TARN_REQUIRE_DB();
    Start(2); // zhangsan, 生产部 (101)
    const QTableWidget* grid = main->stgdWklst;
    ASSERT_EQ(grid->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers.join(u','), QStringLiteral("功能模块,任务数,最后访问人,最后访问时间"));
    EXPECT_EQ(grid->toolTip(), QStringLiteral("任务面板（与操作者的权限对应）"));

    for (int i = 0; i < 3; ++i)
        dm->IncMenuWorkNum(QStringLiteral("WIPPREPARE"));
    for (int i = 0; i < 2; ++i)
        dm->IncDeptWorkNum(QStringLiteral("WIPPREPARE"), QStringLiteral("101"));
    dm->IncDeptWorkNum(QStringLiteral("WIPPREPARE"), QStringLiteral("102")); // another department's
    dm->IncMenuWorkNum(QStringLiteral("POPREPARE"));                       // purchasing's function
    main->FormActivate();
    EXPECT_EQ(Shown(), "WIP准备:2 | WIP准备:3 | ");
    // The code and tree code ride along for the click; the department row names its operator.
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("zhangsan"));
    EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("WIPPREPARE"));
    EXPECT_EQ(grid->item(0, 5)->text(), BhOf(QStringLiteral("WIPPREPARE")));
    EXPECT_LT(grid->columnWidth(4), 10);
    EXPECT_LT(grid->columnWidth(5), 10);

    // The administrator sees every department's counters and every function's.
    LoginAs(1);
    main->FormActivate();
    EXPECT_EQ(Shown(), "WIP准备:2 | WIP准备:1 | 定单准备:1 | WIP准备:3 | ");
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(WorkListWindow, ActivatingTheWindowRebuildsTheListAndTheSessionDate)
{
    TARN_REQUIRE_DB();
    Start(2);
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_EQ(Shown(), "");

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    dm->IncMenuWorkNum(QStringLiteral("WIPAPPROVE"));
    test::SetSessionTime(*dm, QDateTime(QDate(2001, 1, 1), QTime(8, 0)));
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_EQ(Shown(), "WIP审批:1 | ");
    EXPECT_LT(qAbs(dm->SessionNow().secsTo(c().serverNow())), 120);
}

TEST_F(WorkListWindow, AClickOpensTheFunctionAndThePageComingBackRebuilds)
{
    TARN_REQUIRE_DB();
    Start(2);
    for (int i = 0; i < 2; ++i)
        dm->IncDeptWorkNum(QStringLiteral("WIPPREPARE"), QStringLiteral("101"));
    main->FormActivate();
    ASSERT_EQ(Shown(), "WIP准备:2 | ");
    main->show();

    // The click of an operator: the function opens once the click is over.
    QTableWidget* grid = main->stgdWklst;
    const QRect cell = grid->visualItemRect(grid->item(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(main->pgcMDoc->count(), 1) << "not inside the click";
    QTRY_COMPARE(main->pgcMDoc->count(), 2);
    EXPECT_EQ(main->pgcMDoc->widget(1)->objectName(), QStringLiteral("TabTfrmWip_Prepare"));
    EXPECT_EQ(main->pgcMDoc->tabText(1), QStringLiteral("WIP准备"));
    EXPECT_EQ(main->FunctionCaption(), QStringLiteral("WIP准备"));
    ASSERT_EQ(CreatedForms().size(), 1u);
    EXPECT_TRUE(CreatedForms()[0].canEdit) << "the rights of production";

    // The empty last row opens nothing.
    main->stgdWklstClick(1);
    EXPECT_EQ(main->pgcMDoc->count(), 2);
    EXPECT_TRUE(op.shown().empty());

    // Back on the work-list page the list is read again.
    dm->IncMenuWorkNum(QStringLiteral("WIPFIRM"));
    main->pgcMDoc->setCurrentIndex(0);
    EXPECT_EQ(Shown(), "WIP准备:2 | WIP确认:1 | ");
}

TEST_F(WorkListWindow, TheSessionTimerEndsTheProgramAfterTwoFailedBuilds)
{
    TARN_REQUIRE_DB();
    // A department without any function right.
    AddDept(21, 0, QStringLiteral("901"));
    AddOperator(21, QStringLiteral("qian"), 21);
    Start(21);
    QSignalSpy end(main.get(), &TfrmMain::programEnd);
    main->Timer2Timer();
    EXPECT_EQ(main->WorkListFailures(), 1);
    EXPECT_EQ(Shown(), "") << "header only";
    EXPECT_EQ(end.count(), 0);
    main->Timer2Timer();
    EXPECT_EQ(end.count(), 1);

    // An operator with rights: a built list clears the count.
    auto second = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
    LoginAs(2);
    dm->IncMenuWorkNum(QStringLiteral("WIPPREPARE"));
    second->Timer2Timer();
    EXPECT_EQ(second->WorkListFailures(), 0);
    EXPECT_EQ(second->stgdWklst->item(0, 0)->text(), QStringLiteral("WIP准备"));
}

} // namespace
