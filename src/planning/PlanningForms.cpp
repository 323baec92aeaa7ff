#include "planning/PlanningForms.h"
#include "planning/demand/TfrmInddemand.h"
#include "planning/demand/TfrmOm_Plan.h"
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
}

} // namespace tarn::planning
