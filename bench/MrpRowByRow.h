// The MRP netting run in the shape the workbench first had, kept as the benchmark's baseline:
// the same rules as the engine, but every bucket found by its own statement and written at
// once, the items of a level, an item's lines and an item's open component need asked per
// level or item, a BOM read per explosion and a routing per made release, and the empty rows
// deleted by a statement at each level's end. Runs inside the caller's transaction on the
// latest extracted run.
#pragma once
#include <QtGlobal>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::bench {

struct RowByRowResult {
    bool done = false;
    int levels = 0;
    int items = 0; // items netted
    qint64 loadMs = 0, netMs = 0, endMs = 0;
};

RowByRowResult RunMrpRowByRow(TdmUpdata& dm, db::Connection& conn);

} // namespace tarn::bench
