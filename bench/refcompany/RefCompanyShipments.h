// Deliveries of the reference company's sales orders, for the shipment statistics: every order
// line shipped in `perLine` delivery documents a week apart (one document per order and round),
// so that the 3,000 order lines get 9,000 delivery lines.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefShipments {
    int documents = 0;
    int lines = 0;
};

// Writes the delivery documents ('O', 'SO') of every order with lines: round r of order k is
// document k * perLine + r, dated r weeks after the order (plus k % 5 days); the first round of
// every fourth order is settled ('8'). Line quantities are a third of the order line each (every
// tenth line over-delivered by half), confirmed by finance except in the last round, at the
// line's unit price. Call after RefCompany::Generate. One transaction, set-based.
RefShipments AddShipments(db::Connection& conn, int perLine = 3);

} // namespace tarn::bench
