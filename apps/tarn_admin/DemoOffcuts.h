// Demo company: offcuts named by items, completed work orders with offcut weights and
// by-products still to take in, offcuts recorded and one disposal.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoOffcuts(db::Connection& conn);

} // namespace tarn
