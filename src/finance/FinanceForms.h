// The function forms of finance, costing and KPIs (vouchers, payables and receivables, reports, costing) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::finance {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::finance
