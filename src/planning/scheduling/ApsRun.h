// One scheduling run: the open manufacturing requisitions of the latest MRP run become proposal
// work orders with their operations placed on free equipment, in priority order (fully kitted
// first, then the earliest need, then the least work). The input is loaded once, the whole run
// is worked out in memory, and everything it changes is written in one transaction: earlier
// proposals removed, the new proposals with their lines and ties, the requisitions' marks and
// moved dates, the dependency rows, the sales-order lines and the need dates of purchased
// components. A failure or a cancel rolls all of it back. The run lock (Tarnsys_state 5101)
// keeps two clients from running at once; once taken by the run it is freed on every path.
//
// The workbench starts it on its LongRun:
//   ApsRun run(dm, aps);
//   run.Start(longRun, {.scope = ApsKitScope::ReadyAll, .canEdit = canEdit},
//             [](ApsRunResult& r) { ... r.message ... });
#pragma once
#include "planning/scheduling/ApsKit.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::ui { class LongRun; class RunContext; }

namespace tarn::planning {

class Tdm_APS;

// Which requisitions are scheduled: "完全齐套" only those whose kit covers the quantity,
// "部分齐套" those with any kit, "全部" every one.
enum class ApsKitScope { ReadyAll, Part, All };

struct ApsRunOptions {
    ApsKitScope scope = ApsKitScope::ReadyAll;
    bool canEdit = false;           // the edit right of WIPPLAN
    bool overrideLock = false;      // go on although the lock reads busy (the planner said yes)
};

struct ApsRunResult {
    bool done = false;              // committed
    bool lockBusy = false;          // refused: another run holds the lock (nothing changed)
    int requisitions = 0;           // looked at
    int scheduled = 0;              // given proposals
    int skipped = 0;                // kitting, after the horizon, or no need per order line
    int failed = 0;                 // an error while scheduling it (logged, the run went on)
    int workOrders = 0, lines = 0, ties = 0;
    int datedOrderLines = 0;        // sales-order lines given a promise date
    int needDates = 0;              // MRP rows given a need date
    long tries = 0;                 // equipment choices made
    long statements = 0;            // statements of the write
    QStringList localLog;           // the entries written to the local log
    QString message;                // what the caller shows
    QStringList notices;            // said before it (no standard calendar: MSG14)
};

class ApsRun {
public:
    static constexpr const char* LogSection = "LogMes";
    static constexpr const char* MrpSection = "frmMrp_Plan";
    static constexpr const char* LockSection = "frmFindItemCode";
    static constexpr const char* RunSection = "dm_APS";
    static constexpr int LogLockOverride = 20100;
    static constexpr int LogProblem = 10112;
    static constexpr int LogCode1 = 1;
    static const QString TimeOutText;      // "排产超时，若有备用工艺路线，将使用排产，否则排产终止1"
    static const QString FinishedText;     // "排产完成，请选择截止日期查询，然后发放！"

    ApsRun(TdmUpdata& dm, Tdm_APS& aps);

    // On the window's thread: refuses without the edit right; when the lock reads busy and
    // 302015 is off shows MSG72 and asks MSG73 (No: false, nothing changed). Then runs the
    // whole run as a write job, writes the local log and calls done with the result (done
    // true: committed, message "排产完成..."; false: refused, message says why, nothing
    // changed). A failure or cancel is reported by the LongRun, done is not called, nothing
    // changed.
    bool Start(ui::LongRun& run, ApsRunOptions options, std::function<void(ApsRunResult&)> done);

    // The whole run on `conn` (a worker's own connection, or the window's in tests and
    // benchmarks). Throws after rolling back (and freeing the lock it took) when the write
    // fails or ctx is cancelled. Refusals (no right, busy lock, bad input) come back with
    // done false and a message, nothing changed.
    ApsRunResult Run(db::Connection& conn, const ApsRunOptions& options, ui::RunContext* ctx = nullptr);

    // Called with each step of the write (tests stop a run at a given statement with it).
    void SetWriteHook(std::function<void(int step)> hook) { writeHook_ = std::move(hook); }

private:
    QString Text(const char* section, const char* key) const;
    // Takes the lock in one statement; busy and not overriding: false. Overriding a busy
    // lock is logged (20100).
    bool TakeLock(db::Connection& conn, bool overrideBusy, std::vector<std::pair<int, QString>>& logs);

    TdmUpdata& dm_;
    Tdm_APS& aps_;
    std::function<void(int)> writeHook_;
    QHash<QString, QString> texts_;     // messages read on the window's thread
};

} // namespace tarn::planning
