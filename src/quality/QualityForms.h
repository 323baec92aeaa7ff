// The function forms of quality, traceability and maintenance (inspections, dossiers, equipment records) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::quality {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::quality
