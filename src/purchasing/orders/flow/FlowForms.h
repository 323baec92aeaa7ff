// Registers the forms of the purchase-order flow after preparation: audit, approval, quantity
// control and its query, vendor confirmation and the receive notice.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterOrderFlowForms(FormRegistry& registry);

} // namespace tarn::purchasing
