// What follows the demo's deliveries: SOFH2405005 delivered too and its customer's delivery
// note printed (the stock-out in '32', waiting for the sales confirmation), SOFH2405004's
// stock-out left waiting for its note ('3'). The units of the noted delivery get barcodes where
// the company keeps them.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (a stock-out with a delivery-note number means done), and nothing without the
// demo's delivered stock-out.
void AddDemoDeliveryFollowUp(db::Connection& conn);

} // namespace tarn
