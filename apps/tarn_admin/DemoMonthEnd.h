// Demo step: fourteen months of posted vouchers across a year end with lines in US dollars and
// euros, a rule carrying the revenues and costs to the current-year profit, a monthly
// depreciation voucher generated, the vouchers the earlier steps left in entry posted, and one
// balance update with the renumbering, so that the ledger's balance pages show figures. Only
// once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoMonthEnd(db::Connection& conn);

} // namespace tarn
