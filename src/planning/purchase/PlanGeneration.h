// Turning a run's requirement lines into suggested lines per vendor: the split among the
// item's quota vendors, balanced against the vendors' purchases of the last 60 days and sized
// by usable level, minimum lot and pack size. The same code serves the purchase plan and the
// subcontract plan; a PlanKind names the tables, the run's columns and the texts.
//
// The split is computed in memory first (questions about expired vendors are asked then, no
// transaction is open); the result is written in one transaction that claims the lines still
// open, numbers the suggestions on above the run's highest and stamps the run.
#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; class DataSet; }
namespace ui { class RunContext; }
}

namespace tarn::planning {

// The tables, run columns, counters and texts of one kind of plan.
struct PlanKind {
    QString requirementTable; // the run's requirement lines (MAIN_ID = run)
    QString suggestionTable;  // the suggested lines (MRP_MAIN_ID = run)
    QString headerTable;      // the orders whose confirmed quantities make the history
    QString lineTable;
    QString doneColumn;       // MRP_MAIN: generated flag, deadline and by whom
    QString lastDateColumn;
    QString byNameColumn;
    QString workCode;         // raised when lines were selected
    QString section;          // the message section of the form
    QString itemSourceType;   // the items the reorder point adds ('PO')
    int zeroShareLog = 10112;
    int doneLog = 10116;
    QString codeColumn = QStringLiteral("PR_CODE");        // the suggestion's copy of the plan code
    QString shareColumn = QStringLiteral("MRP_POR_ALLot"); // the vendor's share; empty: none kept
    QString doneCaption = QStringLiteral("已生成PO");      // the run grid's captions of the stamps
    QString lastDateCaption = QStringLiteral("PR截止日期");
    // Subcontracting sizes plainly: the minimum lot only, no usable level, pack or rounding; it
    // raises its work code only when suggestions were written.
    bool subcontract = false;
    int planCodeKind = 201; // document-code kind of the plan codes of hand lines
    static PlanKind Purchase();
    static PlanKind Subcontract();
};

// One requirement line as the generation walks it.
struct PlanLine {
    int id = 0;
    int itemId = 0;
    QString itemCode;
    QString itemName;
    double planPor = 0;
    bool enabled = false; // ENABLE_TO_NEXT 'Y'
    bool open = false;    // UPDATE_TO_NEXT 'N'
};

// One quota vendor of an item with its item data.
struct PlanQuota {
    int vendorId = 0;
    QString vendorCode;
    QString vendorName;
    double proportion = 0;
    double lot = 0;
    double pack = 0;
    double usable = 0;
    QDateTime endDate; // invalid: none
    QString vendorItemCode;
    QString vendorItemName;
};

// A suggested line as computed (the copies of the requirement and item come from the tables).
struct PlanSuggestion {
    int lineId = 0;
    int itemId = 0;
    PlanQuota quota;
    double proportion = 0;
    double allotQty = 0; // ALLOT_QTY and CHANGE_TO_QTY
    double share = 0;    // MRP_POR_ALLot
};

struct PlanInput {
    std::vector<PlanLine> lines; // in walking order: item, then Periods_Date
    QHash<int, std::vector<PlanQuota>> quotas; // by item, proportion descending
    QHash<int, double> history;                // 60-day quantity by item
    QHash<QString, double> vendorHistory;      // by item + '|' + upper-cased vendor code
    QDateTime sessionNow;
    bool plainSizing = false; // PlanKind::subcontract

    // The shown lines of a run of the kind (only the open ones when `onlyOpen`), in order.
    static std::vector<PlanLine> LoadLines(db::Connection& conn, const PlanKind& kind, int runId, bool onlyOpen);
    // From the quota rows and the two histories (Tdm_MRP's qryItemAllot, qry_..._before, ..._bef).
    void takeQuotas(const db::DataSet& allot);
    void takeHistory(const db::DataSet& byItem, const db::DataSet& byVendor);
};

// What the split asks and tells on the way; the defaults ask nothing and say nothing.
struct PlanPrompts {
    // An expired vendor (or one without END_DATE): true goes on, false ends the generation.
    std::function<bool(const PlanLine&, const PlanQuota&)> keepExpired;
    // A quota of proportion 0 taken as 100 %.
    std::function<void(const PlanLine&, const PlanQuota&)> zeroShare;
};

struct PlanResult {
    std::vector<PlanSuggestion> suggestions;
    std::vector<int> taken;      // lines marked taken up (open ones only)
    std::vector<PlanLine> zeroShareLines; // per zero proportion met: its line (for the log)
    bool aborted = false;        // a "No" for an expired vendor
    bool missingQuota = false;   // a selected line's item has no quota
    bool anySelected = false;
};

// The split of the lines.
PlanResult SplitAmongVendors(const PlanInput& input, const PlanPrompts& prompts = {});

// The written outcome.
struct PlanWritten {
    bool conflict = false; // a line was taken meanwhile by another planner: nothing written
    int suggestions = 0;
    int taken = 0;
    int firstId = 0;
};

// Writes a split in one transaction: claims the taken lines still open (else nothing and
// `conflict`), inserts the suggestions numbered above the run's highest, writes the logs
// and, unless aborted, stamps the run (done 'Y', deadline sessionNow + 1 day, operator
// name), logs the end and raises the work code when lines were selected.
struct PlanSession {
    QDateTime sessionNow;
    QString userName;
    // Log writers composed on the window's thread (TdmUpdata::LogOperation texts).
    std::vector<std::function<void(db::Connection&)>> logs;
    std::function<void(db::Connection&)> doneLog;
    std::function<void(db::Connection&)> raiseWork;
};
PlanWritten WritePlan(db::Connection& conn, const PlanKind& kind, int runId, const PlanResult& result,
                      const PlanSession& session, ui::RunContext* ctx = nullptr);

} // namespace tarn::planning
