// The customer master's registrations, called from the subsystem's RegisterForms.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterCustomerForms(FormRegistry& registry);

} // namespace tarn::sales
