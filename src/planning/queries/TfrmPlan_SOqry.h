// 计划外协订单查询 (PNSCQRY): the subcontract orders of a period as TfrmPlan_Poqry shows the
// purchase orders, with their 'SC' receipts and the lines' 已关闭; prints the subcontract order
// template its tax flag chooses.
#pragma once
#include "planning/queries/TfrmPlan_Poqry.h"

namespace tarn::planning {

class TfrmPlan_SOqry : public TfrmPlan_Poqry {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PNSCQRY";
    static constexpr const char* ClassName = "TfrmPlan_SOqry";
    static constexpr const char* Section = "frmPlan_SOqry";

    explicit TfrmPlan_SOqry(TdmUpdata& dm, QWidget* parent = nullptr);

    void btnPrintClick() override;
    // Asks which template to design: yes the taxed one, no the plain one.
    void btnPrnDesignClick() override;

protected:
    QString StateHint() const override;
};

} // namespace tarn::planning
