/*
 * Builds the list pages that take indirect material documents from draft through audit and
 * approval to a transfer or scrap. Three classes hold the behaviour, told apart by side and step;
 * the others only fix those values. IndListBasics gives each page its tick column, query and
 * lines. The action buttons share one path: pending edits are saved, the data object acts inside
 * guarded, and the list is read again. An accepted close recounts the work numbers concerned. The
 * draft list also works with the entry dialog, locking itself in OpenEntry and going on in
 * EntryClosed.
 */
#include "inventory/indirect/IndForms.h"
#include "inventory/indirect/IndNames.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::inventory {

namespace {

using ui::GridColumn;

// Returned as a list of one, so callers can join it to their other columns with +.
QList<GridColumn> IndKindColumn()
{
    return {GridColumn::choice(QStringLiteral("Transaction_type"), QStringLiteral("处理方式"),
                               {{IndTypeReturn, QStringLiteral("I:归还库房")},
                                {IndTypeScrap, QStringLiteral("S:报废")},
                                {IndTypeTransfer, QStringLiteral("M:转移给其他人")},
                                {IndTypeRequest, QStringLiteral("O:申领")}})};
}

QList<GridColumn> IndLineColumns(IndSide side)
{
    if (side == IndSide::Request)
        return {GridColumn::tick(QStringLiteral("USE_TYPE"), QStringLiteral("借用（选）"), IndBorrowed, IndConsumed),
                GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                GridColumn::text(QStringLiteral("ITEM_DESCRIPTION"), QStringLiteral("描述")),
                GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("数量")),
                GridColumn::date(QStringLiteral("NEED_DATE"), QStringLiteral("需要日期"))};
    // The order is relied on elsewhere: the audit lists replace positions 5 (QUANTITY) and 6
    // (QUANTITY_COMMITTED), and the transfer and scrap lists replace position 6, to give them
    // other captions. A column inserted before these would make the wrong ones be replaced.
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("ITEM_DESCRIPTION"), QStringLiteral("描述")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("数量")),
            GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("需变动数量"))};
}

const QString IndLinesSelect = QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE HEADER_ID = ?");

// The tick, the lines under the list, and the rights: without the edit right both grids
// are read-only.
void IndListBasics(ui::ListForm& form, ui::ListEdits& edits, const QString& tickCaption, QList<GridColumn> columns,
                   QList<GridColumn> lineColumns, const QString& select, const QVariantList& values, bool canEdit)
{
    // The filter bar is hidden for all these pages; the draft lists show it again afterwards with
    // a search field of their own.
    form.filterBar()->hide();
    columns.prepend(GridColumn::flag(QStringLiteral("opState"), tickCaption, true));
    form.setColumns(columns);
    form.setListQuery(select, values, QStringLiteral("ID"));
    // Only the address is handed over, so the edits object has to live as long as the form uses
    // it. The pages pass their own edits_.
    form.setEdits(&edits);
    if (canEdit)
        form.setEditable(QStringLiteral("opState"), ui::ListWrite::AtOnce);
    form.setDetail(lineColumns, IndLinesSelect, QStringLiteral("ID"));
    // Lines are read-only here even with the edit right; they are changed in the entry dialog.
    form.detailGrid()->setReadOnly(true);
    if (!canEdit) {
        form.grid()->setReadOnly(true);
        form.grid()->setEnabled(false);
        form.detailGrid()->setEnabled(false);
    }
}

// The codes are recounted one after another within one try, so the first failure is shown and ends
// the recount. It does not escape into the close event that calls this.
void IndRecount(TdmUpdata& dm, ui::KitForm& form, std::initializer_list<const char*> codes)
{
    try {
        for (const char* code : codes)
            dm.RecountWorkNum(QString::fromLatin1(code));
    } catch (const db::DbError& e) {
        form.context().op->showError(e.message());
    }
}

} // namespace

// --- Draft lists ------------------------------------------------------------------------------

TfrmIndApplyList::TfrmIndApplyList(TdmUpdata& dm, QWidget* parent) : TfrmIndApplyList(dm, IndSide::Request, parent)
{
}

TfrmIndApplyList::TfrmIndApplyList(TdmUpdata& dm, IndSide side, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm, side, IndStep::Draft)
{
    setObjectName(QString::fromLatin1(side == IndSide::Request ? IndApplyListClass : IndReturnListClass));
    Build();
}

TfrmIndApplyList::~TfrmIndApplyList() = default;

// Finds the open draft list of a side by its class name; the entry dialogs use it to fetch their
// document and to report their end. The result is null when no such form is open. The change list
// derives from this class, so the cast holds for it as well.
TfrmIndApplyList* TfrmIndApplyList::Instance(TdmUpdata& dm, IndSide side)
{
    return qobject_cast<TfrmIndApplyList*>(dm.Shell().FormInstance(
        QString::fromLatin1(side == IndSide::Request ? IndApplyListClass : IndReturnListClass)));
}

void TfrmIndApplyList::Build()
{
    const bool request = data_.Side() == IndSide::Request;
    setWindowTitle(request ? QStringLiteral("非生产物料申领") : QStringLiteral("非生产物料变动申请"));
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("Need_byCode"), QStringLiteral("申领人编码")),
                              GridColumn::text(QStringLiteral("Need_byName"), QStringLiteral("申领人")),
                              GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号")),
                              GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期")),
                              GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                              GridColumn::text(QStringLiteral("CREATED_byCode"), QStringLiteral("制单人编码")),
                              GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("制单人"))};
    // Only change requests come in several kinds, so the kind column is put in front for them
    // alone.
    if (!request)
        columns = IndKindColumn() + columns;
    IndListBasics(*this, edits_, QStringLiteral("删除（选）"), columns, IndLineColumns(data_.Side()), data_.ListSelect(),
                  data_.ListValues(), data_.CanEdit());
    // The incremental search of the document code.
    filterBar()->setTextFields({QStringLiteral("OPERATE_DOC_CODE")}, QStringLiteral("单据编号"));
    // Must come after IndListBasics, which hides the bar.
    filterBar()->show();

    ui::ListButtonRule editing;
    editing.needsEdit = true;
    btnNew = addButton(QStringLiteral("btnNew"), request ? QStringLiteral("新建申领") : QStringLiteral("新建变更"),
                       [this] { btnNewClick(); }, editing);
    btnEdit = addButton(QStringLiteral("btnEdit"), QStringLiteral("编辑"), [this] { btnEditClick(); }, editing);
    btnSave = addButton(QStringLiteral("btnSave"), QStringLiteral("保存"), [this] { btnSaveClick(); }, editing);
    btnSubmit = addButton(QStringLiteral("btnSubmit"), QStringLiteral("提交审批"), [this] { btnSubmitClick(); }, editing);
    btnDelete = addButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), [this] { btnDeleteClick(); }, editing);
    btnExit = addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    for (QToolButton* b : {btnNew, btnEdit, btnSave, btnSubmit})
        b->setVisible(data_.CanEdit());
    // Change requests are submitted from their dialog.
    btnSubmit->setVisible(data_.CanEdit() && request);
    // Runs last in the setup, when columns, query, edits and buttons are in place, so the page
    // opens with its rows already read.
    runQuery();
}

// Gives 0 when no row is current, which callers can tell from a real key because they accept only
// keys above 0.
int TfrmIndApplyList::CurrentId() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

void TfrmIndApplyList::SetEntering(bool entering)
{
    // Without the edit right the grid stays disabled even after an entry ends, as IndListBasics
    // left it. With the right, it is disabled while entering and enabled again afterwards.
    grid()->setEnabled(!entering && data_.CanEdit());
    btnNew->setEnabled(!entering);
    filterBar()->setEnabled(!entering);
}

// Locks the list and shows the entry dialog for a document. The dialog's name depends on the side,
// and its counterpart EntryClosed undoes the lock.
void TfrmIndApplyList::OpenEntry(int id)
{
    // Kept before the dialog is asked for, because the dialog is created by name and its Create
    // function turns to this list for the document.
    entryId_ = id;
    SetEntering(true);
    const bool request = data_.Side() == IndSide::Request;
    if (!ShowFormWithRights(dm_, context(), QString::fromLatin1(request ? IndApplyInputClass : IndReturnInputClass)))
        EntryClosed();   // no dialog could be shown: the list goes on
}

bool TfrmIndApplyList::btnNewClick()
{
    if (!data_.CanEdit())
        return false;
    int id = 0;
    // Both a failed call and a key of 0 or less end here, before the list is locked or a dialog
    // asked for.
    if (!guarded([&] { id = data_.NewDraft(); }) || id <= 0)
        return false;
    // The new draft is already stored, so the list is read before the dialog opens and shows it.
    readAgain();
    OpenEntry(id);
    return true;
}

bool TfrmIndApplyList::btnEditClick()
{
    const int id = CurrentId();
    // The two sides keep their texts under different message numbers: MSG02 for requests and MSG01
    // for changes.
    if (id <= 0) {
        dm_.ShowMsg(data_.ListSection(), data_.Side() == IndSide::Request ? QStringLiteral("MSG02") : QStringLiteral("MSG01"));
        return false;
    }
    OpenEntry(id);
    return true;
}

bool TfrmIndApplyList::btnSaveClick()
{
    return saveEdits();
}

// Submits the current document, not the ticked ones. Pending edits are saved first, and nothing is
// submitted if that fails.
bool TfrmIndApplyList::btnSubmitClick()
{
    if (!saveEdits())
        return false;
    bool submitted = false;
    const int id = CurrentId();
    // If the call fails inside guarded, submitted stays false. The list is read again in either
    // case, so it shows what is really stored.
    guarded([&] { submitted = data_.SubmitFromList(id); });
    readAgain();
    return submitted;
}

// Deletes by tick, so the ticks have to be saved first. The result is the number deleted; 0 can
// mean that the save failed, that the deletion failed or that nothing was deleted.
int TfrmIndApplyList::btnDeleteClick()
{
    if (!saveEdits())
        return 0;
    int deleted = 0;
    guarded([&] { deleted = data_.DeleteTicked(); });
    readAgain();
    return deleted;
}

// Called by the entry dialog once its close is accepted, and by OpenEntry when no dialog could be
// shown. Unlocking and reading again always go together, as the draft may have been changed,
// submitted or cancelled.
void TfrmIndApplyList::EntryClosed()
{
    SetEntering(false);
    readAgain();
}

void TfrmIndApplyList::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The request list recounts its own number only, the change list both its own and that of the
    // requests.
    if (data_.Side() == IndSide::Request)
        IndRecount(dm_, *this, {IndApplyListCode});
    else
        IndRecount(dm_, *this, {IndApplyListCode, IndReturnListCode});
}

TfrmIndReturnList::TfrmIndReturnList(TdmUpdata& dm, QWidget* parent) : TfrmIndApplyList(dm, IndSide::Change, parent)
{
}

// --- Audit and approval -----------------------------------------------------------------------

TfrmIndApplyAudit::TfrmIndApplyAudit(TdmUpdata& dm, QWidget* parent)
    : TfrmIndApplyAudit(dm, IndSide::Request, IndStep::Audit, parent)
{
}

// One class serves four pages: either side, at the audit or the approval step. The pair picks the
// object name and title, so a change at the approval step becomes IndReturnApproveClass.
TfrmIndApplyAudit::TfrmIndApplyAudit(TdmUpdata& dm, IndSide side, IndStep step, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm, side, step)
{
    const bool request = side == IndSide::Request;
    const bool audit = step == IndStep::Audit;
    setObjectName(QString::fromLatin1(request ? (audit ? IndApplyAuditClass : IndApplyAudit2Class)
                                              : (audit ? IndReturnAuditClass : IndReturnApproveClass)));
    setWindowTitle(request ? (audit ? QStringLiteral("非生产物料申领审核") : QStringLiteral("非生产物料申领批准"))
                           : (audit ? QStringLiteral("非生产物料变动审核") : QStringLiteral("非生产物料变动批准")));
    Build();
}

TfrmIndApplyAudit::~TfrmIndApplyAudit() = default;

void TfrmIndApplyAudit::Build()
{
    const bool request = data_.Side() == IndSide::Request;
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号")),
                              GridColumn::text(QStringLiteral("Need_byCode"),
                                               request ? QStringLiteral("申领人编码") : QStringLiteral("变动人编码")),
                              GridColumn::text(QStringLiteral("Need_byName"), QStringLiteral("申领人")),
                              GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期")),
                              GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                              GridColumn::text(QStringLiteral("CREATED_byCode"), QStringLiteral("制单人编码")),
                              GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("制单人"))};
    QList<GridColumn> lines = IndLineColumns(data_.Side());
    if (!request) {
        columns = IndKindColumn() + columns;
        // Replaces the captions by position, relying on the order in IndLineColumns: 5 is
        // QUANTITY, shown here as what the person holds, and 6 is QUANTITY_COMMITTED, shown as
        // what is to be handled. For requests these positions hold other columns, so they are left
        // alone.
        lines.replace(5, GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("拥有数量")));
        lines.replace(6, GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("需处理数量")));
    }
    IndListBasics(*this, edits_, QStringLiteral("处理（选）"), columns, lines, data_.ListSelect(), data_.ListValues(),
                  data_.CanEdit());
    if (!request)   // what the kinds mean
        grid()->setToolTip(dm_.GetMsg(IndReturnAuditSection, QStringLiteral("MSG02")));

    const bool audit = data_.Step() == IndStep::Audit;
    // Only the audit step names an approver for the next one. At the approval step there is no
    // lookup and no forward button, which is why btnForwardClick and the loop over the buttons
    // below check for null.
    if (audit) {
        lkpApprover = new ui::LookupCombo(this);
        lkpApprover->setObjectName(QStringLiteral("lkpApprover"));
        lkpApprover->setSource(std::make_shared<ui::LookupSource>(
                                   dm_.Data_01(), QStringLiteral("SELECT ID, CODE, NAME FROM Detail WHERE IsOperator = 'Y'")),
                               {{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("姓名")}});
        lkpApprover->setOperator(&dm_.Op());
        lkpApprover->setShowName(true);
        addInput(QStringLiteral("批准人"), lkpApprover);
        // The approver chosen is written on the current document only.
        connect(lkpApprover, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
            const int current = currentRow();
            if (!row.isValid() || current < 0)
                return;
            // The key is taken from the row at the moment of choosing, and the approver's code is
            // written for that document directly through the data object, not as a pending edit of
            // the list.
            const int id = keyOfRow(current).toInt();
            guarded([&] { data_.SetApprover(id, row.code); });
        });
        // It shows the approver the current document already names.
        connect(this, &ui::ListForm::currentRowChanged, this, [this](int row) {
            if (row < 0)
                lkpApprover->clear();
            else
                lkpApprover->setCode(valueOfRow(row, QStringLiteral("APPROVE2CODE")).toString().trimmed());
        });
    }
    ui::ListButtonRule editing;
    editing.needsEdit = true;
    if (audit)
        btnForward = addButton(QStringLiteral("btnForward"), QStringLiteral("提交"), [this] { btnForwardClick(); }, editing);
    btnApprove = addButton(QStringLiteral("btnApprove"), QStringLiteral("直接批准"), [this] { btnApproveClick(); }, editing);
    btnApprove->setToolTip(QStringLiteral("直接批准，进行计划及生产"));
    btnReturn = addButton(QStringLiteral("btnReturn"), QStringLiteral("返回修改"), [this] { btnReturnClick(); }, editing);
    btnExit = addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    for (QToolButton* b : {btnForward, btnApprove})
        if (b)
            b->setVisible(data_.CanEdit());
    // The handlers are connected before the first query, so a row made current by it already
    // brings its approver into the lookup.
    runQuery();
}

// The common path of the three audit actions: save the ticks, act, read again. The action returns
// how many documents it moved, and Run answers true only if it ran without failure and moved at
// least one.
bool TfrmIndApplyAudit::Run(const std::function<int()>& action)
{
    if (!saveEdits())
        return false;
    int moved = 0;
    const bool ran = guarded([&] { moved = action(); });
    readAgain();
    // An emptied page closes itself, but not after a failure, where the operator should still see
    // the page. If three documents are ticked and all three move, the list reads back empty and
    // the page closes with true; if none moves and rows remain, it stays open and returns false.
    if (ran && rowCount() == 0)
        close();
    return ran && moved > 0;
}

bool TfrmIndApplyAudit::btnForwardClick()
{
    // The code is read before Run saves the edits and is captured by value, so it is the approver
    // shown when the button was pressed. Without a lookup it is empty.
    const QString approver = lkpApprover ? lkpApprover->code() : QString();
    return Run([this, approver] { return data_.Forward(approver); });
}

bool TfrmIndApplyAudit::btnApproveClick()
{
    return Run([this] { return data_.Approve(); });
}

bool TfrmIndApplyAudit::btnReturnClick()
{
    return Run([this] { return data_.ReturnForEdit(); });
}

void TfrmIndApplyAudit::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Approval pages recount the numbers of the audit step as well as their own, and change pages
    // also include the request audit. A change approval therefore recounts three numbers, a
    // request audit just one.
    const bool approval = data_.Step() == IndStep::Approve;
    if (data_.Side() == IndSide::Request) {
        if (approval)
            IndRecount(dm_, *this, {IndApplyAuditCode, IndApplyAudit2Code});
        else
            IndRecount(dm_, *this, {IndApplyAuditCode});
    } else if (approval) {
        IndRecount(dm_, *this, {IndApplyAuditCode, IndReturnAuditCode, IndReturnApproveCode});
    } else {
        IndRecount(dm_, *this, {IndApplyAuditCode, IndReturnAuditCode});
    }
}

TfrmIndApplyAudit2::TfrmIndApplyAudit2(TdmUpdata& dm, QWidget* parent)
    : TfrmIndApplyAudit(dm, IndSide::Request, IndStep::Approve, parent)
{
}

TfrmIndReturnAudit::TfrmIndReturnAudit(TdmUpdata& dm, QWidget* parent) : TfrmIndReturnAudit(dm, IndStep::Audit, parent)
{
}

// Takes the step as an argument so that the approval page of changes can derive from this class
// and differ in nothing else.
TfrmIndReturnAudit::TfrmIndReturnAudit(TdmUpdata& dm, IndStep step, QWidget* parent)
    : TfrmIndApplyAudit(dm, IndSide::Change, step, parent)
{
}

TfrmIndReturnApprove::TfrmIndReturnApprove(TdmUpdata& dm, QWidget* parent)
    : TfrmIndReturnAudit(dm, IndStep::Approve, parent)
{
}

// --- Transfers and scraps ---------------------------------------------------------------------

TIndFinalList::TIndFinalList(TdmUpdata& dm, IndFinalStep step, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm, step)
{
    // One constructor serves both final pages: incept is true for receiving a transfer and false
    // for scrapping. The receiver's code comes first for transfers, while scraps show who asked
    // for them.
    const bool incept = step == IndFinalStep::Incept;
    setObjectName(QString::fromLatin1(incept ? IndInceptClass : IndScrapClass));
    setWindowTitle(incept ? QStringLiteral("非生产物料转移接收") : QStringLiteral("非生产物料报废"));
    QList<GridColumn> columns;
    if (incept)
        columns = {GridColumn::text(QStringLiteral("MoveToCode"), QStringLiteral("接收人编码"))};
    columns += IndKindColumn();
    columns += {GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号"))};
    if (!incept)
        columns += {GridColumn::text(QStringLiteral("Need_byCode"), QStringLiteral("申请报废人")),
                    GridColumn::text(QStringLiteral("Need_byName"), QStringLiteral("姓名"))};
    columns += {GridColumn::text(QStringLiteral("CREATED_byCode"), QStringLiteral("制单人编码")),
                GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("制单人")),
                GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期")),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
    QList<GridColumn> lines = IndLineColumns(IndSide::Change);
    // Position 6 of the change line columns is QUANTITY_COMMITTED; only its caption changes, to
    // the quantity transferred or scrapped.
    lines.replace(6, GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"),
                                        incept ? QStringLiteral("转移数量") : QStringLiteral("报废数量")));
    // The tick means disagreement here, the reverse of the audit lists, where it marks the
    // documents to process.
    IndListBasics(*this, edits_, QStringLiteral("不同意（选）"), columns, lines, data_.ListSelect(), data_.ListValues(),
                  data_.CanEdit());
    ui::ListButtonRule editing;
    editing.needsEdit = true;
    btnAgree = addButton(QStringLiteral("btnAgree"), incept ? QStringLiteral("同意转移到**名下") : QStringLiteral("同意报废"),
                         [this] { btnAgreeClick(); }, editing);
    btnAgree->setVisible(data_.CanEdit());
    btnRefuse = addButton(QStringLiteral("btnRefuse"), QStringLiteral("不同意，返回修改"), [this] { btnRefuseClick(); },
                          editing);
    btnExit = addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    runQuery();
}

TIndFinalList::~TIndFinalList() = default;

// Reads the list again after either button and closes the page once the last document is gone.
// Unlike Run in the audit lists, it closes only if something changed, so pressing a button on an
// empty list leaves the page open.
void TIndFinalList::AfterAction(bool changed)
{
    readAgain();
    if (changed && rowCount() == 0)
        close();
}

// Agreement works differently for the two steps: a transfer is accepted for the current document
// alone, while scraps are agreed in one call that takes no document and returns a count. In both
// cases changed stays false if the call fails inside guarded.
bool TIndFinalList::btnAgreeClick()
{
    if (!saveEdits())
        return false;
    bool changed = false;
    if (data_.Step() == IndFinalStep::Incept) {
        const int row = currentRow();
        // The key is read after saveEdits and is 0 when no row is current.
        const int id = row < 0 ? 0 : keyOfRow(row).toInt();
        guarded([&] { changed = data_.AcceptTransfer(id); });
    } else {
        guarded([&] { changed = data_.AgreeScraps() > 0; });
    }
    AfterAction(changed);
    return changed;
}

bool TIndFinalList::btnRefuseClick()
{
    // RefuseTicked gets no keys from the page, so the ticks must be saved before it runs; if they
    // cannot be, nothing is refused.
    if (!saveEdits())
        return false;
    int moved = 0;
    guarded([&] { moved = data_.RefuseTicked(); });
    AfterAction(moved > 0);
    return moved > 0;
}

void TIndFinalList::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Each final page recounts only its own number, chosen by the step it was built for.
    IndRecount(dm_, *this, {data_.Step() == IndFinalStep::Incept ? IndInceptCode : IndScrapCode});
}

TfrmIndRIncept::TfrmIndRIncept(TdmUpdata& dm, QWidget* parent) : TIndFinalList(dm, IndFinalStep::Incept, parent) {}

TfrmInvRScrap::TfrmInvRScrap(TdmUpdata& dm, QWidget* parent) : TIndFinalList(dm, IndFinalStep::Scrap, parent) {}

} // namespace tarn::inventory
