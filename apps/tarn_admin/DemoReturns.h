// The demo company's sales returns, made through the return entry's and the audit's own logic
// from orders with shipped lines: one in entry ('NEW'), one waiting for audit ('2'), one for
// approval ('3'), one approved ('4') and a second approved one kept for the disposition.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// The approved return the disposition step disposes of (of order SOH2403-01).
inline constexpr char DemoDisposalReturnCode[] = "SR202405190001";

// Only once (any return means done), and nothing without the orders.
void AddDemoReturns(db::Connection& conn);

} // namespace tarn
