#include "sales/SalesForms.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterForms([[maybe_unused]] FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
}

} // namespace tarn::sales
