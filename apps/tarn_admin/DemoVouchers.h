// Demo step: hand-made vouchers in every state of entry and audit (one with a line in US
// dollars at the month's rate), so that the entry, audit and print windows have work. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoVouchers(db::Connection& conn);

} // namespace tarn
