// The master schedule form offscreen on both databases: the variant PLANMAKE opens, creation on
// the long run, the week view with the item's lines expanded below it, release and cancellation
// through their handlers, and the insertion refused while a schedule waits.
#include "../../kit/KitFixture.h"
#include "MpsFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "planning/PlanningForms.h"
#include "planning/demand/TfrmMps_plan.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

using namespace tarn;
using planning::TfrmMps_plan;
using planning::TfrmMps_plan_Multi;

namespace {

class MpsForms : public test::MpsTest {
protected:
    void SetUp() override
    {
        MpsTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        basedata::RegisterForms(forms);
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        item(1, QStringLiteral("P1"), 100);
        item(2, QStringLiteral("P2"));
        plan(1);
        planLine(11, 1, 1, 30, QDate(2026, 3, 16));
        planLine(12, 1, 1, 50, QDate(2026, 3, 17));
        planLine(13, 1, 1, 40, QDate(2026, 3, 18));
        planLine(14, 1, 1, 120, QDate(2026, 3, 19));
        planLine(21, 1, 2, 30, QDate(2026, 3, 4));
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        MpsTest::TearDown();
    }
    std::unique_ptr<TfrmMps_plan_Multi> open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmMps_plan_Multi>>(*dm);
        form->resize(1200, 760);
        form->show();
        QApplication::processEvents();
        return form;
    }
    static bool created(TfrmMps_plan& form)
    {
        return form.BitBtn1Click() && form.longRun().wait() && form.longRun().lastOutcome() == ui::RunOutcome::Done;
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(MpsForms, MenuOpensTheVariantWithItsTitlesAndReleaseFromTheStart)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(forms.Has(QStringLiteral("PLANMAKE")));
    auto form = open();
    EXPECT_EQ(form->objectName(), QStringLiteral("TfrmMps_plan_Multi"));
    EXPECT_EQ(form->linesGrid()->toolTip(), QStringLiteral("来源类别是1：为标准订单，10为销售预测，2为内部附加的独立需求"));
    EXPECT_TRUE(form->isEnabled(form->sendAction()));
    test::OpenedForm<TfrmMps_plan> base(*dm);
    EXPECT_FALSE(base.isEnabled(base.sendAction()));
    EXPECT_TRUE(base.linesGrid()->toolTip().isEmpty());
}

// Opening without a standard calendar that covers the session says so (MSG05); a standard
// calendar an older version kept with a text that names no day (SQLite) is named instead.
TEST_F(MpsForms, AMissingCalendarOrOneThatNamesNoDayIsSaidOnOpening)
{
    TARN_REQUIRE_DB();
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    const struct {
        const char* begin; // nullptr: the calendar ends before the session
        QString said;
    } cases[] = {
        {nullptr, msg("frmMps_plan", "MSG05")},
        {"3月1日", msg("dmUpdata", "MSG_CalendarNoDay").arg(QStringLiteral("公司 开始日期 \"3月1日\""))},
    };
    for (const auto& k : cases) {
        if (k.begin && !lite)
            continue; // PostgreSQL types the column and never kept a text
        SCOPED_TRACE(k.begin ? k.begin : "ended");
        if (k.begin)
            c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET BEGIN_DATE = ?, END_DATE = ? WHERE ID = 1"),
                     {QString::fromUtf8(k.begin), test::MpsSession.addDays(300)});
        else
            c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET END_DATE = ? WHERE ID = 1"), {test::MpsSession.addDays(-1)});
        op.clear();
        auto form = open();
        QApplication::processEvents();
        EXPECT_EQ(op.texts(), QStringList{k.said});
    }
}

TEST_F(MpsForms, CreationExpandReleaseAndCancel)
{
    TARN_REQUIRE_DB();
    auto form = open();
    ASSERT_TRUE(created(*form));
    EXPECT_EQ(form->documentsGrid()->model()->rowCount(), 1);
    ASSERT_EQ(form->cdsMpsD_group.rowCount(), 2);
    EXPECT_EQ(form->cdsMpsD_group.value(0, QStringLiteral("PRODUCT_CODE")).toString(), "P1");
    EXPECT_EQ(form->cdsMpsD_group.value(0, QStringLiteral("MPS_BEST_NUM")).toDouble(), 100);
    EXPECT_EQ(form->Grid2->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("第1周数量"));
    // The first item's lines below the week view, by requested date.
    EXPECT_EQ(form->linesGrid()->model()->rowCount(), 0);
    form->Grid2->setCurrentSourceRow(0);
    ASSERT_TRUE(form->wwExpandButton1BeforeExpand());
    ASSERT_EQ(form->Docs().lines().rowCount(), 4);
    EXPECT_EQ(form->Docs().lines().value(1, QStringLiteral("PLAN_QUANTITY")).toDouble(), 0);
    form->edtFind->setText(QStringLiteral(" P2 "));
    form->btnFindClick();
    EXPECT_EQ(form->Grid2->currentSourceRow(), 1);

    // A second creation: a confirmation whose answer changes nothing.
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(created(*form));
    EXPECT_EQ(op.texts(), QStringList{msg("frmMps_plan", "MSG01")});
    EXPECT_FALSE(form->cdsMpsMainBeforeInsert());

    op.clear();
    op.answerConfirm(true);
    form->btnSendToClick();
    EXPECT_FALSE(form->isVisible()); // released and closed
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CAN_UPDATE_TO_MRP FROM MPS_MAIN_PLAN")).toString(), "Y");
    form = open();
    op.clear();
    op.answerConfirm(true);
    form->btnSendToClick();
    EXPECT_EQ(op.texts().value(1), msg("frmMps_plan", "MSG15"));

    op.clear();
    form->BitBtn2Click();
    EXPECT_EQ(op.texts(), QStringList{msg("frmMps_plan", "MSG07")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_MAIN_PLAN")).toInt(), 0);
    form = open();
    op.clear();
    form->BitBtn2Click();
    EXPECT_EQ(op.texts(), QStringList{msg("frmMps_plan", "MSG06")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Grid2->isEnabled());
    EXPECT_TRUE(form->documentsGrid()->isEnabled());
}

} // namespace
