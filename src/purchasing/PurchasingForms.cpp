#include "purchasing/PurchasingForms.h"
#include "purchasing/vendors/VendorPriceForms.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterForms(FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
    RegisterVendorPriceForms(registry);
}

} // namespace tarn::purchasing
