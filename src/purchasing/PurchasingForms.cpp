#include "purchasing/PurchasingForms.h"
#include "purchasing/vendors/VendorForms.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterForms(FormRegistry& registry)
{
    RegisterVendorForms(registry);
}

} // namespace tarn::purchasing
