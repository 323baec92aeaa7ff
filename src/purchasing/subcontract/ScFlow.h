// The rules every subcontract-order form shares: the states of the flow letters (parameter
// 402001, "ABD" when blank), the vendor department that acts in a state, the work-list counter
// of a state, the quantity a material row must bring back and the clean-ups that keep every
// order with lines. Each rule works on the connection it is handed (the conversion runs on a
// worker); the session (parameters, session date) comes from the data module.
#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::purchasing {

// How the department of a state was reached: state 4 reached by approval is handled by the
// vendor's print department, reached by creation or preparation by its confirmation department.
enum class ScReachedBy { Creation, Preparation, Approval };

// The steps of the preparation and approval lists: pass on from PREPARE by the flow letters,
// approve from 2 into 4, return from 2 to PREPARE.
enum class ScStep { PassOn, Approve, Return };

// What a step found: the ticked orders of its state and scope, and the orders it moved.
struct ScStepResult {
    int ticked = 0;
    int moved = 0;
};

// A WHERE fragment over the header alias "h" with its bound values ("1=1" when it holds all).
struct ScCondition {
    QString sql;
    QVariantList values;
};

class ScFlow {
public:
    ScFlow(TdmUpdata& dm, db::Connection& conn);

    // The state after the letter just completed ('A' preparation, 'B' approval; empty: the
    // flow's first state): 'PREPARE', '2' or '4'.
    QString NextState(const QString& doneLetter);
    QString FirstState() { return NextState(QString()); }

    // The flow-department action of GetVendorDeptRights for a state ("PREPARE", "AUDIT",
    // "FIRM" or "RPTPRINT"); empty for a state no department handles.
    static QString DeptAction(const QString& state, ScReachedBy by);
    // The VENDOR_Detail column behind that action (OrderInputDept ...); empty likewise.
    static QString DeptColumn(const QString& state, ScReachedBy by);
    // The vendor's department for a state (read by TdmUpdata on the session's connection).
    QString VendorDept(const QString& vendorCode, const QString& state, ScReachedBy by);

    // The work-list code of the function that acts in a state: SCPrepare, SCApprove, SCFirm;
    // empty for any other state.
    static QString WorkCode(const QString& state);
    // Raises a code's counter: the department's when 400001 is on and `dept` is set, else the
    // global one.
    void RaiseWork(const QString& code, const QString& dept, int count = 1);
    // Orders made from suggestions raise their department's counter whenever it is set.
    void RaiseCreated(const QString& code, const QString& dept, int count = 1);

    // What a material row must bring back: sent + extra - used - normal loss.
    static double NdBack(double sent, double extra, double used, double loss);
    // Stores it on every material row (dept_id -9) of a subcontract line; returns the rows.
    int StoreNdBack(int lineId);

    // The latest run (max MRP_MAIN.ID), 0 without runs.
    int LatestRun();
    // The orders of the flow lists and steps: of the latest run, or manual ones of any run.
    ScCondition RunScope();
    // Parameter 400001: an operator without the add right (or any operator in a step when
    // `forList` is false) keeps to orders of the own department; no department: every order.
    ScCondition DeptScope(bool forList);
    // The state condition of a step's source list (PREPARE also holds a blank state).
    static ScCondition StateScope(ScStep step);
    // The list of a flow form: orders of `stateSql` (over alias h) in the run scope and, for an
    // operator without the add right, the department scope; with DUE 'Y' where a line's latest
    // start (receive date less lead time) has come by the session date + 0.6 day.
    QPair<QString, QVariantList> ListQuery(const QString& stateSql);
    // An order's line totals: untaxed and taxed price times the ordered quantity.
    QPair<double, double> LineTotals(int headerId);
    // Ticked orders of the step's state in the run scope, whatever their department.
    int CountTicked(ScStep step);
    // One step over the ticked orders the form shows (`shown`) in one transaction: each
    // order moves by one statement conditional on the state it was listed in, takes its
    // vendor's department of the new state, the operator's stamp (BuyerName on pass-on,
    // Audit2_* with the server time on approval) and raises the next function's counter.
    // Nothing is written when none is ticked. Throws db::DbError with nothing changed; so does a
    // pass-on when an order it would move has a line ordered below zero (frmPO_Prepare MSG08,
    // naming the order).
    ScStepResult RunStep(ScStep step, const QList<int>& shown);

    // Orders without lines, in any state, are deleted; a manual order in PREPARE created on
    // the session date is spared (its buyer may still be entering it). Returns the count.
    int DeleteEmptyOrders();
    // When the confirmation opens: lines ordered at 0 of orders in 4, then orders in 4 left
    // without lines, in one transaction. Returns the rows deleted.
    int CleanUpForConfirmation();

private:
    TdmUpdata& dm_;
    db::Connection& conn_;
};

} // namespace tarn::purchasing
