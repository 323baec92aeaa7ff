// The registrations of the customer handover and the customer lookup.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterCustomerLookupForms(FormRegistry& registry);

} // namespace tarn::sales
