// The demo company's component substitution: an order in entry whose line asks for another
// size of a bought component, chosen from the component's interchange group.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// The customer's order number of the demo order with the substitution.
inline constexpr const char* DemoSubstitutionOrder = "DEMO-SUB-0514";

// Order DEMO-SUB-0514 of C001, entered and saved through the order data object, for the first
// saleable product (by code) with a bought component that has an interchange partner; when no
// component has one, the first bought component sharing its name with a grouped item joins that
// group (another size of one material). Its line gets the substitution as the entry's panel
// makes it: the partner, a new quantity and the customer's requirement. Only once; nothing
// without customer C001 or such a product.
void AddDemoOrderSubstitution(db::Connection& conn);

} // namespace tarn
