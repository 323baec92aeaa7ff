// The demo company's sales returns, made through the return entry's and the audit's own logic
// from orders with shipped lines: one in entry ('NEW'), one waiting for audit ('2'), one for
// approval ('3'), one approved ('4') and a second approved one kept for the disposition.
#pragma once
#include "DemoDay.h"

namespace tarn::db { class Connection; }

namespace tarn {

// The approved return the disposition step disposes of (of the oldest order of the history):
// the first return entered on the third day before the demo day (SR202405130001 on the pictures).
inline QString DemoDisposalReturnCode(const DemoDays& days)
{
    return QStringLiteral("SR%1%2").arg(days.digits(-3, QStringLiteral("yyyyMMdd")), QStringLiteral("0001"));
}

// Only once (any return means done), and nothing without the orders.
void AddDemoReturns(db::Connection& conn);

} // namespace tarn
