// What follows the demo's return disposition: the warehouse puts the disposed return's goods
// on stock (its restock, degraded and scrap stock-ins, each line on the first location the
// drop-down offers; a document with a line that finds no place keeps waiting), and the sales
// department confirms its receipt (to finance, '5').
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (nothing waiting for the warehouse means done), and nothing without the demo's
// disposed return.
void AddDemoReturnStockIn(db::Connection& conn);

} // namespace tarn
