// The extraction of the master schedule into a new MRP run, without a widget: the open work of
// the previous run checked, the operator's questions asked through a callback, the leftovers of
// earlier runs cleaned up and the expected supply reconciled with its source lines (one
// transaction), then the run row, the independent demand copied from the newest released
// schedule and loaded into the first day buckets, and the schedule taken (a second
// transaction: all or nothing). It works on the connection it is handed (the worker's of the
// workbench's long run); no dialog is shown inside a transaction.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::planning {

// The previous run's work that is still open.
struct OpenPlanWork {
    int purchaseOrders = 0;
    int subcontractOrders = 0;
    int workOrders = 0;
    int inspections = 0;
    int requisitions = 0;
    int Orders() const { return purchaseOrders + subcontractOrders + workOrders; }
};

struct MpsExtractionHooks {
    // A Yes/No question (the inspections, the closed work and subcontract orders with material
    // not returned); false (No) ends the extraction before anything is written. Unset: Yes.
    std::function<bool(const QString& text)> confirm;
    // The workbench's auto-run state: 1 when the extraction starts, 2 when a run is extracted.
    std::function<void(int state)> autoRunState;
};

struct MpsExtractionResult {
    enum class State {
        Extracted,    // a new run waits for netting (auto-run state 2)
        OpenOrders,   // the counts message; btnGetMPS to be disabled
        Declined,     // the operator answered No
        IssuePending, // 302003: subcontract issue documents wait; show the second page
        NoHorizon,    // frmMrp_Plan MSG07
        NoCodeRule,   // MSG08..MSG11
        NoWorkDay,    // the standard calendar has no working day
        NoSchedule,   // MSG12 (after the clean-ups)
        CopyFailed,   // MSG05: no run, no buckets, the schedule untaken
        Failed        // a database error; the message names it
    };
    State state = State::Extracted;
    int autoRunState = 1;
    QString message;        // what the operator is shown (empty: nothing)
    bool disableGetMps = false;
    bool showIssuePage = false;
    QStringList log;        // local-log entries key=value, written by the caller
    OpenPlanWork open;
    int cleanedUp = 0;      // rows deleted or changed by the clean-ups
    int supplyReconciled = 0;
    int runId = 0;          // the caller sets TGlobalParams::SetMrpMainID on its own thread
    int scheduleId = 0;
    int demandRows = 0;
    int bucketRows = 0;
    int openNeedItems = 0;  // sales-order mode: components with open need by line
};

class MpsExtraction {
public:
    MpsExtraction(TdmUpdata& dm, db::Connection& conn, MpsExtractionHooks hooks = {});

    // btnGetMPSClick.
    MpsExtractionResult Run();

    // Step by step (each on the connection, inside the caller's transaction when there is one).
    OpenPlanWork CountOpenPlanWork();
    // Work orders with open supply, nothing received and no material issued; what approved or
    // firmed ones held goes back.
    int PurgeUnstartedOrders();
    // With 302003: the subcontract lines from order planning none of whose material was
    // issued and from which nothing was received, with their material rows and expected
    // supply; what the rows held goes back.
    int PurgeUnstartedScLines();
    int ReconcileSupply();
    // The schedule's lines into INV_ITEMS_DEMAND; a line whose day is a text naming no day
    // stops the extraction (MrpStop, MSG_UndatedLines) rather than lose its demand.
    int CopyMpsToDemand(int scheduleId);
    int RecountItemChanges();

    // A source line's received quantity as the supply row keeps it: a negative value reads as
    // 0, rounded to the decimals of 711060 (1 to 6; 0 for 0; 3 for any other value).
    static double ReceivedQtyOfSupply(double received, int sys711060);
    // What a subcontract line's issued material allows: the smallest committed quantity / need
    // x issued over the line's material rows; 0 when it has none.
    double ScLineMaterialQty(int scLineId);
    // Issued quantity of a substitution of a sales-order line: the line's component rows of the
    // parent and the item.
    double AllottedForChange(int soLineId, int mainItemId, int itemId);

private:
    bool Ask(const QString& text);
    int CleanUp(MpsExtractionResult& result);
    // The purges in two halves: the candidates locked (PostgreSQL), then purged once their items
    // are locked too (LockItemsOf).
    QString UnstartedScLine();
    QList<int> LockUnstartedScLines();
    QList<int> LockUnstartedOrders();
    void LockItemsOf(bool scLines, bool orders, bool closingLines);
    // The open subcontract lines of orders stopped or closed (a select of l.id).
    QString OpenLinesOfClosedOrders();
    int PurgeUnstartedScLines(const QList<int>& locked);
    int PurgeUnstartedOrders(const QList<int>& orders);
    // The schedule's lines whose planned day is no day (none, or a text naming none), for the
    // operator; and those an older version typed, with the day they name.
    QStringList UndatedLines(int scheduleId, std::vector<std::pair<int, QDateTime>>* typed = nullptr);
    void SetState(MpsExtractionResult& result, int state);

    TdmUpdata& dm_;
    db::Connection& conn_;
    MpsExtractionHooks hooks_;
};

} // namespace tarn::planning
