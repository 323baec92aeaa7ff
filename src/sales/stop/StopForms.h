// The stop window's registration, called from the subsystem's RegisterForms.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterStopForms(FormRegistry& registry);

} // namespace tarn::sales
