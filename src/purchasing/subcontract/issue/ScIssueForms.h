// Registration of the subcontract material issue form.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterScIssueForms(FormRegistry& registry);

} // namespace tarn::purchasing
