// Demo company: the product BOMs of the demo products generated from their engineering BOMs, and
// a sales-order line of the first product with its sub-item tree.
#pragma once

namespace tarn {

namespace db { class Connection; }

// Every top-level engineering node whose item has no product BOM yet is generated as the
// engine's "生成产品BOM" would (an inspected operation without characteristics first gets its
// visual check "外观", and a made part reused without components gets a product BOM of its own
// first); then one demo sales order line of the first product, when there is none,
// gets its sub-item tree. Runs again without adding anything.
void AddDemoProductGeneration(db::Connection& conn);

} // namespace tarn
