#include "quality/QualityForms.h"
#include "shared/FormRegistry.h"
#include "quality/characteristics/TfrmCodeBase_ItemSpecial_new.h"
#include "quality/characteristics/TfrmSysSETCheckValue.h"
#include "quality/receipt/TfrmINVCHKREWK.h"
#include "quality/receipt/TfrmQlt_inWH_Check.h"

namespace tarn::quality {

void RegisterForms(FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
    RegisterInwhForms(registry);
    RegisterLotForms(registry);
    RegisterCharacteristicForms(registry);
    RegisterItemCharacteristicForms(registry);
}

} // namespace tarn::quality
