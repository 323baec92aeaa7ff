// The demo company's order history for the customer and open-order queries: orders of three
// customers over the ten weeks before the demo day, most of them shipped or finished, a few
// approved or released with lines still to deliver in the weeks after it.
#pragma once
#include <QStringList>

namespace tarn::db { class Connection; }

namespace tarn {

class DemoDays;

// Orders SOH<yyMM>-<nn> (numbered within their month; SOH2403-01 ... SOH2405-04 on the pictures'
// day) over the first three saleable items; only once, and none without saleable items or the
// customers C005, C007 and C008.
void AddDemoOrderHistory(db::Connection& conn);

// The history's order codes, oldest first.
QStringList DemoHistoryCodes(const DemoDays& days);

} // namespace tarn
