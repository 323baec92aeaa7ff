// "WIP审批" (WIPAPPROVE): the work orders submitted for approval (state 3). "批        准"
// decides the road of each ticked order by its origin, "不批准，返回申请人" sends them back
// to preparation.
#pragma once
#include "production/orders/TfrmWip_Prepare.h"

namespace tarn::production {

class TfrmWip_Approve : public TfrmWip_Prepare {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWip_Approve";
    static constexpr const char* MenuCode = "WIPAPPROVE";

    explicit TfrmWip_Approve(TdmUpdata& dm, QWidget* parent = nullptr);

    // "批        准": the orders approved (-1 when the step failed, 0 when none was ticked).
    int Approve();
    int btn_OkClick() { return Approve(); } // the step of this form, not preparation's submit
    // "不批准，返回申请人": the orders refused (-1 when the step failed).
    int btn_returnClick();

    QToolButton* btn_return = nullptr;

protected:
    void okPressed() override { Approve(); }
};

} // namespace tarn::production
