// Demo step: the chart of accounts grown to three levels under the six fixed top accounts (the
// accounts of the earlier steps placed under their class or the account their code extends),
// every counter-account role on its account, and posted vouchers of sales, purchases, receipts
// and payments over the three months before the demo day, their running balances computed.
// Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoFinance(db::Connection& conn);

} // namespace tarn
