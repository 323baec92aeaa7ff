// The demo company's vendor price lists and purchase quotas.
#pragma once
#include <QList>
#include <QStringList>

namespace tarn::db { class Connection; }

namespace tarn {

// Over the demo vendors (V001, V002): the rows of the price lists filled from the item master,
// V001 selling the first bought items at untaxed prices, V002 selling a bearing in boxes of 10
// with three breaks, and a quota to clean up (V002 at 100 % for an item it has no price for).
// Only once: nothing is added where V002 sells its boxed bearing.
void AddDemoVendorPrices(db::Connection& conn);

// The rows of the sample workbook: bought items that V002 does not sell yet (A code, B name,
// C 规格, D the vendor's code, E the lot, F the untaxed price).
QList<QStringList> DemoVendorItemRows(db::Connection& conn);

} // namespace tarn
