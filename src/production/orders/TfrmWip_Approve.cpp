/*
 * Lists the work orders in state '3' and lets an operator with the edit right approve the ticked
 * ones or send them back. WipApprove does the database work inside guarded; the window then reads
 * its list again, reports and closes. Both actions return -1 when the right is missing or the step
 * failed, otherwise the number moved.
 */
#include "production/orders/TfrmWip_Approve.h"
#include "production/orders/TfrmWip_Input.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::production {

TfrmWip_Approve::TfrmWip_Approve(TdmUpdata& dm, QWidget* parent)
    : TfrmWip_Prepare(dm, Setup{"frmWip_Approve", "WIP审批", MenuCode, QStringLiteral("w.CUR_State = '3'"), "可以批准",
                                "批        准", false, 0.5, false},
                      parent)
{
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btn_return = addButton(QStringLiteral("btn_return"), QStringLiteral("不批准，返回申请人"), [this] { btn_returnClick(); }, edit);
    addExitButton();
}

int TfrmWip_Approve::Approve()
{
    if (!rights().canEdit)
        return -1;
    WipApprove::Result result;
    if (!guarded([&] { result = WipApprove(dm(), rights().canAdd).Approve(); }))
        return -1;
    // Nothing ticked changes nothing, so the window stays open for another try.
    if (result.ticked == 0) {
        say(WipApprove::Section, "MSG01");
        return 0;
    }
    readAgain();
    say(WipApprove::Section, "MSG02", QString::number(result.toFive + result.toFour));
    close();
    return result.toFive + result.toFour;
}

int TfrmWip_Approve::btn_returnClick()
{
    if (!rights().canEdit)
        return -1;
    int refused = 0;
    if (!guarded([&] { refused = WipApprove(dm(), rights().canAdd).Refuse(); }))
        return -1;
    if (refused == 0)
        say(WipApprove::Section, "MSG03");
    readAgain();
    // Unlike an approval, sending back keeps the window open while orders remain.
    if (rowCount() == 0)
        close();
    return refused;
}

} // namespace tarn::production
