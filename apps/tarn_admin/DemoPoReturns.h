#pragma once

namespace tarn::db {
class Connection;
}

namespace tarn {

// V001's round bar 10110001 on seven orders released for receipt: four received in one
// collective receipt and returned, the returns left in NEW (sent back by the audit), 1, 2 and 3
// (issued from the lot the receipt made), and three still open, due on three days, for the
// collective receipt. Only once.
void AddDemoPoReturns(db::Connection& conn);

} // namespace tarn
