// The function forms of purchasing and subcontracting (vendors, purchase and subcontract orders, receiving) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::purchasing {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::purchasing
