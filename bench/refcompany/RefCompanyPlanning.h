// The reference company as an MRP run finds it: of the purchased items 1,500 become
// subcontracted and 500 customer-supplied, 1,200 subcontract lines of those items, the open
// quantity of every purchase line, the expected supply of every open purchase line,
// subcontract line and work order, and the run's independent demand: the 3,000 sales-order
// lines and 1,000 forecasts spread over the horizon (some past due).
#pragma once
#include <QDateTime>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefPlanningSize {
    int subcontractedItems = 1500;
    int customerSuppliedItems = 500;
    int scLines = 1200;
    int scLinesPerOrder = 10;
    int forecasts = 1000;
    int horizonDays = 100;
};

struct RefPlanningFacts {
    int demandRows = 0;
    int supplyRows = 0;
    int scLines = 0;
};

// Call after RefCompany::Generate (planning, purchasing, production and sales linked in);
// `today` is the day the demand is spread from. One transaction.
RefPlanningFacts AddPlanning(db::Connection& conn, int items, int madeItems, const QDate& today,
                             RefPlanningSize size = {});

} // namespace tarn::bench
