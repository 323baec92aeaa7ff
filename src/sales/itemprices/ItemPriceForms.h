// The registrations of the list-price window and the customer item-code lookup.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterItemPriceForms(FormRegistry& registry);

} // namespace tarn::sales
