// The MRP netting run, headless: checks, preparation, the level loop over the run's buckets in
// memory, the end-of-run adjustments, and one write of everything in one transaction opened only
// when the computation is done. The workbench's worker calls it on its own connection.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::mrp {

// The workbench's automatic-run state (chkAutoRun): armed at opening, extracting, extracted,
// netting run started, executable plans.
enum class AutoRunState { Armed = 0, Extracting = 1, Extracted = 2, Running = 3, ExecutablePlans = 4 };

struct MrpRunOptions {
    bool affirmSR = false; // ckbAffirmSR: book the confirmed supply anew
    // The workbench's automatic run (chkAutoRun ticked): no question is asked, and a finished run
    // hands on to the executable plans at once (MrpRunResult).
    bool autoRun = false;
    int autoRunHour = 18;  // the hour from which the automatic run starts (edtRunTime)
};

struct MrpRunCallbacks {
    std::function<void(int level, int maxLevel)> level;  // progress by level
    std::function<void(const QString& text)> item;       // MSG75 + item code
    std::function<bool()> cancelled;                     // asked between items
    std::function<void(AutoRunState)> autoRunState;      // Running once the run has started
};

struct MrpRunResult {
    enum class State { Done, NothingToDo, Refused, RolledBack } state = State::Done;
    QString message;   // for the operator (refusal or rollback, naming the step)
    QStringList log;   // local-log entries of the run (key=value)
    int rows = 0;      // bucket rows written
    int levels = 0;
    // Automatic run only: the executable plans go on without their confirmation question (the
    // explosion of planned releases is on, 302035 off), and they start at once after a finished
    // run.
    bool executablePlansUnasked = false;
    bool startExecutablePlans = false;
    // Where the time of a finished run went (ms): checks, preparation and the load; the level
    // loop; the end-of-run adjustments; the write.
    struct Phases {
        qint64 loadMs = 0, netMs = 0, endMs = 0, writeMs = 0;
    } phases;
};

// The question a click on the run asks while the automatic run is armed and its hour has not
// come ("run now?"); empty when there is none. On Yes the workbench unticks the automatic run and
// runs without it; on No nothing happens.
QString AutoRunQuestion(const TdmUpdata& dm, const MrpRunOptions& options);

class MrpRun {
public:
    MrpRun(TdmUpdata& dm, db::Connection& conn, MrpRunOptions options = {}, MrpRunCallbacks callbacks = {});
    MrpRunResult Run();

private:
    TdmUpdata& dm_;
    db::Connection& conn_;
    MrpRunOptions options_;
    MrpRunCallbacks callbacks_;
};

} // namespace tarn::mrp
