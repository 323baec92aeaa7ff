// The vendor price list, its import and the purchase quotas in the client's form registry.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterVendorPriceForms(FormRegistry& registry);

} // namespace tarn::purchasing
