// The demo company's orders at the release to the warehouse: approved orders waiting for
// release (one of them above its customer's available credit), released orders the warehouse
// is working on and a finished one, with their lines over the saleable demo items.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Orders SOFH<the demo day's yyMM>001.. (SOFH2405001.. on the pictures' day) in '4', '5' and
// '6' of customers C003, C004 and C006; only once, and none without saleable items or those
// customers.
void AddDemoOrderRelease(db::Connection& conn);

} // namespace tarn
