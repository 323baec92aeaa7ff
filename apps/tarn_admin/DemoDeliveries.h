// The demo company's stock for the delivery window: a receipt with one lot per item of the
// released orders' open lines, on empty locations, and one released order delivered through
// the delivery's own logic (a submitted sales stock-out, the order finished).
#pragma once

#include <QString>

namespace tarn::db { class Connection; }

namespace tarn {

class TdmUpdata;

// Delivers the arranged quantities of a released order through the delivery's own logic,
// answering every question "yes"; true when its stock-out was submitted.
bool DeliverDemoOrder(TdmUpdata& dm, db::Connection& c, const QString& orderCode);

// Receipt RK<two days after the demo day>001 and the delivery of the fourth released order
// (RK240518001 and SOFH2405004 on the pictures' day); only once, and nothing without
// released orders.
void AddDemoDeliveries(db::Connection& conn);

} // namespace tarn
