#include "planning/PlanningForms.h"
#include "planning/demand/TfrmInddemand.h"
#include "planning/demand/TfrmOm_Plan.h"
#include "planning/purchase/Tfrm_MRP_PO_PLAN.h"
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
    registry.Register(QString::fromLatin1(Tfrm_MRP_PO_PLAN::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_MRP_PO_PLAN::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_MRP_PO_PLAN(dm, parent); }));
}

} // namespace tarn::planning
