// The last touches of the demo company, once every step has written: the ticket lines name
// the product, order, operation and machine of their operation line, the operation lines know
// their machine, the operations pass what their completion records report
// (DemoOperationRecords.h), and no row is stamped later than the moment the demo is made.
#pragma once
#include <QDateTime>

namespace tarn::db { class Connection; }

namespace tarn {

// The moment the demo is made: the clock's (TARN_CLOCK pins it), or 11:30 of the day
// SetDemoDay gave, the pictures' hour.
QDateTime DemoMoment(db::Connection& conn);

void FinishDemoCompany(db::Connection& conn);

} // namespace tarn
