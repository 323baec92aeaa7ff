// The demo company's item master: the category tree of the warehouses' demo grown by further
// classes (labels "code_name" with the code parts of the demo's code rule: 1, 2 and 1
// characters), about fifty items of every source type with model texts and drawing numbers,
// their codes proposed by the rule, and a few offcuts.
#pragma once
#include <QList>

namespace tarn::db { class Connection; }

namespace tarn {

// Only once (nothing is added when the demo's first item category is there); after the units
// and the warehouses, whose categories and items it builds on.
void AddDemoItems(db::Connection& conn);

// The keys of the items AddDemoItems made, in code order.
QList<qint64> DemoItemIds(db::Connection& conn);

} // namespace tarn
