// A subcontract requirement line added by hand to the latest run ("增加外协计划"): the hand-line
// dialog of the purchase plan with the subcontract plan codes (kind 202) and its own texts.
#pragma once
#include "planning/purchase/TfrmPlanPRHand.h"

namespace tarn::planning {

class TfrmPlanSCRHand : public TfrmPlanPRHand {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPlanSCRHand";
    static constexpr const char* Section = "frmPlanSCRHand";

    TfrmPlanSCRHand(TdmUpdata& dm, const PlanKind& kind, int runId, const QString& sourceType, QWidget* parent = nullptr);

protected:
    // An empty item or quantity is said by this dialog's MSG01; a missing item as the
    // purchase dialog's MSG04.
    QString RefusalText(const QString& key) const override;
    QString CancelQuestion() const override;
};

} // namespace tarn::planning
