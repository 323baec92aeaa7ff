// The registrations of the shipment, punctuality and closed-order queries.
#pragma once

namespace tarn { class FormRegistry; }

namespace tarn::sales {

void RegisterShipmentForms(FormRegistry& registry);

} // namespace tarn::sales
