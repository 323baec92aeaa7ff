// The demo company's order progress: an approved order of a product with a product BOM, with
// the work orders made for its line (operations and components), a purchase line and a
// subcontract line serving it, so that every page of the order progress tree shows data.
#pragma once

#include "DemoDay.h"
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn {

// The order whose line the work orders, the purchase and the subcontract line serve (JD-2405-01
// on the pictures' day: the month it was ordered in).
inline QString DemoProgressOrder(const DemoDays& days)
{
    return QStringLiteral("JD-%1-01").arg(days.digits(-3, QStringLiteral("yyMM")));
}

// That order in '4' of the first customer, one line of the first made product (by code)
// whose product BOM has a made component, work orders of both, purchase order CG<yyMM>101 for a
// bought component and subcontract order WX<yyMM>101 for a component made outside (the first
// subcontracted item, filed under the product where its BOM has no such component). Only once;
// nothing without such a product, a customer and a vendor.
void AddDemoOrderProgress(db::Connection& conn);

} // namespace tarn
