// The check of a run's releases against the component need recorded on the sales-order lines
// behind the demand: what the lines plan, less what was issued, what is in stock and what is
// on order, is the least an item's releases must hold.
#pragma once
#include <QHash>

namespace tarn::db { class Connection; }

namespace tarn::mrp {

// Need per item (actnd): PlanQty of the demand's lines (and the safety stock of purchased items)
// less issued, stock (with the other stock-in components unless `bySoLine`) and open supply.
QHash<int, double> SoComponentNeed(db::Connection& conn, bool bySoLine);

} // namespace tarn::mrp
