// The reference company as the master schedule finds it: a submitted order-management plan of
// 4,000 lines over its items, dated from 5 days past due over 90 days, an economic lot on every
// tenth item, and the expected supply topped up to 9,000 rows with purchase rows whose received
// quantity lags behind their lines (work for the reconciliation).
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefScheduleFacts {
    int planId = 0;
    int planLines = 0;
    int supplyRows = 0;
    int lotItems = 0;
};

// Call after RefCompany::Generate and AddPlanning. One transaction.
RefScheduleFacts AddMasterSchedulePlan(db::Connection& conn, int items, const QDate& today, int lines = 4000,
                                       int supplyRows = 9000);

} // namespace tarn::bench
