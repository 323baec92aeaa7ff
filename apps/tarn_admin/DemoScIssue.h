// Demo step: the confirmed subcontract order's material put into stock lots, the accounts of
// the subcontract vouchers mapped (FnAcFetch 10, 20, 25, 35, 210, each naming its account),
// and half of its material issued to the plater with the issue voucher; the line stays open
// for the rest. Only once.
#pragma once
#include <QString>

namespace tarn {

namespace db { class Connection; }
class TdmUpdata;

void AddDemoScIssue(db::Connection& conn);
// `quantity` of the item received on an empty location as a posted lot of its own.
void DemoStockLot(TdmUpdata& dm, int itemId, double quantity, const QString& lotCode);

} // namespace tarn
