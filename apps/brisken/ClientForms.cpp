/*
 * Passes the caller's one registry through the shell's registration and then through those of the
 * nine subsystems, so that all entries gather in one object. A new subsystem needs its own call
 * here; without it its menu codes count as not registered.
 */
#include "ClientForms.h"
#include "basedata/BasedataForms.h"
#include "customs/CustomsForms.h"
#include "finance/FinanceForms.h"
#include "inventory/InventoryForms.h"
#include "planning/PlanningForms.h"
#include "production/ProductionForms.h"
#include "purchasing/PurchasingForms.h"
#include "quality/QualityForms.h"
#include "sales/SalesForms.h"
#include "shared/FormRegistry.h"
#include "shell/ShellForms.h"

namespace tarn {

// A code whose form is not registered is shown as not yet available.
void RegisterClientForms(FormRegistry& forms)
{
    RegisterShellForms(forms);
    basedata::RegisterForms(forms);
    sales::RegisterForms(forms);
    planning::RegisterForms(forms);
    purchasing::RegisterForms(forms);
    production::RegisterForms(forms);
    inventory::RegisterForms(forms);
    quality::RegisterForms(forms);
    finance::RegisterForms(forms);
    customs::RegisterForms(forms);
}

} // namespace tarn
