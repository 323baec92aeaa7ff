// The function forms of customs declarations (import and export declarations, their states and queries) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::customs {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::customs
