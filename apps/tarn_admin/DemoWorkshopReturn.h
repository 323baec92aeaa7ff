// Workshop material returns on the demo company: closed work orders of the step's own whose
// issued material was not all consumed, return requests for them in every state of their
// approval, and one request received into stock with its voucher.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoWorkshopReturn(db::Connection& conn);

} // namespace tarn
