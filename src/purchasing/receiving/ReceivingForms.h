// Registration of the receiving forms.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterReceivingForms(FormRegistry& registry);

} // namespace tarn::purchasing
