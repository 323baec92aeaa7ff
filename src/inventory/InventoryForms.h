// The function forms of inventory and indirect materials (stock documents, transfers, counts, holdings) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::inventory {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);
// The indirect-material forms among them (requests, change requests, transfers, scraps).
void RegisterIndirectForms(FormRegistry& registry);
// The scrap screens, the slow-moving stock and the two lot traces among them.
void RegisterTraceForms(FormRegistry& registry);

} // namespace tarn::inventory
