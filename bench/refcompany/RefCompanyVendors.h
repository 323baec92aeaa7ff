// Vendors of the reference company with their price lists and purchase quotas, for the vendor
// price benchmarks and the purchase planning that later areas measure.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefVendors {
    int vendors = 0;
    int priceRows = 0;
    int quotas = 0;
    int staleQuotas = 0; // quotas the clean-up deletes: of vendors without a price or expired
};

// Writes `vendors` vendors (id n, code 'V' || n, the codes the purchase orders name; every 40th
// expired), and for every bought or subcontracted item 1 to 3 of them (by the item's key) with
// a price-list row (untaxed and taxed price, vendor lot, lead time) and a quota each: 100, 60/40
// or 50/30/20. Every tenth item also names a vendor without a price row for it. Call after
// RefCompany::Generate. One transaction, set-based.
RefVendors AddVendors(db::Connection& conn, int vendors = 400);

} // namespace tarn::bench
