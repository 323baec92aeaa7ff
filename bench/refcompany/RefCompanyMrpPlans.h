// The reference company's netted MRP run for the executable plans (bench_mrp_plans): a run in
// 'N' whose bucket rows carry planned releases of items of every source type, and the
// sales-order line needs of its made items by which work orders are split.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefNettedRun {
    int runId = 0;
    int releases = 0;   // bucket rows with a release
    int madeItems = 0;  // made items with releases and line needs
};

// Call after RefCompany::Generate; releases spread over `days` working days from `today`, made
// items first up to `madeItems`, the rest over the other items. One transaction.
RefNettedRun AddNettedRun(db::Connection& conn, const QDate& today, int releases = 25000, int madeItems = 2500,
                          int days = 100);

} // namespace tarn::bench
