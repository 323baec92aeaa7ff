// The purchase plan's input on the reference company (after RefCompany::Generate and
// AddVendors): a run with its purchase requirements, the purchase lines of the last 60 days
// and bought items below their safety stock.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefPurchasePlan {
    int run = 0;
    int lines = 0;        // requirement lines of the run
    int historyLines = 0; // purchase lines confirmed within the last 60 days
    int ropItems = 0;     // bought items with safety stock and no requirement line
};

// A new run (max MRP_MAIN.ID + 1) with `lines` requirement lines over the bought items whose
// ID is not a multiple of 4 (in turn, so an item has several lines on later dates), every
// purchase order confirmed 1 to 50 days ago by the server's clock with its lines' planned
// quantity set, and a safety stock above any stock on every bought item whose ID is a multiple
// of 4. One transaction, set-based.
RefPurchasePlan AddPurchasePlan(db::Connection& conn, int lines = 15000);

} // namespace tarn::bench
