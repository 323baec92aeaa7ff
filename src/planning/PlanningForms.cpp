#include "planning/PlanningForms.h"
#include "planning/capacity/TfrmCrpCalculate.h"
#include "planning/demand/TfrmInddemand.h"
#include "planning/demand/TfrmOm_Plan.h"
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
    // One form for the capacity load and the processing work list.
    for (const char* code : {TfrmCrpCalculate::MenuCode, TfrmCrpCalculate::TechMenuCode})
        registry.Register(QString::fromLatin1(code),
                          FormOf(QString::fromLatin1(TfrmCrpCalculate::ClassName),
                                 [](TdmUpdata& dm, QWidget* parent) { return new TfrmCrpCalculate(dm, parent); }));
}

} // namespace tarn::planning
