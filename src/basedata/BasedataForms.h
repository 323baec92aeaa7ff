// The function forms of base data and engineering (units, code lists, warehouses, items, BOMs, routings, personnel) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::basedata {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::basedata
