/*
 * Builds the scheduler's data module, then the hooks that refer to it, and unregisters the hooks
 * from sales before either is destroyed.
 */
#include "planning/scheduling/PlanningModule.h"
#include "planning/scheduling/PlanningSoHooks.h"
#include "planning/scheduling/Tdm_APS.h"

namespace tarn::planning {

PlanningModule::PlanningModule(TdmUpdata& dm)
    : aps_(std::make_unique<Tdm_APS>(dm)), hooks_(std::make_unique<PlanningSoHooks>(*aps_))
{
    sales::SetSoPlanning(hooks_.get());
}

PlanningModule::~PlanningModule()
{
    sales::SetSoPlanning(nullptr);
}

} // namespace tarn::planning
