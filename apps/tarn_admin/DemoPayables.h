// Demo step: finance's payables. Receipts of three suppliers (one with a subcontracted item)
// awaiting finance or confirmed, a purchase return and a sales delivery awaiting finance, a
// payable statement submitted and one transferred to the ledger, and supplier payments entered
// and submitted. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoPayables(db::Connection& conn);

} // namespace tarn
