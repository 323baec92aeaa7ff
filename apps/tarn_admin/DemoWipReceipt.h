// Demo step: finished products of work orders received. The order whose material went out
// whole is received in full onto a location (into inspection when its product is inspected
// at receipt): the order completes and its product's offcut (钢屑, a by-product of its BOM
// node) is expected; the order that drew one operation's material gets the rest issued and
// receives half, the other half left ready for receipt. Only once.
#pragma once

namespace tarn {

namespace db { class Connection; }

void AddDemoWipReceipt(db::Connection& conn);

} // namespace tarn
