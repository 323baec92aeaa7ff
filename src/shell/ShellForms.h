// The forms of the client shell itself in the form registry (shared/FormRegistry.h): user
// administration, password change, user audit, the system settings, the about and support
// dialogs.
#pragma once

namespace tarn {

class FormRegistry;

void RegisterShellForms(FormRegistry& registry);

} // namespace tarn
