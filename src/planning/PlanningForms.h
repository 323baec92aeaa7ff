// The function forms of planning (order-management plan, master schedule, MRP, capacity, scheduling) in the client's form registry.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::planning {

// Registers the subsystem's forms under their menu codes (docs/forms.md); the client calls it
// at start.
void RegisterForms(FormRegistry& registry);

} // namespace tarn::planning
