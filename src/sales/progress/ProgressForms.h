#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

// The order progress query (SOORERQRY).
void RegisterProgressForms(FormRegistry& registry);

} // namespace tarn::sales
