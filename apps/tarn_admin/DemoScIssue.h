// Demo step: the confirmed subcontract order's material put into stock lots, the accounts of
// the subcontract vouchers mapped (FnAcFetch 10, 20, 25, 35, 210, each naming its account),
// and half of its material issued to the plater with the issue voucher; the line stays open
// for the rest. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoScIssue(db::Connection& conn);

} // namespace tarn
