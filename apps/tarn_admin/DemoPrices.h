// The demo company's prices, credit limits, exchange rates and accounts.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Two customers with price lists (home currency and US dollars, with quantity breaks), list
// prices and costs of the demo items, daily and period exchange rates, credit limits, vendor
// items with their allotments, a chart of accounts with the monthly balances of the year so
// far and the counter-account mapping. Only once: nothing is added where price lists are.
void AddDemoPrices(db::Connection& conn);

} // namespace tarn
