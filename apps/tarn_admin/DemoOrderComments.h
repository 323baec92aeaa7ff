// The demo company's engineering comment: an order waiting in engineering ('22') whose line
// has a comment on a made component of its product BOM.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Order TC-<yyMM>-01 (TC-2405-01 on the pictures' day) of the last customer by code, one line
// of the first product (by code) whose product BOM has a made component, ticked in engineering,
// with a comment on that component. Only once; nothing without such a product or a customer.
void AddDemoOrderComments(db::Connection& conn);

} // namespace tarn
