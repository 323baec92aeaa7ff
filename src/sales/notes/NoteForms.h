// The delivery-note forms of the sales subsystem, registered under their menu codes.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterNoteForms(FormRegistry& registry);

} // namespace tarn::sales
