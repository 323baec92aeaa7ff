// The reference company's purchase lines as a year of buying: the orders spread over twelve
// months in states 5 to 8, firmed an hour after they were made, their lines named by item, each
// receipt five days after its order and every other receipt line with an inspection record.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

// Call after RefCompany::Generate. One transaction.
void SpreadPurchaseHistory(db::Connection& conn);

} // namespace tarn::bench
