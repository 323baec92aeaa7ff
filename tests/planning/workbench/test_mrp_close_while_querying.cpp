// The MRP workbench's close and what it tells the quit agree while the list's own query runs,
// on both databases: a query holds nothing, so the window closes (the query given up) as the
// quit was told; a run waiting for its plans holds both, with their words.
#include "OpenedForm.h"
#include "../../kit/KitFixture.h"
#include "../demand/MpsFixture.h"
#include "planning/PlanningForms.h"
#include "planning/workbench/TfrmMrp_Plan.h"
#include "platform/ui/LongRun.h"
#include "shared/FormRegistry.h"
#include "shared/Tdm_MRP.h"
#include <QApplication>
#include <QThread>

using namespace tarn;
using planning::TfrmMrp_Plan;

namespace {

class MrpCloseWhileQuerying : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        if (IsSkipped())
            return;
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->SetMrp(std::make_shared<Tdm_MRP>(*dm));
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetComputerName(QStringLiteral("PC1"));
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        MpsTest::TearDown();
    }
    // A read on the form's long run, as a list's query in the background runs, until it is given up.
    static bool StartQuery(TfrmMrp_Plan& form)
    {
        return form.longRun().start<int>(
            QStringLiteral("正在查询…"), ui::RunAccess::Read,
            [](ui::RunContext& ctx) {
                while (!ctx.cancelled())
                    QThread::msleep(5);
                return 0;
            },
            [](int&) {});
    }
    int lockState() { return dm->GetSysState(Tdm_MRP::LockState); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(MrpCloseWhileQuerying, AQueryHoldsNeitherTheQuitNorTheClose)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmMrp_Plan> form(*dm);
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(StartQuery(form));
    ASSERT_TRUE(form.isRunning());

    QString why;
    EXPECT_FALSE(form.holdsClose(&why));
    EXPECT_TRUE(why.isEmpty());
    op.clear();
    EXPECT_TRUE(form.close()) << "as the quit was told";
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(form.isRunning());
    EXPECT_EQ(lockState(), Tdm_MRP::LockFree);
}

TEST_F(MrpCloseWhileQuerying, ARunWaitingForItsPlansHoldsBothWhileAQueryRuns)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, Has_Change_Other) VALUES (1, ?, 'N')"), {test::MpsSession});
    test::OpenedForm<TfrmMrp_Plan> form(*dm);
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(StartQuery(form));

    QString why;
    EXPECT_TRUE(form.holdsClose(&why));
    EXPECT_EQ(why, TfrmMrp_Plan::HeldText());
    op.clear();
    op.answerConfirm(true); // MSG63
    EXPECT_FALSE(form.close());
    EXPECT_EQ(op.lastText(), TfrmMrp_Plan::CloseRefusal());
    EXPECT_TRUE(form.isVisible());
}

} // namespace
