// The subcontract plan "外协计划" (menu SCPLAN): the purchase plan over the runs' subcontract
// requirement lines. Suggestions per subcontractor ("生成建议SC") sized by the minimum lot
// alone, hand lines ("增加外协"), the export of the lines; no reorder point.
#pragma once
#include "planning/purchase/Tfrm_MRP_PO_PLAN.h"

namespace tarn::planning {

class Tfrm_MRP_SC_PLAN : public Tfrm_MRP_PO_PLAN {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SCPLAN";
    static constexpr const char* ClassName = "Tfrm_MRP_SC_PLAN";

    Tfrm_MRP_SC_PLAN(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    void loadQuotasAndHistory(db::Connection& conn, PlanInput& input) override;
    std::unique_ptr<TfrmPlanPRHand> HandDialog() override;
    QString ExpiredQuestion(const PlanLine& line, const PlanQuota& q) const override;
    QString ZeroShareText(const PlanQuota& q) const override;
    QString ZeroShareLogText(const PlanLine& line) const override;
    QString MissingQuotaText() const override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tarn::planning
