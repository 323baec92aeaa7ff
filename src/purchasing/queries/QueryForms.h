// The purchasing queries and price analyses.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

void RegisterQueryForms(FormRegistry& registry);

} // namespace tarn::purchasing
