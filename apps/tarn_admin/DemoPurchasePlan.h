// Demo company: purchase requirements of the latest run that show each way the purchase plan
// splits them among vendors, a hand line and items for the reorder point.
#pragma once

namespace tarn {
namespace db { class Connection; }

// Once, for the latest run (nothing without a run): two vendors 60/40, a vendor that uses
// 95 % of what it delivers, a minimum lot of 50 over three lines, an expired vendor, a hand
// line, and two bought items below their safety stock.
void AddDemoPurchasePlan(db::Connection& conn);

} // namespace tarn
