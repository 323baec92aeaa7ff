// The return stock-in's and the return receipt confirmations' registration, called from the
// subsystem's RegisterForms.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterReturnStockInForms(FormRegistry& registry);

} // namespace tarn::sales
