// Preparation, the manual-order dialog, approval and firming driven offscreen on both
// databases: what each lists, its buttons by right, its messages, and that its steps reach the
// database.
#include "FormFit.h"
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "WipFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/RowInspector.h"
#include "production/orders/TfrmWip_Approve.h"
#include "production/orders/TfrmWip_Firm.h"
#include "production/orders/TfrmWip_Input.h"
#include "production/orders/TfrmWip_Prepare.h"
#include "shared/FormRegistry.h"
#include "production/ProductionForms.h"
#include <QCheckBox>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

// The forms are driven through their own click methods, and ticks are set by SQL while a form is
// open, which shows that the steps go by the stored tick and not by the rows last displayed.
// Results are read both from the list on screen and from the tables.
class WipForms : public test::WipTest {
protected:
    // The keys are sorted as text, so the comparisons say which orders are listed but not in which
    // sequence. Beyond one digit the text order would differ from the numeric one, with 10 before
    // 2.
    static QStringList keys(const ui::ListForm& form)
    {
        QStringList out;
        for (int r = 0; r < form.rowCount(); ++r)
            out << form.keyOfRow(r).toString();
        out.sort();
        return out;
    }
    // The colour is asked of the model the grid shows, whose rows may stand in another order than
    // the list's own. The key is therefore turned into a list row and that into a view row; the
    // column number is taken from the list's rows and used unchanged.
    static QColor rowColor(ui::ListForm& form, int key)
    {
        const QAbstractItemModel* shown = form.grid()->model();
        return shown->data(shown->index(form.grid()->viewRow(form.rowOfKey(key)), form.listRows()->columnOf(QStringLiteral("WIP_CODE"))),
                           Qt::ForegroundRole)
            .value<QColor>();
    }
};

TEST_F(WipForms, RegisteredByMenuCode)
{
    FormRegistry registry;
    RegisterForms(registry);
    // The code is streamed into the assertion so that a failure names the form that was not
    // registered.
    for (const char* code : {"WIPPREPARE", "WIPAPPROVE", "WIPFIRM"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

// Runs in two openings: one with the edit right, where both steps change the data, and one without
// it, where submit must do nothing.
TEST_F(WipForms, PreparationListsSubmitsAndReturns)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("NEW"), QStringLiteral("OM"), 1);
    order(2, QStringLiteral("NEW"), QStringLiteral("HAND"), 1, 10, false);
    order(3, QStringLiteral("NEW"), QStringLiteral("ADD"), 1);
    order(4, QStringLiteral("3"), QStringLiteral("OM"), 1);
    order(5, QStringLiteral("NEW"), QStringLiteral("OM"), 1, 10, false);
    // Due before tomorrow and not yet confirmed: red.
    c().exec(QStringLiteral("UPDATE WIP_Main SET Periods_Date = ? WHERE id = 5"), {QDateTime(QDate(2024, 5, 20), QTime())});
    {
        // The inner block destroys this form before the edit right is taken away, so the second
        // form is opened under the changed right.
        test::OpenedForm<TfrmWip_Prepare> form(*dm);
        form.show();
        // Order 3 is ADD in NEW and order 4 is already in 3, so neither is listed. The tick plays
        // no part in the listing: 2 and 5 are shown without one.
        EXPECT_EQ(keys(form), QStringList({"1", "2", "5"}));
        EXPECT_EQ(rowColor(form, 5), QColor(Qt::red));
        EXPECT_NE(rowColor(form, 1), QColor(Qt::red));
        EXPECT_EQ(form.grid()->objectName(), QStringLiteral("Grid2"));
        EXPECT_EQ(form.btn_Ok->text(), QStringLiteral("提交审批"));
        EXPECT_TRUE(form.btn_Ok->isEnabled());
        // A mixed selection: the plan order goes back, the repair order stays and is said.
        c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE id = 2"));
        // Orders 1 and 2 are ticked at this point. The return value counts the orders moved, here
        // just the OM order 1, and the list is read again by the click itself, as the next check
        // of the keys shows.
        EXPECT_EQ(form.btnRtnClick(), 1);
        EXPECT_EQ(shown(), QStringList({msg("frmWip_Prepare", "MSG03")}));
        EXPECT_EQ(states(), QStringLiteral("1=01 2=NEW 3=NEW 4=3 5=NEW"));
        EXPECT_EQ(keys(form), QStringList({"2", "5"}));
        // Order 2 kept its tick when its return was refused, so submit now takes it; order 5 is
        // not ticked and stays.
        EXPECT_EQ(form.btn_OkClick(), 1);
        EXPECT_EQ(state(2), QStringLiteral("3"));
        // Reading the messages also empties them: the MSG03 checked above does not turn up here
        // again.
        EXPECT_EQ(shown(), QStringList({msg("frmWip_Prepare", "MSG02").arg(1)}));
    }
    // Without the edit right the lists are read-only and submit is off; return stays.
    dm->GlobalParams().SetCanEdit(false);
    // Order 5 is ticked so that only the missing right can keep it in NEW.
    c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE id = 5"));
    test::OpenedForm<TfrmWip_Prepare> form(*dm);
    form.show();
    EXPECT_FALSE(form.btn_Ok->isEnabled());
    EXPECT_TRUE(form.btnRtn->isEnabled());
    EXPECT_TRUE(form.BitBtn4->isEnabled());
    // Calling the method passes by the disabled button, so the step has to check the right itself;
    // it answers -1, which differs from the 0 of a step that found nothing to do.
    EXPECT_EQ(form.btn_OkClick(), -1);
    EXPECT_EQ(state(5), QStringLiteral("NEW"));
}

// Another function opened later overwrites the rights in the shared parameters. A form must
// therefore work with those it was opened under, or its steps would touch orders it does not list,
// or skip orders it does.
TEST_F(WipForms, StepsKeepTheDepartmentScopeOfTheirOpening)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("NEW"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("MINE"));
    order(2, QStringLiteral("NEW"), QStringLiteral("OM"), 1, 10, true, {}, QStringLiteral("OTHER"));
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetSys500001(true);
    gp.SetDeptCode(QStringLiteral("MINE"));
    gp.SetCanEdit(true);
    gp.SetCanAdd(false);
    {
        // Opened without the add right: its own department's orders, even after a function
        // with the add right was opened.
        test::OpenedForm<TfrmWip_Prepare> form(*dm);
        form.show();
        EXPECT_EQ(keys(form), QStringList({"1"}));
        test::OpenAnotherFunction(*dm, true, true, true);
        // Both orders are ticked, so a form that took up the new add right would move 2.
        EXPECT_EQ(form.btn_OkClick(), 1);
        EXPECT_EQ(states(), QStringLiteral("1=3 2=NEW"));
    }
    // Opened with the add right: every department's, after a function without it.
    c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '3', ENABLE_TO_NEXT = 'Y'"));
    // The parameters still hold the rights of the function opened last, so both are set afresh
    // before the next form reads them.
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    test::OpenedForm<TfrmWip_Approve> form(*dm);
    form.show();
    EXPECT_EQ(keys(form), QStringList({"1", "2"}));
    test::OpenAnotherFunction(*dm, true, false, true);
    // Falling back to the department MINE would approve only order 1.
    EXPECT_EQ(form.Approve(), 2);
    EXPECT_EQ(states(), QStringLiteral("1=4 2=4"));
}

// Saves the order again and again, mending one thing each time, so the refusals appear in the
// order of the checks: item, quantity, hours.
TEST_F(WipForms, ManualOrderDialog)
{
    item(1, QStringLiteral("P1"), 50);
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, NAME, UNIT_NAME, SN_NUM) VALUES "
                            "(1, 50, 'CUT', '下料', '件', 1)"));
    test::OpenedForm<TfrmWip_Prepare> form(*dm);
    form.show();
    // All rights are off in the shared parameters when the dialog is asked for, and it must open
    // all the same.
    test::OpenAnotherFunction(*dm, false, false, false);   // the dialog takes the list's rights
    TfrmWip_Input* dialog = form.BitBtn4Click();
    ASSERT_NE(dialog, nullptr);
    // At the size it opens with, no button is cut and no control lies over another.
    QCoreApplication::processEvents();
    EXPECT_EQ(test::Misfits(*dialog), QStringList());
    EXPECT_TRUE(dialog->ckbType->isChecked());
    EXPECT_EQ(dialog->ckbType->text(), QStringLiteral("返修任务令(选)"));
    // Nothing chosen: the item is asked for.
    EXPECT_FALSE(dialog->save());
    EXPECT_EQ(shown(), QStringList({msg("frmWip_Input", "MSG01")}));
    dialog->chooseItem(1);
    // Cleared after the item: still a repair order.
    dialog->ckbType->setChecked(false);
    EXPECT_EQ(dialog->ckbType->text(), QStringLiteral("增加WIP任务(不选)"));
    // The origin is settled when the item is chosen, while the box was still ticked. Clearing it
    // afterwards changes the caption only.
    EXPECT_EQ(dialog->order().sourceType, QStringLiteral("HAND"));
    ASSERT_EQ(dialog->lines().rowCount(), 1);
    EXPECT_FALSE(dialog->save());
    EXPECT_EQ(shown(), QStringList({msg("frmWip_Input", "MSG02")}));
    dialog->inspector()->setFieldText(QStringLiteral("PLAN_POR"), QStringLiteral("6"));
    EXPECT_FALSE(dialog->save());
    // MSG03, for an order without lines, is passed over because the routing has already supplied
    // the CUT line.
    EXPECT_EQ(shown(), QStringList({msg("frmWip_Input", "MSG04")}));
    dialog->lines().setValue(0, QStringLiteral("TIME_NEED_IN_HOUR"), 2.5);
    dialog->addLine(); // left without process: dropped
    EXPECT_TRUE(dialog->save());
    // The order is stored ticked and without a state, which is how submit expects a new manual
    // order. COALESCE makes a null state and an empty one read alike.
    EXPECT_EQ(rows(QStringLiteral("SELECT SOURCE_TYPE, PLAN_POR, ENABLE_TO_NEXT, COALESCE(CUR_State, '') FROM WIP_Main")),
              QStringList({"HAND/6/Y/"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT TechCODE, QTY_PLAN, STD_HOUR FROM WIP_LINES")), QStringList({"CUT/6/2.5"}));
    // The list behind the dialog shows the new order without the test reading it again.
    EXPECT_EQ(form.rowCount(), 1);
}

// Orders 1 and 2 start without a tick, so the first approval finds nothing, returns 0 and says so
// with MSG01.
TEST_F(WipForms, ApprovalFormApprovesAndRefuses)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("3"), QStringLiteral("OM"), 1, 10, false);
    order(2, QStringLiteral("3"), QStringLiteral("HAND"), 1, 10, false);
    order(3, QStringLiteral("NEW"), QStringLiteral("OM"), 1);
    {
        test::OpenedForm<TfrmWip_Approve> form(*dm);
        form.show();
        EXPECT_EQ(keys(form), QStringList({"1", "2"}));
        EXPECT_EQ(form.btn_Ok->text(), QStringLiteral("批        准"));
        EXPECT_EQ(form.btn_return->text(), QStringLiteral("不批准，返回申请人"));
        EXPECT_TRUE(form.detailGrid()->isReadOnly());
        EXPECT_EQ(form.Approve(), 0);
        EXPECT_EQ(shown(), QStringList({msg("frmWip_Approve", "MSG01")}));
        c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE id = 1"));
        EXPECT_EQ(form.btn_returnClick(), 1);
        EXPECT_EQ(state(1), QStringLiteral("NEW"));
        c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE id = 2"));
        form.readAgain();
        // Order 2 goes to 5 and not to 4 because its origin is HAND.
        EXPECT_EQ(form.Approve(), 1);
        EXPECT_EQ(state(2), QStringLiteral("5"));
    }
    dm->GlobalParams().SetCanEdit(false);
    // This order is ticked and in 3, so the -1 below can come only from the missing edit right.
    order(4, QStringLiteral("3"), QStringLiteral("OM"), 1);
    test::OpenedForm<TfrmWip_Approve> form(*dm);
    form.show();
    EXPECT_FALSE(form.btn_Ok->isEnabled());
    EXPECT_FALSE(form.btn_return->isEnabled());
    EXPECT_EQ(form.Approve(), -1);
    EXPECT_EQ(state(4), QStringLiteral("3"));
}

// Order 1 is ticked and gets firmed; order 2 is left over to show first that the form will not
// firm twice, then how an order is closed.
TEST_F(WipForms, FirmingFormFirmsOnceAndCloses)
{
    item(1, QStringLiteral("P1"), 100);
    item(11, QStringLiteral("C11"));
    bomRow(1, 100, 11, QStringLiteral("C11"), 2);
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1);
    order(2, QStringLiteral("4"), QStringLiteral("OM"), 1, 10, false);
    test::OpenedForm<TfrmWip_Firm> form(*dm);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("制造确认（注意：确认后将做为\"在途供应\"，MRP不在产生新的制造需求！）"));
    EXPECT_EQ(keys(form), QStringList({"1", "2"}));
    EXPECT_EQ(form.btnCloseWip->toolTip(), QStringLiteral("当前任务令不再安排生产，直接关闭"));
    EXPECT_EQ(form.Firm().firmed, 1);
    // The BOM asks for 2 of item 11 per piece and the order is for 10, hence a need of 20.
    EXPECT_EQ(lines(1), QStringList({"11/0/20"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QLatin1Char('%') + msg("frmWip_Firm", "MSG02") + QLatin1Char('%'))}),
              1);
    EXPECT_FALSE(form.btn_Ok->isEnabled());
    // Once per opening.
    c().exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = 'Y' WHERE id = 2"));
    // Order 2 is ticked and in 4, so the 0 comes from the form having firmed already.
    EXPECT_EQ(form.Firm().firmed, 0);
    EXPECT_EQ(state(2), QStringLiteral("4"));
    // Closing the current order asks first.
    form.readAgain();
    form.grid()->setCurrentSourceRow(form.rowOfKey(2));
    // The answer has to be set before the click, because the question is put and answered within
    // the call.
    op.answerConfirm(false);
    EXPECT_FALSE(form.btnCloseWipClick());
    EXPECT_EQ(state(2), QStringLiteral("4"));
    op.answerConfirm(true);
    EXPECT_TRUE(form.btnCloseWipClick());
    EXPECT_EQ(state(2), QStringLiteral("8"));
    EXPECT_EQ(form.rowCount(), 0);
    // Drops the messages gathered so far, so that the next check sees only what closing without a
    // current order says.
    shown();
    EXPECT_FALSE(form.btnCloseWipClick());
    EXPECT_EQ(shown(), QStringList({msg("frmInv_out_Wip", "MSG31")}));
}

TEST_F(WipForms, FirmingAsksWhenPurchasingHasWork)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("4"), QStringLiteral("OM"), 1);
    menu(QStringLiteral("POFirm"));
    // Work waiting under POFirm is what makes firming ask; the count of 2 stands for any such
    // work.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 2 WHERE Btn_lab = 'POFirm'"));
    {
        test::OpenedForm<TfrmWip_Firm> form(*dm);
        form.show();
        op.answerConfirm(false);
        // The order is ticked, so it is the answer no that leaves it unfirmed and in 4.
        EXPECT_EQ(form.Firm().firmed, 0);
        EXPECT_EQ(state(1), QStringLiteral("4"));
    }
    // The yes is given in a new opening, since a form firms only once.
    test::OpenedForm<TfrmWip_Firm> form(*dm);
    form.show();
    op.answerConfirm(true);
    EXPECT_EQ(form.Firm().firmed, 1);
    EXPECT_EQ(state(1), QStringLiteral("6"));
}

} // namespace
