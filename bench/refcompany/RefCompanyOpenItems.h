// Finance's receivable statements and the dated money flows of the reference company, for the
// open-item query and the money plan: the sales orders' deliveries (AddShipments, 9,000 lines
// of the 3,000 order lines), each customer's confirmed delivery lines on one receivable
// statement (a third collected in full, a third in half, a third not at all), the purchase
// lines' receipt dates and the work orders' period dates spread over twelve months, labour and
// overhead prices of the made items (every fifth left empty).
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefOpenItems {
    int statements = 0;
    int statementLines = 0;
};

// Call after RefCompany::Generate. One transaction, set-based.
RefOpenItems AddOpenItems(db::Connection& conn);

} // namespace tarn::bench
