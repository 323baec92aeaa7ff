// Demo step: what the planned and standard costs are computed from. The routing steps of the
// made products' active nodes get their labour, other and quotation prices where they have
// none; the purchased components of the product BOMs get last year's receipts (finance
// confirmed, on no statement) and a receipt of this quarter; then last year's standard costs are
// computed. The planned costs are left to the window, since they replace every item's price.
// Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoPlannedCosts(db::Connection& conn);

} // namespace tarn
