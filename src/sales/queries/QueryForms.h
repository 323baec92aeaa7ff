// The registrations of the customer and open-order queries.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterQueryForms(FormRegistry& registry);

} // namespace tarn::sales
