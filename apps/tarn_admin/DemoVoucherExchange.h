// Demo step: what the voucher exchange with outside finance software needs: outside codes of
// the accounts, vendors, customers, departments and the dollar, the account-set name, two
// months of approved vouchers with auxiliary units and a dollar line, and (on a company file)
// a companion finance database beside it, named by parameter 801070, with an open period and
// the account map. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoVoucherExchange(db::Connection& conn);

} // namespace tarn
