// Release of the scheduler's ticked proposal work orders: each becomes a work order in the
// first state of the work-order flow, covers open sales-order lines of its item, raises its
// work list and has its MRP requisition deleted. One transaction; a proposal is moved only
// while it is still a ticked proposal ('01'), so one released or deleted meanwhile by another
// planner is skipped and named.
#pragma once
#include <QHash>
#include <QStringList>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::planning {

struct ApsReleaseResult {
    bool done = false;          // false: refused (no query, no edit right) or failed, nothing changed
    int released = 0;
    QStringList skipped;        // codes of proposals no longer releasable
    QString message;            // what the caller shows
};

// The open sales-order lines of one item in REQUESTED_DATE_CUR order, each with the quantity
// already covered by this release (in memory).
struct SoCoverLine {
    int id = 0;
    double orderQuantity = 0;
    double covered = 0;
};

class ApsRelease {
public:
    static constexpr const char* Section = "frm_PlanWipTime";
    static constexpr const char* PlanSection = "frm_MRP_WIP_PLAN";
    static constexpr int LogReleased = 10115;

    explicit ApsRelease(TdmUpdata& dm) : dm_(dm) {}

    // Releases the ticked proposals (ENABLE_TO_NEXT 'Y') among `wipIds`, in that order.
    // queried false: the results were never queried (MSG03). Needs the edit right.
    ApsReleaseResult Release(const std::vector<int>& wipIds, bool queried, bool canEdit);

    // Covers the item's open sales-order lines with `quantity`: a line whose free quantity is
    // not more than what is left is covered (ApsDo_DATE := server time); a smaller rest stays
    // on the line in memory. The rest beyond the last line is dropped.
    void SpreadOverOrderLines(db::Connection& conn, int itemId, double quantity);
    // The requisition, its operation lines and the dependency rows waiting on it.
    static void DeleteRequisition(db::Connection& conn, int requisitionId);

    const QHash<int, std::vector<SoCoverLine>>& Lines() const { return lines_; }

private:
    void ReadOrderLines(db::Connection& conn);

    TdmUpdata& dm_;
    QHash<int, std::vector<SoCoverLine>> lines_;   // by item
};

} // namespace tarn::planning
