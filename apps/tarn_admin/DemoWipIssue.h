// Demo step: material issued to firmed work orders. The open components of the flow line's
// orders are put into stock lots, the issue voucher's balancing account mapped (FnAcFetch
// 230, material in work in process); the first order gets its whole-order issue posted with
// its voucher, the second its issue by operation; other firmed orders keep their open lines
// with stock for the kit quantity. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoWipIssue(db::Connection& conn);

} // namespace tarn
