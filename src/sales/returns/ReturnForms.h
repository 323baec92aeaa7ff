#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

// The return entry (OMRINPUT), audit (OMRAUDIT) and approval (OMRAPROVE).
void RegisterReturnForms(FormRegistry& registry);

} // namespace tarn::sales
