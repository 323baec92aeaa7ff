// The demo company's purchase orders released to the warehouse for receipt.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Three orders, one of each vendor V001, V002, V003, entered by the buyer (Detail 3), approved,
// confirmed by the vendor (their expected supply) and released for receipt ('6'): V002's
// bearings are settled in "KG", V003's round bar is inspected on receipt. Barcodes are kept per
// receipt line (711020). Only once.
void AddDemoPoReceiving(db::Connection& conn);

} // namespace tarn
