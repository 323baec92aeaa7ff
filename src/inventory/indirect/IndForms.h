// The forms of indirect-material requests and change requests: the draft lists with their
// entry dialogs, the audit and approval lists, and the last steps of transfers and scraps.
// The lists keep their stored tick (opState) and act on the ticked rows of their scope; every
// rule is the data objects' (IndRequest, IndHoldings, IndEntryDoc).
#pragma once
#include "inventory/indirect/IndEntryDoc.h"
#include "inventory/indirect/IndHoldings.h"
#include "inventory/indirect/IndRequest.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include <QPointer>

class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; class LookupDelegate; class LookupSource; }

namespace tarn::inventory {

// "非生产物料申领" (INDAPPLY): the drafts of requests, "新建申领", "编辑", "保存", "提交审批",
// "删除"; the entry dialog opens on the draft made or chosen, and while it is open the grid,
// "新建申领" and the search wait.
class TfrmIndApplyList : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmIndApplyList(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmIndApplyList() override;
    // The open list of a side (null: none).
    static TfrmIndApplyList* Instance(TdmUpdata& dm, IndSide side);

    IndRequest& Data() { return data_; }
    // The draft the entry dialog works on.
    int EntryDocument() const { return entryId_; }
    // The dialog closed: the list takes over again and reads its rows.
    void EntryClosed();

    bool btnNewClick();
    bool btnEditClick();
    bool btnSaveClick();
    bool btnSubmitClick();
    int btnDeleteClick();

    QToolButton* btnNew = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnSubmit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnExit = nullptr;

protected:
    TfrmIndApplyList(TdmUpdata& dm, IndSide side, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void OpenEntry(int id);
    void SetEntering(bool entering);
    int CurrentId() const;

    TdmUpdata& dm_;
    IndRequest data_;
    ui::TableListEdits edits_{QStringLiteral("person_item_transactions_main"), QStringLiteral("ID")};
    int entryId_ = 0;
};

// "非生产物料变动申请" (INDRETRUN): the drafts of change requests; submitted from the dialog.
class TfrmIndReturnList : public TfrmIndApplyList {
    Q_OBJECT
public:
    explicit TfrmIndReturnList(TdmUpdata& dm, QWidget* parent = nullptr);
};

// The entry dialog of both sides, on the draft of the open list: it ends with "保存退出"
// (requests), "提交审批" or "取消"; until one of them succeeded closing is refused.
class TfrmIndApplyInput : public ui::DocumentForm {
    Q_OBJECT
public:
    TfrmIndApplyInput(TdmUpdata& dm, int documentId, QWidget* parent = nullptr);
    ~TfrmIndApplyInput() override;
    // The factory of the registry: on the draft of the open request list (null without one).
    static QWidget* Create(TdmUpdata& dm, QWidget* parent);

    IndEntryDoc& Doc() { return doc_; }
    ui::DocumentAction saveExitAction() const { return saveExit_; }
    ui::DocumentAction submitAction() const { return submit_; }
    ui::DocumentAction cancelAction() const { return cancel_; }

    ui::LookupCombo* lkpAuditor = nullptr;
    ui::LookupCombo* lkpPerson = nullptr;
    ui::LookupDelegate* itemPicker = nullptr;

protected:
    TfrmIndApplyInput(TdmUpdata& dm, IndSide side, int documentId, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    void finish(bool done);
    void AddExits(bool saveExit);
    void HideBaseButtons();
    // The auditor and person combos of the header, filling the names beside the codes.
    void BindPeople(const QString& personSelect);
    void IndRecount(IndSide side);

    TdmUpdata& dm_;
    IndEntryDoc doc_;
    ui::DocumentAction saveExit_{};
    ui::DocumentAction submit_{};
    ui::DocumentAction cancel_{};

private:
    void BuildRequest();
};

// "退库、报废或转移非生产物料": the change dialog; lines are drawn from the person's holdings.
class TfrmIndReturnInput : public TfrmIndApplyInput {
    Q_OBJECT
public:
    TfrmIndReturnInput(TdmUpdata& dm, int documentId, QWidget* parent = nullptr);
    static QWidget* Create(TdmUpdata& dm, QWidget* parent);

    // Entering a line's item while no person is chosen asks (MSG02) whether the operator is
    // the person; no leaves the line. True when the line's holding may be chosen.
    bool ItemCellEntered();
    // The receiving person is asked for transfers only.
    void KindShown();

    ui::LookupCombo* lkpMoveTo = nullptr;
    ui::LookupDelegate* holdingPicker = nullptr;

private:
    void PersonShown();
    std::shared_ptr<ui::LookupSource> holdings_;
};

// "非生产物料申领审核" (INDAAUDIT1) and its relatives: the ticked documents of the step's scope
// are forwarded ("提交", first audit only), approved ("直接批准") or returned ("返回修改").
class TfrmIndApplyAudit : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmIndApplyAudit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmIndApplyAudit() override;

    IndRequest& Data() { return data_; }
    bool btnForwardClick();
    bool btnApproveClick();
    bool btnReturnClick();

    ui::LookupCombo* lkpApprover = nullptr;
    QToolButton* btnForward = nullptr;
    QToolButton* btnApprove = nullptr;
    QToolButton* btnReturn = nullptr;
    QToolButton* btnExit = nullptr;

protected:
    TfrmIndApplyAudit(TdmUpdata& dm, IndSide side, IndStep step, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    bool Run(const std::function<int()>& action);

    TdmUpdata& dm_;
    IndRequest data_;
    ui::TableListEdits edits_{QStringLiteral("person_item_transactions_main"), QStringLiteral("ID")};
};

// "非生产物料申领批准" (INDAAUDIT2).
class TfrmIndApplyAudit2 : public TfrmIndApplyAudit {
    Q_OBJECT
public:
    explicit TfrmIndApplyAudit2(TdmUpdata& dm, QWidget* parent = nullptr);
};

// "非生产物料变动审核" (INDRAUDIT1).
class TfrmIndReturnAudit : public TfrmIndApplyAudit {
    Q_OBJECT
public:
    explicit TfrmIndReturnAudit(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    TfrmIndReturnAudit(TdmUpdata& dm, IndStep step, QWidget* parent);
};

// "非生产物料变动批准" (INDRAUDIT2).
class TfrmIndReturnApprove : public TfrmIndReturnAudit {
    Q_OBJECT
public:
    explicit TfrmIndReturnApprove(TdmUpdata& dm, QWidget* parent = nullptr);
};

// The last steps of approved transfers (TfrmIndRIncept) and scraps (TfrmInvRScrap).
class TIndFinalList : public ui::ListForm {
    Q_OBJECT
public:
    ~TIndFinalList() override;
    IndHoldings& Data() { return data_; }
    // "同意转移到**名下" on the current transfer / "同意报废" on the ticked scraps.
    bool btnAgreeClick();
    // "不同意，返回修改" on the ticked documents.
    bool btnRefuseClick();

    QToolButton* btnAgree = nullptr;
    QToolButton* btnRefuse = nullptr;
    QToolButton* btnExit = nullptr;

protected:
    TIndFinalList(TdmUpdata& dm, IndFinalStep step, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    void AfterAction(bool changed);

    TdmUpdata& dm_;
    IndHoldings data_;
    ui::TableListEdits edits_{QStringLiteral("person_item_transactions_main"), QStringLiteral("ID")};
};

// "非生产物料转移接收" (INDRINCEPT).
class TfrmIndRIncept : public TIndFinalList {
    Q_OBJECT
public:
    explicit TfrmIndRIncept(TdmUpdata& dm, QWidget* parent = nullptr);
};

// "非生产物料报废" (INVFEIBF).
class TfrmInvRScrap : public TIndFinalList {
    Q_OBJECT
public:
    explicit TfrmInvRScrap(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::inventory
