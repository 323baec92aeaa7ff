// The function forms of sales (customers, price lists, sales orders, deliveries, returns) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::sales {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::sales
