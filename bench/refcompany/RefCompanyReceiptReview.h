// Stocked purchase receipts awaiting the purchasing review: 2,000 receipts of vendor RV01 with
// three lines each (6,000 lines, some ticked, none refused) for the bulk confirmation, and 500
// receipts of vendor RV02 for the review list of one vendor.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

// The receipts' keys start here; RV01's are the first 2,000.
constexpr int ReviewFirstDoc = 70000000;
constexpr int ReviewBulkDocs = 2000;
constexpr int ReviewListDocs = 500;

// Call after RefCompany::Generate; again to put every such receipt back in '3'. One transaction.
void StockedReceiptsForReview(db::Connection& conn);

} // namespace tarn::bench
