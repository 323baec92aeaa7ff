/*
 * Turns approved work orders into confirmed production from the list inherited from
 * TfrmWip_Prepare, and closes the ones that will not be made. The form itself handles prompts,
 * rights and messages; the work on the orders is done by a WipFirm made for each step and run
 * inside guarded(), whose false return means the step failed. After a run or a close the list is
 * read again, so the grid shows what the database now holds.
 */
#include "production/orders/TfrmWip_Firm.h"
#include "production/orders/TfrmWip_Input.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QTabWidget>
#include <QToolButton>

namespace tarn::production {

TfrmWip_Firm::TfrmWip_Firm(TdmUpdata& dm, QWidget* parent)
    : TfrmWip_Prepare(dm,
                      Setup{"frmWip_Firm", "制造确认（注意：确认后将做为\"在途供应\"，MRP不在产生新的制造需求！）", MenuCode,
                            QStringLiteral("w.CUR_State = '4'"), "可以确认（选）", "制造确认"},
                      parent)
{
    // Whoever opens the form tidies what an unfinished confirmation left.
    if (guarded([&] { WipFirm(dm, rights().canAdd).Housekeep(); }))
        readAgain();
    btnCloseWip = addButton(QStringLiteral("btnCloseWip"), QStringLiteral("关闭任务令"), [this] { btnCloseWipClick(); });
    btnCloseWip->setToolTip(QStringLiteral("当前任务令不再安排生产，直接关闭"));
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出任务令"), [this] { BitBtn2Click(); }, edit);
    // BitBtn1Click() uses detailGrid() without a test of its own and relies on this rule: the
    // button works only while the current order shows at least one line.
    ui::ListButtonRule lines;
    lines.formAllows = [this] { return detailGrid() && detailGrid()->model() && detailGrid()->model()->rowCount() > 0; };
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("输出工序"), [this] { BitBtn1Click(); }, lines);
    addExitButton();
}

WipFirm::Result TfrmWip_Firm::Firm()
{
    WipFirm::Result result;
    if (!rights().canEdit || firmRan_)
        return result;
    bool pending = false;
    if (!guarded([&] { pending = !dm().SumPurchasingWork(); }))
        return result;
    if (pending && !context().op->confirm(dm().GetMsg(QString::fromLatin1(WipFirm::Section), QStringLiteral("MSG01"))))
        return result;
    // The return of guarded() is dropped here, so a failed log entry does not stop the run.
    guarded([&] { dm().LogOperation(20100, dm().GetMsg(QString::fromLatin1(WipFirm::Section), QStringLiteral("MSG02"))); });
    // The run works once per opening of the form.
    firmRan_ = true;
    // okAllowed() is false from now on and the button follows. The flag was set before the run, so
    // an empty list or a failed run uses up this opening too; a "no" to the question above does
    // not.
    updateActions();
    if (rowCount() == 0) {
        close();
        return result;
    }
    guarded([&] { result = WipFirm(dm(), rights().canAdd).Run(); });
    readAgain();
    // The failure text is appended after arg(), so a percent sign in it is not taken for a marker.
    if (!result.failure.isEmpty())
        context().op->showError(dm().GetMsg(QString::fromLatin1(WipFirm::Section), QStringLiteral("MSG03")).arg(result.failedCode)
                                + result.failure);
    else
        say(WipFirm::Section, "MSG06", QString::number(result.firmed));
    return result;
}

bool TfrmWip_Firm::AddSubItemLine(int itemId, int deptId, const QString& code, const QString& name, const QString& unit,
                                  const QString& techCode, double quantity, int soLineId, int mainItemId)
{
    // The line goes to the order of the current row; without one, or when the step fails, the
    // answer is false.
    const int row = currentRow();
    if (row < 0)
        return false;
    bool added = false;
    guarded([&] {
        added = WipFirm(dm(), rights().canAdd).AddSubItemLine(keyOfRow(row).toInt(), deptId, {itemId, code, name, unit, techCode, quantity},
                                             soLineId, mainItemId);
    });
    return added;
}

bool TfrmWip_Firm::btnCloseWipClick()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) {
        say("frmInv_out_Wip", "MSG31");
        return false;
    }
    if (!context().op->confirm(dm().GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG37"))))
        return false;
    bool closed = false;
    if (!guarded([&] { closed = WipFirm(dm(), rights().canAdd).CloseAtFirming(keyOfRow(row).toInt()); }))
        return false;
    // An order left open is reported but is no failed step: the list is read again in both cases.
    if (!closed)
        say(WipFirm::Section, "MSG07");
    readAgain();
    return closed;
}

void TfrmWip_Firm::BitBtn2Click()
{
    dm().Shell().ShowExportDialog(*grid(), dm().GetMsg(QString::fromLatin1(WipFirm::Section), QStringLiteral("MSG05")));
}

void TfrmWip_Firm::BitBtn1Click()
{
    dm().Shell().ShowExportDialog(*detailGrid(), dm().GetMsg(QString::fromLatin1(WipFirm::Section), QStringLiteral("MSG04")));
}

} // namespace tarn::production
