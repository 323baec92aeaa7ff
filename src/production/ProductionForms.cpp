#include "production/ProductionForms.h"
#include "shared/FormRegistry.h"

namespace tarn::production {

void RegisterForms([[maybe_unused]] FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
}

} // namespace tarn::production
