// The rules every purchase-order step shares: which state and department an order moves to,
// the quantity hold, the run and department scopes of the lists and steps, the work-list
// counters a move raises, the tax price and the clean-ups that keep every order with lines.
// Each rule works on the connection it is handed (order generation runs on a worker); the
// session (parameters, operator, session date) comes from the data module.
#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::purchasing {

// A WHERE fragment over the header alias "h" with its bound values ("1=1" when it holds all).
struct PoCondition {
    QString sql;
    QVariantList values;
};

// How an order enters its next state: the continue of preparation or audit, an approving step
// (direct approval from 2, approval from 3, release from 31) or a return for revision.
enum class PoMoveKind { Continue, Approve, Return };

// The step buttons of the audit, approval and quantity-control lists.
enum class PoStep {
    AuditContinue, // "继续采购流程处理" from 2
    DirectApprove, // "直接批准" from 2 (the add right)
    Approve,       // "批准" from 3
    Release,       // release of a held order from 31
    Return,        // "返回修改" from 2, 3 or 31
};

// Who signs a move: the audit (continue from 2) or the approving step.
enum class PoStamp { None, Audit1, Audit2 };

// What a step found: the ticked orders of its state and run scope (any department) and the
// orders it moved.
struct PoStepResult {
    int ticked = 0;
    int moved = 0;
};

// Where a move takes an order.
struct PoTarget {
    QString state;    // 'PREPARE', '2', '3', '4' or '31'
    QString deptColumn; // the vendor's VENDOR_Detail column that gives the new EditDept
    QString workCode; // the work-list code raised for the function that acts next
    bool held = false; // held in 31 by the quantity control instead of 4
    bool firmToo = false; // a continue held in 31 also raises the confirmation's counter
};

class PoFlow {
public:
    PoFlow(TdmUpdata& dm, db::Connection& conn);

    // The state the flow letters (parameter 401020, "ABCD" when blank) give after `doneLetter`
    // ('A' preparation, 'B' audit); with the quantity hold applied for an approving step or the
    // audit continue into 4. `headerId` is read only for the hold.
    PoTarget NextTarget(const QString& doneLetter, PoMoveKind kind, int headerId);
    // The target of an approving step into 4 (approval from 2 or 3, release from 31 with
    // `release` true: no hold then).
    PoTarget ApproveTarget(int headerId, bool release = false);
    // Back to preparation.
    static PoTarget ReturnTarget();

    // True when 401025 is on and the order is a manual one or has a line whose allotted MRP
    // requirement is below its ordered quantity (lines read now).
    bool HoldsForQuantity(int headerId);

    // The vendor's department for a target column (OrderInputDept ... OrderPrintDept); empty
    // for a vendor without one or unknown.
    QString VendorDept(int vendorId, const QString& deptColumn);

    // Moves one order from `fromState` to the target in one conditional statement: EditDept
    // from the order's vendor (emptied for a target without a department column), the
    // operator and session date of `stamp` (Audit2 also APPROVED_DATE), then the counters
    // raised. false (nothing written, nothing raised) when the order is no longer in
    // `fromState` (moved by another client).
    bool Move(int headerId, const QString& fromState, const PoTarget& target, PoStamp stamp = PoStamp::None);

    // Ticked orders in `state` of the run scope, whatever their department.
    int CountTicked(const QString& state);
    // One step over the ticked orders in `fromState` of the run scope that the form shows
    // (`shown`), in one transaction: in the operator's department when 400001 is on and the
    // operator has one (not from 31, the quantity control is one desk), each moved only while
    // it is still in `fromState`. Nothing is moved when none is ticked. Throws db::DbError
    // with nothing changed.
    PoStepResult RunStep(PoStep step, const QString& fromState, const QList<int>& shown);

    // Raises the code's counter: the department's when 400001 is on and `dept` is not blank,
    // else the global one (code matched in any letter case).
    void RaiseWork(const QString& code, const QString& dept, int count = 1);

    // The latest run (max MRP_MAIN.ID), 0 without runs.
    int LatestRun();
    // The orders of the flow lists and steps: of the latest run, or manual ones of any run.
    PoCondition RunScope();
    // Parameter 400001: `forList` scopes an operator without the add right, a step scopes
    // whatever the rights; an operator without a department sees every order.
    PoCondition DeptScope(bool forList);

    // Price with tax from the price without: price x (1 + tax / 100).
    static double TaxPrice(double price, double taxPercent);
    // Lines of the order without a price with tax get it from the order's TAXVALUE.
    int FillTaxPrices(int headerId);

    // Orders without lines, in any state, are deleted; a manual order in PREPARE created on
    // the session date is spared (its buyer may still be entering it). Returns the count.
    int DeleteEmptyPurchaseOrders();
    // When the confirmation opens (not for a session over the Internet): lines ordered at 0
    // of orders in 4, then orders in 4 left without lines, in one transaction.
    int CleanUpForConfirmation();

private:
    TdmUpdata& dm_;
    db::Connection& conn_;
};

// The words of an order's state (STATUS_CODE) in a list of orders.
QList<QPair<QString, QString>> PoStateTexts();

} // namespace tarn::purchasing
