// The demo company's deliveries over several weeks, for the shipment, punctuality and
// closed-order queries: the shipped quantities of the order history delivered by sales stock-outs
// a few days before each line was due (the ten weeks before the demo day), a closed order with a line still owed
// and a closed order whose goods partly came back (a return document, BACK_QUANTITY above 0).
// The history's customers get a customer class where they have none.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (stock-outs coded SW... mean done), and nothing without the order history.
void AddDemoShipmentWeeks(db::Connection& conn);

} // namespace tarn
