// Demo step: the warehouse's other documents — a stock-in of found goods on empty locations
// (one line degraded), a stock-out of part of it given to be split (a split task per line),
// with the vouchers of both, and the move of one location's content to an empty location.
// Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoOtherStock(db::Connection& conn);

} // namespace tarn
