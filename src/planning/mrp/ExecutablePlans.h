// The executable plans of an MRP run, headless: every planned release of the latest run becomes
// a requisition of the kind its item's source type asks for (purchase, subcontract,
// customer-supplied, manufacturing, or work orders in preparation), the outsourced
// manufacturing requirements become subcontract requisitions, and the run is marked done. One
// transaction: the run is taken from 'N' to 'Y' by one conditional update and committed with
// every requisition; a failure or a cancel leaves 'N' and nothing written. The workbench's
// worker calls it on its own connection; the work-list recounts and the local log follow on
// the window's thread (FinishExecutablePlans).
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::mrp {

struct ExecPlanCallbacks {
    std::function<void(int done, int total)> progress; // bucket rows routed
    std::function<bool()> cancelled;                   // asked between rows
};

struct ExecPlanResult {
    enum class State { Done, Refused, RolledBack } state = State::Done;
    QString message; // for the operator: refusal, or the failure after the rollback
    int mainId = 0;
    int po = 0, sc = 0, csm = 0, wipNew = 0, workOrders = 0, outsourced = 0;
    QStringList workOrderLog; // split work orders whose need exceeded the release (also logged)
};

// T8: tomorrow at 08:00:00.001 of the session date, the earliest start of manufacturing.
QDateTime ManufacturingStart(const QDateTime& sessionNow);

class ExecutablePlans {
public:
    ExecutablePlans(TdmUpdata& dm, db::Connection& conn, ExecPlanCallbacks callbacks = {});
    // The checks that come before the operator is asked (MSG15, frmOm_Plan MSG05): an empty
    // text when the latest run can take its plans.
    QString Check();
    ExecPlanResult Run();

private:
    TdmUpdata& dm_;
    db::Connection& conn_;
    ExecPlanCallbacks callbacks_;
};

// After a committed generation, on the window's connection: the work-list counters of the
// plans that follow (PRPlan, SCPlan, TECHPLAN, WIPPREPARE), the run as the current one, and
// the local-log entry.
void FinishExecutablePlans(TdmUpdata& dm, const ExecPlanResult& result);

// The stock-value snapshot of a run (stock beyond confirmed and safety stock) into
// MRP_ITEMS_Calculate_NoUse; a failure is skipped without harming the caller's transaction.
void SaveStockValueSnapshot(db::Connection& conn, int mainId, const QDateTime& now);

} // namespace tarn::mrp
