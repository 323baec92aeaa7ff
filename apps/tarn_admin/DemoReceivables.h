// Demo step: finance's receivables. Confirmed sales deliveries of a home customer and of one
// invoicing in USD; a statement of each transferred to the ledger and one submitted; receipts
// in home currency and in USD entered, submitted, and transferred and written off. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoReceivables(db::Connection& conn);

} // namespace tarn
