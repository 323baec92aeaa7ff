// The subcontract plan offscreen on both databases: its run columns and buttons, the line
// columns the planner may change (the planned quantity is not one), the generation through
// its button with the subcontract sizing and stamps, and the hand-line dialog's own texts and
// plan codes.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "PurchasePlanFixture.h"
#include "basedata/BasedataForms.h"
#include "planning/PlanningForms.h"
#include "planning/purchase/TfrmPlanSCRHand.h"
#include "planning/purchase/Tfrm_MRP_SC_PLAN.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

using namespace tarn;
using planning::Tfrm_MRP_SC_PLAN;
using planning::TfrmPlanSCRHand;

namespace {

// Opens the subcontract form and its hand-line dialog on two runs with one line each, and checks
// their texts, the editable columns and what the generation writes. The fake shell stands in for
// the main window while dm holds a pointer to it.
class ScPlanForm : public test::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        if (IsSkipped())
            return;
        basedata::RegisterForms(forms);
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        // The generation raises the counter on this row, so it has to exist, at 0, before the
        // button is pressed.
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES ('SCAUDIT', 'SCAUDIT', '1', '1', 'SCAUDIT', 'm', 's', 'c', 0)"));
        run(1);
        run(2);
        item(1, QStringLiteral("S-1"), QStringLiteral("SC"));
        vendor(1, QStringLiteral("VA"));
        vendor(2, QStringLiteral("VB"));
        // The 100 of run 2 is already four packs of 25 and above the lot of 30, so neither changes
        // it, and the usable level of 90 must not raise it either.
        quota(1, 1, 100, 30, 25, 90);
        for (auto [id, runId, qty] : {std::tuple{1, 1, 5.0}, {2, 2, 100.0}})
            c().exec(QStringLiteral("INSERT INTO MRP_SC_Requisition_ALL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, PLAN_POR, "
                                    "Periods_Date, MRP_PLAN_CODE, ENABLE_TO_NEXT, UPDATE_TO_NEXT) "
                                    "VALUES (?, ?, 1, 'S-1', ?, ?, 'SC9', 'Y', 'N')"),
                     {id, runId, qty, QDateTime(QDate(2024, 6, 1), QTime())});
    }
    void TearDown() override
    {
        // dm lets go of the shell before it is destroyed; dm itself is missing when the base
        // set-up skipped.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        PlanTest::TearDown();
    }
    // Showing the form matters for the visibility checks: the buttons of a form never shown all
    // report isVisible() as false, so a hidden button could not be told from a normal one.
    std::unique_ptr<Tfrm_MRP_SC_PLAN> open()
    {
        auto form = std::make_unique<test::OpenedForm<Tfrm_MRP_SC_PLAN>>(*dm);
        form->resize(1200, 760);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Writes into the first line through the grid's model with the edit role, as a cell editor
    // does, so the form's rules on editable columns apply. The result tells whether the model took
    // the value.
    bool typeInLine(Tfrm_MRP_SC_PLAN& form, const char* field, const QVariant& value)
    {
        QAbstractItemModel* shown = form.detailGrid()->model();
        return shown->setData(shown->index(0, form.detailRows()->columnOf(QString::fromLatin1(field))), value, Qt::EditRole);
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(ScPlanForm, LinesEditableButThePlannedQuantityAndGenerationSizesByLot)
{
    TARN_REQUIRE_DB();
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("外协计划"));
    EXPECT_EQ(form->btn_OK->text(), QStringLiteral("生成建议SC"));
    EXPECT_EQ(form->btnHandPR->text(), QStringLiteral("增加外协"));
    EXPECT_FALSE(form->BitBtn1->isVisible());
    EXPECT_FALSE(form->btn_prAddDel->isVisible());
    // A column the list does not have gives a negative index, so this proves that the run list
    // carries the subcontract stamp.
    EXPECT_GE(form->listRows()->columnOf(QStringLiteral("SCPLAN_TO_SC")), 0);

    EXPECT_TRUE(typeInLine(*form, "DESCRIPTION", QStringLiteral("外发电镀")));
    // The refusal has to leave the stored value alone too: the query below still finds 100, not
    // 50.
    EXPECT_FALSE(typeInLine(*form, "PLAN_POR", 50));
    // No save is called in between, so the description must have reached the table with the edit
    // itself.
    EXPECT_EQ(rows(QStringLiteral("SELECT PLAN_POR, DESCRIPTION FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = 2")),
              QStringList({"100/外发电镀"}));

    // No answer is prepared here, because VA, the only vendor with a quota, has not expired.
    form->btn_OKClick();
    ASSERT_TRUE(form->longRun().wait());
    EXPECT_EQ(form->longRun().lastOutcome(), ui::RunOutcome::Done);
    // 100 % with lot 30, pack 25 and usable level 90: exactly 100.
    EXPECT_EQ(rows(QStringLiteral("SELECT MRP_MAIN_ID, VENDOR_CODE, CHANGE_TO_QTY, SC_CODE FROM SC_Requisition_ALL")),
              QStringList({"2/VA/100/SC9"}));
    // The older run stays without a stamp although it has an open, ticked line of its own.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, COALESCE(SCPLAN_TO_SC, '-') FROM MRP_MAIN ORDER BY ID")), QStringList({"1/-", "2/Y"}));
    EXPECT_EQ(count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'SCAUDIT'")), 1);
    // The message is looked up under this form's own name, so a text taken from the purchase plan
    // would be noticed if it differs.
    EXPECT_EQ(op.texts().last(), dm->GetMsg(QStringLiteral("frm_MRP_SC_PLAN"), QStringLiteral("MSG07")));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ScPlanForm, HandLineDialogSaysItsOwnTextsAndTakesSubcontractCodes)
{
    TARN_REQUIRE_DB();
    {
        test::OpenedForm<TfrmPlanSCRHand> dialog(*dm, planning::PlanKind::Subcontract(), 2, QStringLiteral("HAND"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("增加外协计划"));
        ASSERT_TRUE(dialog.inspector()->setFieldText(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("S-1")));
        // The dialog stays open after the refusal, and the same line is saved once the quantity is
        // in.
        EXPECT_FALSE(dialog.save()); // no quantity
        EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmPlanSCRHand"), QStringLiteral("MSG01")));
        ASSERT_TRUE(dialog.inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("7")));
        EXPECT_TRUE(dialog.save());
    }
    QString prefix;
    int width = 0;
    // The prefix is read from code rule 202 and not written into the test, so the check follows
    // whatever the database defines. 0 means the rule was found; the width is only there for the
    // call.
    ASSERT_EQ(dm->GetCodeRule(c(), 202, prefix, width), 0);
    // The source type keeps out the seeded SC9 lines, which could share the prefix, so exactly the
    // one saved line is counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_SC_Requisition_ALL WHERE SOURCE_TYPE = 'HAND' AND MRP_PLAN_CODE LIKE ?"),
                    {QVariant(prefix + QLatin1Char('%'))}),
              1);
    test::OpenedForm<TfrmPlanSCRHand> dialog(*dm, planning::PlanKind::Subcontract(), 2, QStringLiteral("HAND"));
    // Cancelling puts a question, MSG02, and the yes must be ready before it appears.
    op.answerConfirm(true);
    EXPECT_TRUE(dialog.cancel());
    EXPECT_EQ(op.texts().last(), dm->GetMsg(QStringLiteral("frmPlanSCRHand"), QStringLiteral("MSG02")));
}

} // namespace
