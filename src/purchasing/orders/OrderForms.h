// The purchase-order forms of order making and preparation in the client's form registry.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterOrderMakingForms(FormRegistry& registry);

} // namespace tarn::purchasing
