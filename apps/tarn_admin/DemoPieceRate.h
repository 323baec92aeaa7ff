// Piece-rate pay on the demo company: a repair order on a product's routing operation, and a
// month of priced completion records on lines that match their routing, by the shop's
// operators, some priced above the line's current price and some losing more than allowed; the
// step runs once.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoPieceRate(db::Connection& conn);

} // namespace tarn
