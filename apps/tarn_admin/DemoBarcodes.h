// Barcode capture on the demo company: the draft completion record of the completion step
// becomes a barcode operation (its routing step and the later ones), pieces are scanned into it
// and stay in progress where later barcode operations follow, and its first piece is scanned as
// a product with a component whose received barcode is made for it; the step runs once.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoBarcodes(db::Connection& conn);

} // namespace tarn
