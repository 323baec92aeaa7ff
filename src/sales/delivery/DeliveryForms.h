#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

// The delivery window (INVOUTSLOR).
void RegisterDeliveryForms(FormRegistry& registry);

} // namespace tarn::sales
