// The work of the return audit ('2') and approval ('3') lists, without a screen.
//
// Ticks are stored (OM_So_QUIT_Headers.opState). An action reads the ticked returns of its
// list once, inside its one transaction (locked on PostgreSQL), and moves exactly those that
// are still in the step's state; the counter of the next step is raised after the commit.
#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

enum class ReturnStep { Audit, Approve };

class TSoReturnAudit {
public:
    // The rights and the department are read from the session now.
    TSoReturnAudit(TdmUpdata& dm, ReturnStep step);

    ReturnStep Step() const { return step_; }
    QString StepState() const;
    QString Section() const;
    bool CanEdit() const { return canEdit_; }
    bool CanAdd() const { return canAdd_; }
    // The operator's department the audit list keeps to: parameter 200001 on, no advanced right
    // and a department code; empty: no filter (always for the approval).
    const QString& DeptFilter() const { return dept_; }

    // The returns of the step (every column of the header).
    QString ListSelect() const;
    QVariantList ListValues() const;

    // Whether a return of the list is ticked; MSG01 of the form's section when none is.
    bool HasTickedReturns();

    // The actions: the number of returns moved; 0 when nothing was ticked (after MSG01) or the
    // operator lacks the edit right.
    int Forward();        // "提交审批" (audit only): '3', tick kept, OMRAPROVE
    int Approve();        // "批准退货": '4', tick kept at audit, cleared at approval, CHKSOQUIT
    int ReturnForEdit();  // "返回修改": 'NEW', tick cleared, OMRINPUT

private:
    QString TickedSelect() const;
    int Move(const QString& state, bool clearTick, const QString& raised);

    TdmUpdata& dm_;
    ReturnStep step_;
    QString dept_;
    bool canEdit_ = false;
    bool canAdd_ = false;
};

} // namespace tarn::sales
