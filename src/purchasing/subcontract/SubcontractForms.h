// The subcontract-order forms in the client's form registry.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterSubcontractForms(FormRegistry& registry);

} // namespace tarn::purchasing
