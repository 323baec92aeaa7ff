#include "sales/SalesForms.h"
#include "sales/customers/CustomerLookupForms.h"
#include "sales/itemprices/ItemPriceForms.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterForms(FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
    RegisterCustomerLookupForms(registry);
    RegisterItemPriceForms(registry);
}

} // namespace tarn::sales
