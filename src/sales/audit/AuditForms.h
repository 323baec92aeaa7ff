// The order audit, approval and price-hold forms and the below-cost query.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterAuditForms(FormRegistry& registry);

} // namespace tarn::sales
