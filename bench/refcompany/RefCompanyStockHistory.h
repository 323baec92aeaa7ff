// A year of stock history: 2,000 items of their own, each on two locations holding stock, and
// stock documents of ten lines each over the 365 days before the reference day, stock-ins and
// stock-outs in turn, 1,000,000 lines (large: 3,000,000). Some stock-ins stay unposted ('NEW').
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

constexpr int HistItemBase = 9100000;     // inv_items.ID of the first item
constexpr int HistLocationBase = 9100000; // inv_warehouse_LOCATION.ID of the first location
constexpr int HistItems = 2000;
constexpr int HistLinesPerDoc = 10;
// The reference day: the history ends the day before.
constexpr const char* HistToday = "2025-01-01 00:00:00";

// Call after RefCompany::Generate, once; `lines` document lines. One transaction, set-based.
void StockHistory(db::Connection& conn, int lines);

} // namespace tarn::bench
