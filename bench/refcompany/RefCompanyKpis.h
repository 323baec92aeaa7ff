// Sixty finished months of the reference company's business for the monthly KPIs, at its
// volumes: sales orders with their deliveries and customer receipts, purchase orders received
// early, on time and late with their inspections, work orders with their issues, receipts,
// first articles and completion reports, and lots taken in and issued again.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct KpiHistoryFacts {
    int months = 0;
    int soLines = 0;
    int poLines = 0;
    int workOrders = 0;
    int reports = 0;
    int lots = 0;       // stock-in lines
    int issues = 0;     // stock-out lines consuming them
};

// The months end with the one before `today`'s; the rows take keys of their own above the
// company's. Call once per database.
KpiHistoryFacts ExtendKpiHistory(db::Connection& conn, const QDate& today);

} // namespace tarn::bench
