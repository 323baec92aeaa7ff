// The registrations of the vendor master, the hand-over and the vendor look-up.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterVendorForms(FormRegistry& registry);

} // namespace tarn::purchasing
