// Demo company: the product BOMs of the demo products generated from their engineering BOMs, and
// a sales-order line of a product with its sub-item tree.
#pragma once

namespace tarn {

namespace db { class Connection; }

// Every top-level engineering node whose item has no product BOM yet is generated as "生成产品BOM"
// of the engineering BOM would, products that other structures reuse first (an inspected
// operation without characteristics first gets its visual check "外观", and a made part reused
// without components that is no product of its own gets a product BOM of its operations); then,
// when there is none, one demo sales-order line of the product with the most components gets its
// sub-item tree. Runs again without adding anything.
void AddDemoProductGeneration(db::Connection& conn);

} // namespace tarn
