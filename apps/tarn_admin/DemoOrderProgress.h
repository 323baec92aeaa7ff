// The demo company's order progress: an approved order of a product with a product BOM, with
// the work orders made for its line (operations and components), a purchase line and a
// subcontract line serving it, so that every page of the order progress tree shows data.
#pragma once

#include <QString>

namespace tarn::db { class Connection; }

namespace tarn {

// The order whose line the work orders, the purchase and the subcontract line serve.
inline const QString DemoProgressOrder = QStringLiteral("JD-2405-01");

// Order JD-2405-01 in '4' of the first customer, one line of the first made product (by code)
// whose product BOM has a made component, work orders of both, purchase order CG2405101 for a
// bought component and subcontract order WX2405101 for a component made outside (the first
// subcontracted item, filed under the product where its BOM has no such component). Only once;
// nothing without such a product, a customer and a vendor.
void AddDemoOrderProgress(db::Connection& conn);

} // namespace tarn
