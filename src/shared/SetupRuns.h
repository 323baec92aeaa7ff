// The long maintenance actions of the system settings (the wipes, "删除物料操作员！", "更新助记码")
// as work for a long run's worker: `work` runs on the worker's connection inside the caller's
// transaction and calls `step` before each of its `steps` steps (progress, and a cancel thrown
// there). Everything it needs of the session, its operation-log line included, is taken when
// the run is made, on the window's thread.
#pragma once
#include <QString>
#include <functional>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; }

struct SetupRun {
    int steps = 0;
    std::function<void(db::Connection& conn, const std::function<void(int done)>& step)> work;
};

// "删除所有业务数据！" (allData false) and "删除所有数据！": every step of the wipe, then its log line.
SetupRun WipeRun(TdmUpdata& dm, bool allData);
SetupRun DeleteItemOperatorsRun(TdmUpdata& dm);
SetupRun UpdateNamePyRun();

// The operation-log line LogOperation(conn, code, detail) writes, with the session's columns
// taken now; written later on the connection given (a worker's).
std::function<void(db::Connection&)> LogOperationLater(TdmUpdata& dm, int code, const QString& detail);

} // namespace tarn
