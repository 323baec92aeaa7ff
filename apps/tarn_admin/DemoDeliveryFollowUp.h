// What follows the demo's deliveries: two more released orders delivered, one customer's
// delivery note printed (its stock-out in '32', waiting for the sales confirmation) and one
// stock-out printed and confirmed by sales ('4', waiting for finance), SOFH2405004's stock-out
// left waiting for its note ('3'). Delivered units get barcodes where the company keeps them.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (a stock-out with a delivery-note number means done), and nothing without the
// demo's delivered stock-out.
void AddDemoDeliveryFollowUp(db::Connection& conn);

} // namespace tarn
