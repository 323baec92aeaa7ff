#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

// The order list (ORDERINPUT) and its entry form (by class).
void RegisterOrderForms(FormRegistry& registry);

} // namespace tarn::sales
