// The batch actions of the two optional steps of the order flow between audit and approval:
// the planning review (state '21') and the engineering comment (state '22'). Both pass the
// ticked orders of their state to the next step of the flow; planning may also return them to
// the salesman.
//
// An action reads the ticked orders once (the step's state, tick 'Y', with their customer)
// and works on exactly that set, in one transaction: each order moves only while it is still
// in the step's state, so an order another operator moved meanwhile is left alone. The work
// lists' counters and the operation log follow the commit.
#pragma once
#include <QString>
#include <QStringList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

struct SoReviewResult {
    int ticked = 0;        // ticked orders of the state when the action began (0: nothing done)
    int moved = 0;         // orders that took the new state
    QString state;         // the state they took
    QString functionCode;  // the work list whose counters were raised
};

class TSoReview {
public:
    // `state`: the step's state (SoStatePlanReview or SoStateTechComment); `letter`: its flow
    // letter (SoLetterPlanReview or SoLetterTechComment).
    TSoReview(TdmUpdata& dm, QString state, char16_t letter);

    const QString& State() const { return state_; }
    // The ticked orders of the state, whoever ticked them.
    int CountTicked();
    // Every ticked order whose customer is known goes to the next step of the flow: its state,
    // EditDept (the customer's approval departments when that is the approval, else a blank),
    // the stamps Audit_code_other / Audit_Name_other / Audit_date_other (server time) and the
    // tick cleared. Counter per order: the next step's list of EditDept when it names one,
    // else its global count. Logged (20020) with `logText` once something moved.
    SoReviewResult PassOn(const QString& logText);
    // Every ticked order whose customer is known goes back to 'REEDIT' with EditDept = the
    // customer's order-entry departments, the same stamps and the tick cleared; counter of
    // the order entry per order, of that department when it names one.
    SoReviewResult ReturnForEdit(const QString& logText);

private:
    struct Ticked {
        int id = 0;
        QString approveDept;
        QString inputDept;
    };
    QList<Ticked> ReadTicked();
    // Moves the orders, each with its EditDept, in one transaction; the departments of the
    // orders moved, in order.
    QStringList Move(const QList<Ticked>& orders, const QString& to, const QStringList& depts);
    void Count(const QString& functionCode, const QStringList& depts);

    TdmUpdata& dm_;
    QString state_;
    char16_t letter_;
};

} // namespace tarn::sales
