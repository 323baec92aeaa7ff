#include "quality/QualityForms.h"
#include "shared/FormRegistry.h"

namespace tarn::quality {

void RegisterForms([[maybe_unused]] FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
}

} // namespace tarn::quality
