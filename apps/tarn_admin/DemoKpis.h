// Demo step: fourteen months of business for the monthly KPIs — sales orders and their
// deliveries, customer receipts, purchase orders received early, on time and late, receipt and
// first-article inspections, work orders with their issues, receipts and completion reports —
// then every KPI computed on the demo day. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoKpis(db::Connection& conn);

} // namespace tarn
