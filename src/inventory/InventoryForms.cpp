#include "inventory/InventoryForms.h"
#include "shared/FormRegistry.h"

namespace tarn::inventory {

void RegisterForms([[maybe_unused]] FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
}

} // namespace tarn::inventory
