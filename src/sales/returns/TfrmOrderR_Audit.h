// "销售退货审核" (OMRAUDIT): the returns waiting for audit (state '2') with their stored tick,
// and the lines of the current one under them (only the remark editable). The auditor forwards
// the ticked returns to approval ("提交审批"), approves them at once ("批准退货", with the
// advanced right only) or returns them to entry ("返回修改"). The approval
// (TfrmOrderR_Aprove) is this form on the returns in '3'. The work is TSoReturnAudit's.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "sales/returns/TSoReturnAudit.h"

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TfrmOrderR_Audit : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmOrderR_Audit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmOrderR_Audit() override;

    TSoReturnAudit& Data() { return data_; }

    // The actions; each posts the pending edit first, says when nothing is ticked, reads the
    // list again and closes the form when it is left empty. True when returns were moved.
    bool BitBtn3Click();   // "提交审批" (forward)
    bool BitBtn1Click();   // "批准退货"
    bool BitBtn2Click();   // "返回修改"
    bool HasTickedReturns() { return data_.HasTickedReturns(); }

    QToolButton* BitBtn3 = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn4 = nullptr;   // 退出

protected:
    TfrmOrderR_Audit(TdmUpdata& dm, ReturnStep step, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

    TdmUpdata& dm_;

private:
    void Build();
    bool RunAction(int (TSoReturnAudit::*action)());

    TSoReturnAudit data_;
    ui::TableListEdits edits_{QStringLiteral("OM_So_QUIT_Headers"), QStringLiteral("ID")};
    ui::TableListEdits lineEdits_{QStringLiteral("OM_So_QUIT_Lines"), QStringLiteral("ID")};
};

// "销售退货批准" (OMRAPROVE): the audit form on the returns waiting for approval (state '3');
// no forward.
class TfrmOrderR_Aprove : public TfrmOrderR_Audit {
    Q_OBJECT
public:
    explicit TfrmOrderR_Aprove(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::sales
