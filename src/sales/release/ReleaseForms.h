// The release of approved orders to the warehouse (ORDERSEND).
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterReleaseForms(FormRegistry& registry);

} // namespace tarn::sales
