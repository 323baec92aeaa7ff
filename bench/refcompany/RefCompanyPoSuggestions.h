// Suggested purchase lines of an MRP run on the reference company, split among its vendors by
// their quotas, for the orders-from-plan benchmark.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefPoSuggestions {
    int run = 0;
    int lines = 0;
    int vendors = 0; // distinct vendor codes named
};

// An MRP run (MRP_MAIN, a key of its own) with `lines` open suggested lines: the quotas of the
// bought items (AddVendors) taken in turn, each line the vendor's share of a requirement, due
// within the next weeks. Call after AddVendors. One transaction, set-based.
RefPoSuggestions AddPoSuggestions(db::Connection& conn, int lines = 6000);

} // namespace tarn::bench
