/*
 * Builds the two entry dialogs on a common base: one for a request, one for a return, scrap or
 * transfer, each opening a single draft and going straight into editing. The inspector and the
 * line grid write into doc_'s tables, and handlers on the lookups fill in the fields that belong
 * to a chosen code. The exit actions run their work and pass the outcome to finish, which lifts
 * the refusal to close. An accepted close releases the shared tables, recounts the work number and
 * wakes the draft list. Rows, columns, pickers and handlers must be set up before openDocuments,
 * because showing the document already relies on them.
 */
#include "inventory/indirect/IndForms.h"
#include "platform/ui/KitForm.h"
#include "inventory/indirect/IndNames.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QLabel>
#include <QToolButton>

namespace tarn::inventory {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

const QString OperatorsSelect = QStringLiteral("SELECT ID, CODE, NAME FROM Detail WHERE IsOperator = 'Y'");
// Requests can be made only for persons with Job_state '1'. The change dialog uses PersonsSelect,
// which has no such condition, so the holdings of other persons can be returned, scrapped or
// transferred too.
const QString EmployedSelect = QStringLiteral("SELECT ID, CODE, NAME FROM HR_Personal WHERE Job_state = '1'");
const QString PersonsSelect = QStringLiteral("SELECT ID, CODE, NAME FROM HR_Personal");
// The items of a request line: the columns a chosen item fills, in this order.
const QString IndItemsSelect =
    QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE, MAP_NO, SPECIFICATION, DESCRIPTION FROM inv_items");

QList<QPair<QString, QString>> CodeAndName()
{
    return {{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("名称")}};
}

} // namespace

TfrmIndApplyInput::TfrmIndApplyInput(TdmUpdata& dm, int documentId, QWidget* parent)
    : TfrmIndApplyInput(dm, IndSide::Request, documentId, parent)
{
    BuildRequest();
    // The dialog works on a one-document list, so the index is 0. Editing follows at once, because
    // the exit actions are ruled by the editing mode.
    openDocuments({documentId}, 0);
    editDocument();
}

// The unnamed int is not used here: the constructor that calls this one opens the document after
// it has built its own rows and columns. doc_ is a member and so is not yet constructed when the
// base class receives it; the base may keep the reference but must not use it during its own
// construction.
TfrmIndApplyInput::TfrmIndApplyInput(TdmUpdata& dm, IndSide side, int, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), doc_, parent), dm_(dm), doc_(dm, side)
{
    setObjectName(QString::fromLatin1(side == IndSide::Request ? IndApplyInputClass : IndReturnInputClass));
    // The window cannot be closed directly. The way out is an exit action, whose success makes
    // finish call allowClose before close.
    setCloseAction(CloseAction::Refuse);
    setStateTexts({{IndStateDraft, QStringLiteral("录入")}, {IndStateSubmitted, QStringLiteral("待审核")},
                   {IndStateForwarded, QStringLiteral("待批准")}, {IndStateApproved, QStringLiteral("已批准")},
                   {IndStateDone, QStringLiteral("已完成")}});
    resize(760, 520);
}

TfrmIndApplyInput::~TfrmIndApplyInput() = default;

// A form created by name gets no document key as an argument, so the key is asked of the open
// draft list. With no such list, or with a key of 0, there is nothing to edit and no dialog is
// made.
QWidget* TfrmIndApplyInput::Create(TdmUpdata& dm, QWidget* parent)
{
    TfrmIndApplyList* list = TfrmIndApplyList::Instance(dm, IndSide::Request);
    return list && list->EntryDocument() > 0 ? new TfrmIndApplyInput(dm, list->EntryDocument(), parent) : nullptr;
}

// Sets the auditor and person lookups on header rows, so setHeaderRows has to come first. The
// caller chooses which persons are offered. The handler connected here serves both dialogs.
void TfrmIndApplyInput::BindPeople(const QString& personSelect)
{
    db::Connection& conn = dm_.Data_01();
    lkpAuditor = inspector()->setLookup(QStringLiteral("APPROVE1CODE"), std::make_shared<ui::LookupSource>(conn, OperatorsSelect),
                                        CodeAndName());
    lkpPerson = inspector()->setLookup(QStringLiteral("Need_byCode"), std::make_shared<ui::LookupSource>(conn, personSelect),
                                       CodeAndName());
    for (ui::LookupCombo* combo : {lkpAuditor, lkpPerson})
        if (combo)
            combo->setOperator(&dm_.Op());
    // A single handler takes every header lookup and tells them apart by field name. MoveToCode
    // arrives only in the change dialog, which adds that lookup after this call. Without a valid
    // row or a header there is nothing to fill in.
    connect(inspector(), &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow& row) {
        db::DataSet& h = doc_.header();
        if (!row.isValid() || h.rowCount() == 0)
            return;
        if (field.compare(QStringLiteral("APPROVE1CODE"), Qt::CaseInsensitive) == 0) {
            h.setValue(0, QStringLiteral("APPROVE1NAME"), row.name);
        } else if (field.compare(QStringLiteral("Need_byCode"), Qt::CaseInsensitive) == 0) {
            h.setValue(0, QStringLiteral("Need_byName"), row.name);
            // The id has to follow the code: the change dialog reads Need_byID, not the code, to
            // find whose holdings to offer and whether a person has been chosen.
            h.setValue(0, QStringLiteral("Need_byID"), row.key);
        } else if (field.compare(QStringLiteral("MoveToCode"), Qt::CaseInsensitive) == 0) {
            // dept starts empty and is written even if the query fails inside guarded, so the
            // department of a person chosen earlier does not remain beside the new code.
            QString dept;
            guarded([&] { dept = doc_.Request().ControlledDept(row.code); });
            h.setValue(0, QStringLiteral("MoveToDept"), dept);
        }
        // The fields were set in the data set behind the inspector's back, so it has to be told to
        // show them.
        inspector()->refresh();
    });
}

// Sets up the request dialog. The order matters: the header rows come before their lookups, the
// line columns before the picker placed on one of them, and the exits before HideBaseButtons,
// which may disable the submit button.
void TfrmIndApplyInput::BuildRequest()
{
    setWindowTitle(QStringLiteral("申领内容"));
    setHeaderRows({InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号"), true),
                   InspectorRow::text(QStringLiteral("APPROVE1CODE"), QStringLiteral("审核人")),
                   InspectorRow::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核人姓名"), true),
                   InspectorRow::text(QStringLiteral("Need_byCode"), QStringLiteral("申领人")),
                   InspectorRow::text(QStringLiteral("Need_byName"), QStringLiteral("申领人姓名"), true),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    inspector()->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("person_item_transactions_main"));
    BindPeople(EmployedSelect + QStringLiteral(" ORDER BY CODE"));
    setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"), true),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("ITEM_DESCRIPTION"), QStringLiteral("描述")),
                    GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("数量"), true),
                    GridColumn::tick(QStringLiteral("USE_TYPE"), QStringLiteral("借用（选）"), IndBorrowed, IndConsumed, true),
                    GridColumn::date(QStringLiteral("NEED_DATE"), QStringLiteral("需要日期"))});
    // The picker itself stores only the code in the cell; the handler below fills in the rest of
    // the line. The grid is its parent and so deletes it.
    itemPicker = new ui::LookupDelegate(std::make_shared<ui::LookupSource>(dm_.Data_01(), IndItemsSelect),
                                        ui::LookupDelegate::Store::Code, linesGrid());
    itemPicker->setObjectName(QStringLiteral("itemPicker"));
    itemPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("物料编码")},
                            {QStringLiteral("NAME"), QStringLiteral("物料名称")},
                            {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")}});
    itemPicker->setOperator(&dm_.Op());
    itemPicker->setMessages(dm_.GetMsg(IndApplyInputSection, QStringLiteral("MSG02")), {});
    // columnOf finds the column by name, so the picker stays on the item code if columns are
    // moved, but setLineColumns must have run before.
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("ITEM_CODE")), itemPicker);
    connect(itemPicker, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        // The index counts rows of the view, while the data set has its own numbering; sourceRow
        // translates between them. The range is checked below before anything is written.
        const int line = linesGrid()->sourceRow(index.row());
        db::DataSet& l = doc_.lines();
        // The values are read by their position in IndItemsSelect: 0 ID, 1 CODE, 2 NAME, 3
        // UNIT_OF_ISSUE, 4 MAP_NO, 5 SPECIFICATION, 6 DESCRIPTION. Position 6 is the last one
        // used, hence at least seven values. A change to the order of that select must be made
        // here too.
        if (line < 0 || line >= l.rowCount() || !row.isValid() || row.values.size() < 7)
            return;
        l.setValue(line, QStringLiteral("ITEM_ID"), row.key);
        l.setValue(line, QStringLiteral("ITEM_NAME"), row.name);
        l.setValue(line, QStringLiteral("UNIT_CODE"), row.values.at(3));
        if (!row.values.at(4).toString().trimmed().isEmpty())
            l.setValue(line, QStringLiteral("MAP_NO"), row.values.at(4));
        l.setValue(line, QStringLiteral("SPECIFICATION"), row.values.at(5));
        l.setValue(line, QStringLiteral("ITEM_DESCRIPTION"), row.values.at(6));
        linesModel()->refreshRow(line);
    });
    AddExits(true);
    HideBaseButtons();
}

// Adds the actions that can end the dialog. saveExit is true for requests and false for changes,
// which can only be submitted or cancelled. Each piece of work returns true if the dialog may
// close and false if the operator must go on with it.
void TfrmIndApplyInput::AddExits(bool saveExit)
{
    const auto exit = [this](const QString& text, const QString& hint, std::function<bool()> work) {
        ui::DocumentActionRule rule;
        rule.text = text;
        rule.hint = hint;
        rule.mode = ui::ActionMode::Editing;
        // work is captured by value because the rule is run long after this function has returned.
        rule.run = [this, work] { finish(work()); };
        return addAction(rule);
    };
    if (saveExit)
        saveExit_ = exit(QStringLiteral("保存退出"), QString(), [this] {
            // A value still being typed in the inspector has to be settled before the save, or it
            // would be missing from what is written. If either step fails, the dialog stays open
            // and the completeness check is not reached.
            if (!ui::EndHeldTyping(inspector(), &op()) || !saveDocument())
                return false;
            // Editing is taken up again right after the save, because the dialog stays open if the
            // draft proves incomplete. The incomplete draft remains saved in that case; only
            // leaving is held back.
            editDocument();
            if (doc_.Request().IsComplete(doc_.Id()))
                return true;
            dm_.ShowMsg(IndApplyInputSection, QStringLiteral("MSG01"));
            return false;
        });
    submit_ = exit(QStringLiteral("提交审批"), QString(), [this] {
        if (!ui::EndHeldTyping(inspector(), &op()) || !saveDocument())
            return false;
        editDocument();
        // The submission is given only the key, so the edits were saved first. The side decides
        // which kind of submission runs, and a refusal leaves the saved draft open for editing.
        return doc_.Side() == IndSide::Request ? doc_.Request().SubmitRequest(doc_.Id())
                                                : doc_.Request().SubmitChange(doc_.Id());
    });
    cancel_ = exit(QStringLiteral("取消"), QStringLiteral("取消此订单"), [this] {
        const int id = doc_.Id();
        // The draft is cancelled first and pending edits are dropped only when that succeeds. If
        // it is refused, the operator keeps everything entered so far.
        if (!doc_.Request().CancelDraft(id))
            return false;
        doc_.header().cancelUpdates();
        doc_.lines().cancelUpdates();
        return true;
    });
    // Leaving by cancel discards the entries, so a half-typed value need not be settled first,
    // unlike in the other two exits.
    ui::SetDropsTyping(button(cancel_));
}

// The dialog holds a single document and leaves through its own exits, so the base form's buttons
// for moving between documents, saving and the rest are hidden. It must run after AddExits, since
// it looks up the button of submit_.
void TfrmIndApplyInput::HideBaseButtons()
{
    for (ui::DocumentAction a : {ui::DocumentAction::New, ui::DocumentAction::Edit, ui::DocumentAction::Save,
                                 ui::DocumentAction::Cancel, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                 ui::DocumentAction::Print, ui::DocumentAction::Export, ui::DocumentAction::First,
                                 ui::DocumentAction::Prior, ui::DocumentAction::Next, ui::DocumentAction::Last})
        if (QToolButton* b = button(a))
            b->hide();
    positionLabel()->hide();
    if (!doc_.Request().CanEdit()) {
        linesGrid()->setEnabled(false);
        if (QToolButton* b = button(submit_))
            b->setEnabled(false);
    }
}

// Called with the outcome of every exit action. On failure only the actions are brought up to
// date, as the work may have saved or changed mode on the way. On success allowClose must precede
// close, or the refusal set in the constructor would hold the window.
void TfrmIndApplyInput::finish(bool done)
{
    if (!done) {
        updateActions();
        return;
    }
    allowClose();
    close();
}

// The base class decides first and may refuse; nothing is released or recounted until the close is
// accepted.
void TfrmIndApplyInput::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The tables belong to the schedule data module and outlive this dialog, so the model lets go
    // of them before the list is freed to open another entry.
    linesModel()->setDataSet(nullptr);
    IndRecount(doc_.Side());
    // The list may have been closed meanwhile, in which case there is nobody to tell. Otherwise it
    // is unlocked and read again, so it shows what the dialog did.
    if (TfrmIndApplyList* list = TfrmIndApplyList::Instance(dm_, doc_.Side()))
        list->EntryClosed();
}

// A failed recount is only reported. It must not escape, because this runs inside a close event,
// and Qt does not support exceptions thrown through its event handling.
void TfrmIndApplyInput::IndRecount(IndSide side)
{
    try {
        dm_.RecountWorkNum(QString::fromLatin1(side == IndSide::Request ? IndApplyListCode : IndReturnListCode));
    } catch (const db::DbError& e) {
        op().showError(e.message());
    }
}

// --- Change requests ---------------------------------------------------------------------------

TfrmIndReturnInput::TfrmIndReturnInput(TdmUpdata& dm, int documentId, QWidget* parent)
    : TfrmIndApplyInput(dm, IndSide::Change, documentId, parent)
{
    // The base constructor has only made the bare form. Everything particular to a change request
    // is set up here, and the document is opened at the very end.
    setWindowTitle(QStringLiteral("退库、报废或转移非生产物料"));
    setCloseRefusal(dm_.GetMsg(IndReturnInputSection, QStringLiteral("MSG01")));
    setHeaderRows({InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号"), true),
                   InspectorRow::text(QStringLiteral("Need_byCode"), QStringLiteral("变动申请人：")),
                   InspectorRow::text(QStringLiteral("Need_byName"), QStringLiteral("姓名"), true),
                   InspectorRow::choice(QStringLiteral("Transaction_type"), QStringLiteral("操作类别"),
                                        {{IndTypeReturn, QStringLiteral("I:归还库房")},
                                         {IndTypeScrap, QStringLiteral("S:报废")},
                                         {IndTypeTransfer, QStringLiteral("M:转移给其他人")}}),
                   InspectorRow::text(QStringLiteral("MoveToCode"), QStringLiteral("转移到：")),
                   InspectorRow::text(QStringLiteral("APPROVE1CODE"), QStringLiteral("审核人")),
                   InspectorRow::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核人姓名"), true),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    inspector()->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("person_item_transactions_main"));
    if (QWidget* kind = inspector()->editor(QStringLiteral("Transaction_type")))
        kind->setToolTip(QStringLiteral("I:归还库房 S:报废 M:转移给其他人"));
    // The row of MoveToCode gets its own lookup below, yet its choice is handled by the handler
    // that BindPeople connects, which fills in the department.
    BindPeople(PersonsSelect);
    lkpMoveTo = inspector()->setLookup(QStringLiteral("MoveToCode"),
                                       std::make_shared<ui::LookupSource>(dm_.Data_01(), PersonsSelect), CodeAndName());
    if (lkpMoveTo)
        lkpMoveTo->setOperator(&dm_.Op());

    // QUANTITY shows how much of the holding can be handled, while QUANTITY_COMMITTED takes how
    // much of it is to be returned, scrapped or transferred.
    setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"), true),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("ITEM_DESCRIPTION"), QStringLiteral("描述")),
                    GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("可操作")),
                    GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("需要处理"), true)});
    // The person's holdings (the operator's own while no person is chosen), by holding.
    holdings_ = std::make_shared<ui::LookupSource>(
        dm_.Data_01(),
        QStringLiteral("SELECT id AS ID, ITEM_CODE AS CODE, ITEM_NAME AS NAME, QUANTITY_CUR FROM person_item_contents "
                       "WHERE empID = ? AND QUANTITY_CUR > 0"),
        QVariantList{dm_.GlobalParams().GetUserID()});
    // The picker shares holdings_ with the dialog, so when PersonShown changes the person in the
    // query, the picker offers that person's holdings without being built again.
    holdingPicker = new ui::LookupDelegate(holdings_, ui::LookupDelegate::Store::Code, linesGrid());
    holdingPicker->setObjectName(QStringLiteral("holdingPicker"));
    holdingPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("物料编码")},
                               {QStringLiteral("NAME"), QStringLiteral("物料名称")},
                               {QStringLiteral("QUANTITY_CUR"), QStringLiteral("拥有数量")}});
    holdingPicker->setOperator(&dm_.Op());
    holdingPicker->setMessages(dm_.GetMsg(IndReturnInputSection, QStringLiteral("MSG03")), {});
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("ITEM_CODE")), holdingPicker);
    connect(holdingPicker, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        const int line = linesGrid()->sourceRow(index.row());
        // row.key is the id of the holding, not of the item, as the query selects
        // person_item_contents.id. The line is refreshed only when it was really filled.
        if (line >= 0 && row.isValid() && guarded([&] { doc_.Request().FillLineFromHolding(doc_.lines(), line, row.key.toInt()); }))
            linesModel()->refreshRow(line);
    });
    // Qt calls slots in the order they were connected. BindPeople's handler came first, so
    // Need_byID already holds the new person when PersonShown reads it.
    connect(inspector(), &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow&) {
        if (field.compare(QStringLiteral("Need_byCode"), Qt::CaseInsensitive) == 0)
            PersonShown();
    });
    // Connected before openDocuments, so the first showing already sets whose holdings are offered
    // and whether the target person can be entered.
    connect(this, &ui::DocumentForm::documentShown, this, [this] {
        PersonShown();
        KindShown();
    });
    connect(inspector(), &ui::RowInspector::edited, this, [this](const QString& field) {
        if (field.compare(QStringLiteral("Transaction_type"), Qt::CaseInsensitive) == 0)
            KindShown();
    });
    // Entering an item cell needs a person whose holdings can be listed. If the operator declines
    // to act for himself, the focus goes to the person field instead.
    auto* cells = new ui::GridCellWatch(linesGrid());
    connect(cells, &ui::GridCellWatch::cellEntered, this, [this](int, const QString& field) {
        if (field.compare(QStringLiteral("ITEM_CODE"), Qt::CaseInsensitive) == 0 && !ItemCellEntered())
            if (QWidget* person = inspector()->editor(QStringLiteral("Need_byCode")))
                person->setFocus();
    });
    AddExits(false);
    HideBaseButtons();
    // Last on purpose: the document is shown to handlers and lookups that are all in place by now.
    openDocuments({documentId}, 0);
    editDocument();
}

QWidget* TfrmIndReturnInput::Create(TdmUpdata& dm, QWidget* parent)
{
    TfrmIndApplyList* list = TfrmIndApplyList::Instance(dm, IndSide::Change);
    return list && list->EntryDocument() > 0 ? new TfrmIndReturnInput(dm, list->EntryDocument(), parent) : nullptr;
}

// Answers whether an item may be chosen now. It may when there is no header, when the person is
// locked, or when Need_byID is above 0. Otherwise the operator is asked whether to use himself:
// yes writes his id, code and name into the header, no returns false and the caller moves the
// focus.
bool TfrmIndReturnInput::ItemCellEntered()
{
    db::DataSet& h = doc_.header();
    if (h.rowCount() == 0 || (lkpPerson && lkpPerson->isReadOnly()) || h.value(0, QStringLiteral("Need_byID")).toInt() > 0)
        return true;
    if (!op().confirm(dm_.GetMsg(IndReturnInputSection, QStringLiteral("MSG02"))))
        return false;
    const TGlobalParams& gp = dm_.GlobalParams();
    h.setValue(0, QStringLiteral("Need_byID"), gp.GetUserID());
    h.setValue(0, QStringLiteral("Need_byCode"), gp.GetUserCode());
    h.setValue(0, QStringLiteral("Need_byName"), gp.GetUserName());
    inspector()->refresh();
    PersonShown();
    // This must follow PersonShown, which unlocks the person while there are no lines. With 0
    // lines it sets read-only to false, and only this call then keeps the person just confirmed.
    if (lkpPerson)
        lkpPerson->setReadOnly(true);
    return true;
}

// Keeps the target person in step with the kind: it can be entered only for a transfer. When the
// kind goes from transfer to scrap, a MoveToCode already chosen is emptied together with its
// department, so no target stays on a document that moves nothing to anyone.
void TfrmIndReturnInput::KindShown()
{
    db::DataSet& h = doc_.header();
    const bool transfer = h.rowCount() > 0 && h.value(0, QStringLiteral("Transaction_type")).toString().trimmed() == IndTypeTransfer;
    if (!transfer && h.rowCount() > 0 && !h.value(0, QStringLiteral("MoveToCode")).toString().trimmed().isEmpty()) {
        h.setValue(0, QStringLiteral("MoveToCode"), QString());
        h.setValue(0, QStringLiteral("MoveToDept"), QString());
        inspector()->refresh();
    }
    if (lkpMoveTo)
        lkpMoveTo->setReadOnly(!transfer);
}

// Points the holdings query at the header's person and falls back to the operator: a Need_byID of
// 42 lists the holdings of 42, while an empty one reads as 0 and lists the operator's own.
void TfrmIndReturnInput::PersonShown()
{
    const db::DataSet& h = doc_.header();
    const int person = h.rowCount() > 0 ? h.value(0, QStringLiteral("Need_byID")).toInt() : 0;
    holdings_->setValues({person > 0 ? person : dm_.GlobalParams().GetUserID()});
    // Lines drawn from one person's holdings: the person stays once a line is there.
    if (lkpPerson)
        lkpPerson->setReadOnly(doc_.lines().rowCount() > 0);
}

} // namespace tarn::inventory
