#include "planning/PlanningForms.h"
#include "planning/apsbench/TfrmWip_TechQry.h"
#include "planning/apsbench/Tfrm_PlanWipTime.h"
#include "planning/capacity/TfrmCrpCalculate.h"
#include "planning/demand/TfrmInddemand.h"
#include "planning/demand/TfrmMps_plan.h"
#include "planning/demand/TfrmOm_Plan.h"
#include "planning/purchase/Tfrm_MRP_PO_PLAN.h"
#include "planning/workbench/TfrmMrp_Plan.h"
#include "planning/workbench/TfrmSo_MrpQry.h"
#include "planning/workbench/Tfrm_CSMPlan.h"
#include "shared/FormRegistry.h"

namespace tarn::planning {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmInddemand::MenuCode),
                      FormOf(QString::fromLatin1(TfrmInddemand::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInddemand(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmOm_Plan::MenuCode),
                      FormOf(QString::fromLatin1(TfrmOm_Plan::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOm_Plan(dm, parent); }));
    // The MRP workbench and its queries.
    registry.Register(QString::fromLatin1(TfrmMrp_Plan::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMrp_Plan::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMrp_Plan(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmSo_MrpQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmSo_MrpQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSo_MrpQry(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_CSMPlan::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_CSMPlan::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_CSMPlan(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmMps_plan_Multi::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMps_plan_Multi::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMps_plan_Multi(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_MRP_PO_PLAN::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_MRP_PO_PLAN::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_MRP_PO_PLAN(dm, parent); }));
    // The scheduling workbench and the equipment load it opens.
    registry.Register(QString::fromLatin1(Tfrm_PlanWipTime::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_PlanWipTime::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_PlanWipTime(dm, parent); }));
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmWip_TechQry::ClassName), &TfrmWip_TechQry::Create));
    // One form for the capacity load and the processing work list.
    for (const char* code : {TfrmCrpCalculate::MenuCode, TfrmCrpCalculate::TechMenuCode})
        registry.Register(QString::fromLatin1(code),
                          FormOf(QString::fromLatin1(TfrmCrpCalculate::ClassName),
                                 [](TdmUpdata& dm, QWidget* parent) { return new TfrmCrpCalculate(dm, parent); }));
}

} // namespace tarn::planning
