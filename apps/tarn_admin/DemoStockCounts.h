// Demo step: the warehouse counts — a count sheet over the warehouse holding the most open
// lots (one lot counted short), a count by item corrected with its count-difference voucher
// (the count counter account 350 mapped where it lacks one), an assembly with a BOM given to be
// split, and the components of the open split tasks made from their products' BOMs. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoStockCounts(db::Connection& conn);

} // namespace tarn
