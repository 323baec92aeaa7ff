#pragma once

namespace tarn::db {
class Connection;
}

namespace tarn {

// Two subcontract orders of the demo's subcontractors closed with material left at the
// subcontractor ('11', written as plain rows: the subcontract receipt that closes orders so is
// not part of the demo), one of them handed to the warehouse through the stop service with a
// normal loss ('12'); and receipts in '3' awaiting the purchasing review: purchase receipts of
// two vendors (the history's, topped up when fewer) and subcontract receipts of two
// subcontractors (plain rows likewise). Only once.
void AddDemoScReturn(db::Connection& conn);

} // namespace tarn
