// The work of the indirect-material requests (kind 'O') and of the change requests (return
// 'I', transfer 'M', scrap 'S') from entry to approval, without a screen: the drafts of a list,
// their submission, the first audit and the approval.
//
// Every list keeps to its scope (state, kind, and without the advanced right the operator's
// own drafts or his department's documents), with bound values. The audit actions are one
// statement each over the ticked rows of the scope, so a row another auditor moved meanwhile
// is left alone. Messages come from the form's section; questions are asked before anything
// is written.
#pragma once
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; class DataSet; }

namespace tarn::inventory {

enum class IndSide { Request, Change };
enum class IndStep { Draft, Audit, Approve };

// A condition on person_item_transactions_main with its bound values.
struct IndScope {
    QString where;
    QVariantList values;
};

// "返回修改" of every list after the drafts: the ticked documents of the scope back to '1',
// EditDept empty, in one statement. The number moved.
int IndBackToDraft(TdmUpdata& dm, const IndScope& scope);

class IndRequest {
public:
    // The rights, the operator and his department are read from the session now.
    IndRequest(TdmUpdata& dm, IndSide side, IndStep step);

    IndSide Side() const { return side_; }
    IndStep Step() const { return step_; }
    bool CanEdit() const { return canEdit_; }
    bool CanAdd() const { return canAdd_; }
    // The state the step's list shows ('1', '2' or '3').
    QString StepState() const;
    // The list's condition; for a change request the same with one kind only (`type`).
    IndScope Scope() const;
    IndScope ScopeOfType(const QString& type) const;
    // Every column of the documents of the list.
    QString ListSelect() const;
    QVariantList ListValues() const;
    // The message sections of the step's forms.
    QString ListSection() const;
    QString InputSection() const;
    QString AuditSection() const;

    // --- Drafts ----------------------------------------------------------------------------------
    // A new draft through the schedule data module (its insertion values, CUR_STATE '1'), with
    // the kind ('O', or 'I' for a change request), the document name and its code, posted at
    // once: its ID, 0 when no key or code was had.
    int NewDraft();
    // "删除": after the confirmation (MSG04 / MSG02 of the list), the ticked drafts of the list
    // with their lines, in one transaction: the number deleted.
    int DeleteTicked();
    // "取消" of the entry dialog: after its confirmation (MSG04 / MSG08), the draft with its
    // lines. True when it was deleted (or was gone already).
    bool CancelDraft(int id);
    // The draft with its lines, in one transaction (a document past the draft stays).
    void DeleteDraft(int id);
    // Whether the request is complete (TdmUpdata::CheckIndRequest over the stored rows).
    bool IsComplete(int id);
    // "提交审批" of the request dialog: complete (MSG01), with lines (MSG03), still a draft
    // (MSG05); '2', and INDAAUDIT1 raised for its EditDept, else globally.
    bool SubmitRequest(int id);
    // "提交审批" of the request list: the operator's own empty drafts purged first; none listed
    // (MSG02), no lines (MSG03), incomplete (MSG01 of the dialog); a request without a code is
    // not submitted (false, nothing said).
    bool SubmitFromList(int id);
    // "提交审批" of the change dialog: kind, auditor and comment (MSG04), not 'O' (MSG05), a
    // transfer's receiving person (MSG06), a line to change (MSG07), quantities above 0 and
    // within what each holding still has (MSG09); then, in one transaction, the lines without
    // quantity dropped and '2'; INDRAUDIT1 raised.
    bool SubmitChange(int id);
    // A change line drawn from a holding: item, unit, origin line, holder and price from the
    // holding, drawing, description from the item, QUANTITY = QUANTITY_COMMITTED = what it
    // still holds. False (nothing written) for a holding that is not there.
    bool FillLineFromHolding(db::DataSet& lines, int row, int holdingId);
    // The holdings of a person (QUANTITY_CUR > 0) with the item's drawing and description.
    static QString HoldingsSelect();
    // The department the next step of a person or operator code belongs to (empty: none).
    QString ControlledDept(const QString& code);

    // --- Audit and approval ----------------------------------------------------------------------
    // The approver chosen in the first audit, on one document only: APPROVE2CODE, its name and
    // the session date.
    void SetApprover(int id, const QString& approverCode);
    // "提交" (first audit): the ticked documents of the scope to '3' with the auditor's stamp
    // and EditDept = the approver's department; INDAAUDIT2 / INDRAUDIT2 raised there, else
    // globally. No approver: MSG01 of the audit, -1. The number moved otherwise.
    int Forward(const QString& approverCode);
    // "直接批准": the ticked documents of the scope to '4' with the operator's stamp (APPROVE1
    // at the first audit, APPROVE2 at the approval and for scraps), EditDept empty; requests
    // raise InvOutFei (also when nothing was ticked), change requests per kind with something
    // ticked InvInFei, INDRINCEPT or InvFeiBF. The number moved.
    int Approve();
    // "返回修改": the ticked documents of the scope back to '1', EditDept empty.
    int ReturnForEdit();

private:
    QString TypeCondition() const;
    int Stamp(const QString& type, bool second);
    void Raise(const QString& code, const QString& dept);

    TdmUpdata& dm_;
    IndSide side_;
    IndStep step_;
    bool canEdit_ = false;
    bool canAdd_ = false;
    int userId_ = 0;
    QString userCode_;
    QString userName_;
    QString dept_;
};

} // namespace tarn::inventory
