// The return disposition's registration, called from the subsystem's RegisterForms.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterReturnDisposalForms(FormRegistry& registry);

} // namespace tarn::sales
