#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

// The order import dialog (by class; the order list opens it).
void RegisterOrderImportForms(FormRegistry& registry);

} // namespace tarn::sales
