// The sales confirmation's registration, called from the subsystem's RegisterForms.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterConfirmForms(FormRegistry& registry);

} // namespace tarn::sales
