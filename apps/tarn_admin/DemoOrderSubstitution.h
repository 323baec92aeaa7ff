// The demo company's component substitution: an order in entry whose line asks for another
// size of a bought component, chosen from the component's interchange group.
#pragma once
#include "DemoDay.h"

namespace tarn::db { class Connection; }

namespace tarn {

// The customer's order number of the demo order with the substitution: the day it was entered
// (DEMO-SUB-0514 on the pictures' day).
inline QString DemoSubstitutionOrder(const DemoDays& days)
{
    return QStringLiteral("DEMO-SUB-%1").arg(days.digits(-2, QStringLiteral("MMdd")));
}

// That order of C001, entered and saved through the order data object, for the first
// saleable product (by code) with a bought component that has an interchange partner; when no
// component has one, the first bought component sharing its name with a grouped item joins that
// group (another size of one material). Its line gets the substitution as the entry's panel
// makes it: the partner, a new quantity and the customer's requirement. Only once; nothing
// without customer C001 or such a product.
void AddDemoOrderSubstitution(db::Connection& conn);

} // namespace tarn
