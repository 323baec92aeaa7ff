/*
 * Builds the back-flush on the given data module and lends purchasing a bare pointer to it,
 * withdrawn in the destructor before calSubItem_ is destroyed.
 */
#include "production/ProductionModule.h"
#include "production/TdmWip_CalSubItem.h"

namespace tarn::production {

ProductionModule::ProductionModule(TdmUpdata& dm) : calSubItem_(std::make_unique<TdmWip_CalSubItem>(dm))
{
    purchasing::SetScBackFlush(calSubItem_.get());
}

ProductionModule::~ProductionModule()
{
    purchasing::SetScBackFlush(nullptr);
}

} // namespace tarn::production
