// The order templates' registrations, called from the subsystem's RegisterForms.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterTemplateForms(FormRegistry& registry);

} // namespace tarn::sales
