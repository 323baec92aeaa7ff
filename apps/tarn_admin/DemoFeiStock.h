// Demo step: the warehouse's side of indirect materials — the indirect items in lots on their
// locations, one approved request issued from those lots (its borrowed goods held by the
// person since), one approved return received back as a lot, and one request and one return
// still waiting for the warehouse. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoFeiStock(db::Connection& conn);

} // namespace tarn
