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

struct MrpRunOptions {
    bool affirmSR = false; // ckbAffirmSR: book the confirmed supply anew
    bool autoRun = false;  // the workbench's automatic run
};

struct MrpRunCallbacks {
    std::function<void(int level, int maxLevel)> level;  // progress by level
    std::function<void(const QString& text)> item;       // MSG75 + item code
    std::function<bool()> cancelled;                     // asked between items
};

struct MrpRunResult {
    enum class State { Done, NothingToDo, Refused, RolledBack } state = State::Done;
    QString message;   // for the operator (refusal or rollback, naming the step)
    QStringList log;   // local-log entries of the run (key=value)
    int rows = 0;      // bucket rows written
    int levels = 0;
};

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
