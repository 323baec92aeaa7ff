// Dispatch and first articles on the demo company: the operations of the firmed work orders
// on their benchmark machines, put on work tickets (one of them finished and closed), and
// first articles of operations in every state, with one request of a whole order.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

void AddDemoDispatch(db::Connection& conn);

} // namespace tarn
