#include "purchasing/PurchasingForms.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterForms([[maybe_unused]] FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
}

} // namespace tarn::purchasing
