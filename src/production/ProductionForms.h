// The function forms of production and the shop floor (work orders, material issue, completion, dispatch) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::production {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::production
