// Cancelling the latest MRP run before its executable plans: the run, its bucket and operation
// rows, its equipment use and the orphan operation ties go, the newest master schedule can be
// extracted again, the scheduling proposals are dropped and the scheduling lock is freed. One
// transaction; a run whose plans were generated is refused (MSG30).
#pragma once
#include <QString>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::mrp {

struct MrpCancelResult {
    bool done = false;
    QString message; // MSG31 when done, else the refusal or the database's text
    int mainId = 0;
};

MrpCancelResult CancelLatestRun(TdmUpdata& dm, db::Connection& conn);

} // namespace tarn::mrp
