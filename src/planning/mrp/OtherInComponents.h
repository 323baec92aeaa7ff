// The components contained in the usable stock of exceptional stock-ins ('OTHER') of made items
// (Inv_OtherIn_SubItem), rebuilt at the start of a run: the stock of a made item counts, through
// its product BOM, as stock of its components.
#pragma once
#include <QStringList>

namespace tarn::db { class Connection; }

namespace tarn::mrp {

struct OtherInResult {
    int rows = 0;          // component rows written
    QStringList cycles;    // item paths (codes) where an item contains itself: not followed
};

// Empties the table and fills it again, inside the caller's transaction (its own when there is
// none). `wholeUnits`: component decimals (711901) at 0, the quantities passed down are rounded
// up. A failed insert reaches the caller (and rolls the run back).
OtherInResult RebuildOtherInComponents(db::Connection& conn, bool wholeUnits);

} // namespace tarn::mrp
