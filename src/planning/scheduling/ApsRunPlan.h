// The in-memory part of a scheduling run: requisitions in order, dependency moves, work orders
// per requisition (one per sales-order line in order-line mode), routings placed group by group
// with their time-outs, order-line promise dates and need dates of purchased components. Reads
// only the loaded input; the run writes the changes it collects.
#pragma once
#include "planning/scheduling/ApsRun.h"
#include "planning/scheduling/ApsRunState.h"
#include <functional>

namespace tarn::planning {

// The dependency rule for a requisition whose awaited requisitions span [a, b] (their latest
// planned start and end): d its requested start, receive its need time. moved: the rows are
// marked (true unless b is not after a); newStart above 0: the requested start moves there.
struct DependMove {
    bool moved = false;
    double newStart = 0;
};
DependMove DependRule(double a, double b, double d, double receive);

// The start of a work order: the requested start when it lies ahead (more than 0.0001 day after
// now, or not before tomorrow 08:00 + the day offset), else tomorrow 08:00, later by 0.16 day
// per low-level code above the deepest.
double WorkOrderStart(double requested, double now, int dayOffset, int maxLowLevel, int lowLevel);

// The moment 30 minutes later (the try step of an operation).
double NextTry(double start);

struct ApsRunSettings {
    ApsKitScope scope = ApsKitScope::ReadyAll;
    bool outsourcing = false;         // 104015
    bool noEquipmentFails = false;    // 302625
    bool keepTimedOut = false;        // 302635 on: a timed-out process stays finite
    bool urgentOn = false;            // 302660
    bool perOrderLine = false;        // 201040
    bool lap302601 = false;
    QString apsUnit;                  // 103060 text
    double tryHours = 0;              // 104018 (0 when missing)
};

class ApsRunPlanner {
public:
    using Msg = std::function<QString(const char* section, const char* key)>;
    ApsRunPlanner(ApsRunInput& in, ApsRunChanges& out, ApsProposals& rows, ApsSlotFinder& finder,
                  ApsRunSettings settings, Msg msg);

    // Every requisition in order; step(done, total) between them (may throw to cancel).
    void ScheduleAll(const std::function<void(int, int)>& step);
    // PLAN_DATE of open order lines from the proposals of their item.
    void AllocatePlanDates();
    // Need dates of purchased components of every proposal (while the MRP run's plans are
    // not generated).
    void WriteBackNeedDates(const std::function<QDate(int days, const QDate&)>& workDaysBack);

private:
    bool ApplyDependDates(RunReq& r);
    void ScheduleRequisition(const RunReq& r, int soLine, const QString& soLines, bool urgent);
    void CreateWorkOrder(const RunReq& r, double quantity, int soLine, const QString& soLines, bool urgent);
    // Places the routing of the work order from `start`; the planned start and end (both 0
    // when nothing was placed).
    std::pair<double, double> ScheduleRouting(const RunReq& r, const RunItem& item, int mainId, const QString& wipCode,
                                              double quantity, double start, bool urgent);
    void LocalLog(const QString& text, const QString& caption = {});
    void OpLog(int code, const QString& text) { out_.opLogs.emplace_back(code, text); }

    ApsRunInput& in_;
    ApsRunChanges& out_;
    ApsProposals& rows_;
    ApsSlotFinder& finder_;
    ApsRunSettings s_;
    Msg msg_;
    QString timedOut_;                     // processes that timed out in this run, comma-separated
    QHash<int, double> kitCache_;
    std::vector<bool> needMade_;           // per order-line need: a work order of this run has it
    struct Made {
        int itemId = 0, soLine = 0;
        double quantity = 0, start = 0, end = 0;
    };
    std::vector<Made> made_;               // proposals of this run
};

} // namespace tarn::planning
