// The work of the order audit, approval and price-hold lists, without a screen.
//
// Ticks are stored (OM_So_Headers.opState, written as the operator ticks): an action works
// on every order of its step's state that is ticked in the database, within the operator's
// department when the list is filtered by it. Each action reads that set once, inside its one
// transaction (on PostgreSQL with the rows locked), and every statement after works on
// exactly those ids and requires the order still in the step's state: the price control, the
// change quantities, the deletion of sub-item rows and the moves of state. Stamps take the
// database server's time. The log row and the work-list counters follow the commit.
#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <functional>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::sales {

// Which list: the audit ('2'), the approval ('3') or the held orders ('31').
enum class AuditStep { Audit, Approve, PriceHold };

// What an action did. `ticked` 0: nothing was ticked and nothing changed; `refused`: the
// operator lacks the edit right and nothing was read nor changed.
struct AuditOutcome {
    bool refused = false;
    int ticked = 0;
    int moved = 0;      // passed on, approved, released or returned
    int held = 0;       // put on hold by the price control
    QString state;      // the state the moved orders took
    QString function;   // the work list raised for them
};

// One ticked order as the actions read it.
struct TickedOrder {
    int id = 0;
    QString code;
    bool hasCustomer = false;   // its customer code names a CONSUMER_Detail row
    QString approveDept;        // the customer's OrderApproveDept
    QString inputDept;          // the customer's OrderInputDept
};

// The below-cost query: a statement and its bound values.
struct BelowCostQuery {
    QString select;
    QVariantList values;
};

class TOrderAuditData {
public:
    // The rights and the department are read from the session now (the dispatcher has
    // loaded the function's rights before the form is built).
    TOrderAuditData(TdmUpdata& dm, AuditStep step);

    AuditStep Step() const { return step_; }
    QString StepState() const;
    // The operator's department the lists and actions keep to: with parameter 200001 on,
    // without the advanced right and with a department code; empty: no filter. The held
    // list never filters.
    const QString& DeptFilter() const { return dept_; }
    bool CanEdit() const { return canEdit_; }

    // The list of the step: every column of the order and DueSoon ('Y' when a line is due
    // within a day of the server's date, or the order has no line), one aggregate per order.
    QString ListSelect() const;
    QVariantList ListValues() const;

    // The ticked orders of the step, in ascending id (on PostgreSQL locked when a
    // transaction is open).
    QList<TickedOrder> TickedOrders();

    // `currentCode`: the order the operator was on, named in the log. Database errors and a
    // recursive product BOM (BomCycleError) reach the caller with nothing written.
    AuditOutcome AuditPass(const QString& currentCode);
    AuditOutcome Approve(const QString& currentCode);
    AuditOutcome ReturnForEdit(const QString& currentCode);
    AuditOutcome ReleaseHeld(const QString& currentCode);

    // The change rows of an order line: NdChgeToQty = quantity per product (with the line's
    // changes) x NdChgeToNum x the line's quantity; a row without Need_QUANTITY keeps its value.
    void RecalcItemChangeQty(int lineId, double orderQuantity);

    // The message of an empty choice for each action of the step (section, key).
    QPair<QString, QString> NothingTickedMessage(bool returning) const;

    // The orders of [from, to) with a line priced below cost, the text contained in the
    // search column (one of the titles offered; any other searches CUSTOMER_CODE).
    static BelowCostQuery BelowCostSelect(db::Connection& conn, const QDate& from, const QDate& to,
                                          const QString& searchColumn, const QString& text);
    // The columns the below-cost query searches, with the message key of each label.
    static QString BelowCostSearchColumn(const QString& column);

private:
    struct ChangeRow {
        int id = 0;
        double need = 0;
        double toNum = 0;
        int bomParent = 0;
    };
    db::Connection& conn();
    // Inside one transaction, `work` on the ticked orders and their ids; false (nothing
    // written) without the edit right or with nothing ticked, `out` saying which.
    using TickedWork = std::function<void(const QList<TickedOrder>& ticked, const QList<int>& ids)>;
    bool OnTicked(AuditOutcome& out, const TickedWork& work);
    // The ids of orders that the price control holds, among `orders` (their lines in
    // ascending id; an order is held at its first line below cost, its later lines are not
    // looked at). With `recalc` the change quantities of each line looked at are recomputed.
    QList<int> OrdersBelowCost(const QList<int>& orders, bool recalc);
    void WriteChangeQty(const QList<ChangeRow>& rows, int lineId, double orderQuantity);
    // Moves the orders (still in the step's state) with `assignments`; the rows changed.
    int MoveOrders(const QList<int>& ids, const QString& assignments, const QVariantList& values);
    QString Stamps(const char* code, const char* name, const char* date) const;
    QVariantList Operator() const;
    void Log(const QString& section, const QString& key, const QString& currentCode);
    void CountReturned(const QList<TickedOrder>& returned);

    TdmUpdata& dm_;
    AuditStep step_;
    QString dept_;
    bool canEdit_ = false;
};

} // namespace tarn::sales
