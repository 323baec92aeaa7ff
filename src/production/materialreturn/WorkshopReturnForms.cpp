/*
 * Builds the screens of a workshop return: a list of requests in preparation with a page of
 * submitted ones, the entry dialog, one approval list used for three levels, and a query of what
 * the warehouse received. The forms hold no business rules: each step calls WorkshopReturn, then
 * reads the rows again, so the screen shows what the database holds, even after a refusal. The
 * dialog works on a stored request, so opening it for a new one writes a header first, and closing
 * it untouched deletes that header. Database calls made by the handlers run inside guarded(),
 * whose result says whether to go on.
 */
#include "production/materialreturn/WorkshopReturnForms.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "production/materialreturn/WorkshopBalanceForms.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/WorkshopReturnColumns.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace tarn::production {

using ui::GridColumn;

namespace {

// Main_id refers to a different parent in each of these two queries: here it is the request
// header's id, in the next one the item row's ID. Swapping the keys would still run but show rows
// of another request.
const QString ReturnItemRows = QStringLiteral("SELECT * FROM WIP_subitem_back_ITEMS WHERE Main_id = ?");
// The left join keeps a detail row visible when its work order is not found in WIP_Main;
// ORDER_CODE is then null.
const QString ReturnDetailRows = QStringLiteral("SELECT d.*, w.WIP_CODE AS ORDER_CODE FROM WIP_subitem_back_ITEMS_detail d "
                                                "LEFT JOIN WIP_Main w ON w.ID = d.WIP_ID WHERE d.Main_id = ?");

// A list of request headers with the item row and the detail rows of the current one.
void ShowReturnLevels(ui::ListForm& list, const QString& select, const QVariantList& values)
{
    // The filter bar is hidden because these lists show the whole set of requests in one state, as
    // fixed by the select and its values.
    list.filterBar()->hide();
    list.grid()->setObjectName(QStringLiteral("Grid1"));
    list.setColumns(ReturnHeaderColumns());
    // The key named here is what CurrentKey later returns, so it has to stay the header's id for
    // Delete, Approve and SendBack to reach the right request.
    list.setListQuery(select, values, QStringLiteral("id"));
    list.setDetail(ReturnItemColumns(), ReturnItemRows, QStringLiteral("ID"));
    list.detailGrid()->setObjectName(QStringLiteral("Grid2"));
    // Third level: the key of the current item row, not of the header, is bound to the placeholder
    // of ReturnDetailRows.
    list.setSubDetail(ReturnDetailColumns(false), ReturnDetailRows, QStringLiteral("ID"), {QStringLiteral("ID")});
    list.subDetailGrid()->setObjectName(QStringLiteral("Grid3"));
}

// Returns 0 when no row is current. Callers must test for it before passing the key on, because
// openInput reads 0 as "make a new request".
int CurrentKey(const ui::ListForm& list)
{
    const int row = list.currentRow();
    return row < 0 ? 0 : list.keyOfRow(row).toInt();
}

} // namespace

// --- Request list ------------------------------------------------------------------------------

TfrmWipSubItemBkAsk::TfrmWipSubItemBkAsk(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), wr_(dm)
{
    // Order of work here: the quantities are put right first, then both pages are built, and the
    // requests are read last, once their columns, levels and buttons exist.
    setObjectName(QStringLiteral("TfrmWipSubItemBkAsk"));
    setWindowTitle(QStringLiteral("车间物料退库申请"));
    // Component lines without an extra quantity count it as 0 in the balances (rows of both
    // kinds: a subcontract list reads the column alike).
    guarded([&] {
        // EitherSubItemRows() is appended directly after AND, so it has to yield a complete
        // condition. Rows that already have a quantity are not touched, which makes repeating the
        // update at every opening harmless.
        dm_.Data_01().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Qty_add = 0 WHERE Qty_add IS NULL AND ")
                           + EitherSubItemRows());
    });

    requests_ = new ui::ListForm(context());
    requests_->setObjectName(QStringLiteral("TWipReturnAskPage"));
    const auto [sql, values] = WorkshopReturn::ListQuery(QStringLiteral("1"));
    // ListQuery returns its select with a sort, and the list gets it without. The cut is made at
    // the first " ORDER BY", so a sorted subquery would be cut there too; with no match indexOf
    // gives -1 and left(-1) keeps the whole text.
    ShowReturnLevels(*requests_, sql.left(sql.indexOf(QStringLiteral(" ORDER BY"))), values);
    // The three buttons that change data need the edit right. Their handlers test rights() again,
    // so a direct call of a handler is held to the same rule.
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    requests_->addButton(QStringLiteral("btnNew"), QStringLiteral("新建"), [this] { btnNewClick(); }, edit);
    requests_->addButton(QStringLiteral("btnEdit"), QStringLiteral("编辑"), [this] { btnEditClick(); }, edit);
    requests_->addButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), [this] { btnDeleteClick(); }, edit);
    requests_->addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    addPage(requests_, QStringLiteral("车间物料退库申请"));

    submitted_ = new ui::ListForm(context());
    submitted_->setObjectName(QStringLiteral("TWipReturnSubmittedPage"));
    submitted_->grid()->setObjectName(QStringLiteral("Grid4"));
    submitted_->setColumns({GridColumn::text(QStringLiteral("DOC_CODE"), QStringLiteral("退库单号")),
                            GridColumn::text(QStringLiteral("ASKED_byCode"), QStringLiteral("申请人编码")),
                            GridColumn::text(QStringLiteral("ASKED_byName"), QStringLiteral("申请人")),
                            GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                            GridColumn::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核")),
                            GridColumn::dateTime(QStringLiteral("APPROVE1DATE"), QStringLiteral("审核时间")),
                            GridColumn::text(QStringLiteral("APPROVE2NAME"), QStringLiteral("物控")),
                            GridColumn::dateTime(QStringLiteral("APPROVE2DATE"), QStringLiteral("物控时间")),
                            GridColumn::text(QStringLiteral("APPROVE3NAME"), QStringLiteral("批准")),
                            GridColumn::dateTime(QStringLiteral("APPROVE3DATE"), QStringLiteral("批准时间")),
                            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("申请时间")),
                            GridColumn::text(QStringLiteral("WIP_code"), QStringLiteral("任务令号")),
                            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")),
                            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")),
                            GridColumn::number(QStringLiteral("QTY_BACK_ASK"), QStringLiteral("计划"))});
    // One row per item row, not per request: the ID of b.* is the key, and a.id is left out of the
    // column list so that it cannot be mistaken for it. A request without an item row does not
    // appear, nor does one whose CUR_STATE is null.
    submitted_->setListQuery(QStringLiteral("SELECT a.DOC_CODE, a.ASKED_byCode, a.ASKED_byName, a.CUR_STATE, a.APPROVE1NAME, "
                                            "a.APPROVE1DATE, a.APPROVE2NAME, a.APPROVE2DATE, a.APPROVE3NAME, a.APPROVE3DATE, "
                                            "a.CREATION_DATE, b.* FROM WIP_subitem_back_main a JOIN WIP_subitem_back_ITEMS b ON "
                                            "b.Main_id = a.id WHERE a.CUR_STATE <> '1'"),
                             {}, QStringLiteral("ID"));
    submitted_->filterBar()->setDateField(QStringLiteral("CREATION_DATE"), QStringLiteral("申请日期"));
    submitted_->filterBar()->setTextFields({QStringLiteral("ITEM_CODE")}, QStringLiteral("产品编码"));
    // The range runs from 30 days back to tomorrow: on 31 March it is 1 March to 1 April. Ending a
    // day late keeps requests stamped with a time during today inside it.
    const QDate today = dm_.Today().date();
    submitted_->filterBar()->setSessionDate(today);
    submitted_->filterBar()->setDateRange(today.addDays(-30), today.addDays(1));
    // The rows of this page are item rows already, so the component lines hang directly below
    // them, one level less than on the requests page.
    submitted_->setDetail(ReturnDetailColumns(false), ReturnDetailRows, QStringLiteral("ID"));
    submitted_->detailGrid()->setObjectName(QStringLiteral("Grid5"));
    // The state column explains its codes.
    const QString stateHint = dm_.GetMsg(QString::fromLatin1(WorkshopReturn::AskSection), QStringLiteral("MSG04"));
    // The column is recognised by its header text, not by its position, so it is found wherever it
    // stands. If the header in setColumns is reworded, the text compared here must change with it,
    // or the hint no longer appears.
    connect(submitted_->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, stateHint](const QModelIndex& current) {
                const bool onState = current.isValid()
                                     && current.model()->headerData(current.column(), Qt::Horizontal).toString()
                                            == QStringLiteral("状态");
                submitted_->grid()->setToolTip(onState ? stateHint : QString());
            });
    submitted_->addButton(QStringLiteral("btnExit2"), QStringLiteral("退出"), [this] { close(); });
    addPage(submitted_, QStringLiteral("已提交退库单查询"));

    setCloseWork([this] { wr_.Sweep(); });
    // Just the requests page is queried by this constructor; the submitted page is set up but not
    // run here.
    requests_->runQuery();
    showPage(requests_);
}

TfrmWipSubItemBkAsk::~TfrmWipSubItemBkAsk()
{
    // An open dialog goes with the list without calling back into it.
    if (input_) {
        // The dialog's destroyed signal is connected to a lambda that uses requests_ and this
        // form. It has to be cut before the delete, since that signal would otherwise run the
        // lambda in the middle of this destructor.
        disconnect(input_, nullptr, this, nullptr);
        delete input_.data();
    }
    // The pages are deleted here, while wr_ and the other members still exist, because their
    // buttons and signals call lambdas that capture this form. Left to a base class, they would
    // outlive those members.
    delete submitted_;
    delete requests_;
}

// The open dialog is asked about first and supplies the reason in why; the base class is consulted
// when no dialog holds the form.
bool TfrmWipSubItemBkAsk::holdsClose(QString* why)
{
    return heldByWindow(input_, why) || ui::PageHolder::holdsClose(why);
}

bool TfrmWipSubItemBkAsk::mayClose()
{
    // Unlike holdsClose, which just reports, this tells the operator the reason and brings the
    // dialog to the front, so that it can be finished first.
    if (QString why; heldByWindow(input_, &why)) {
        op().showMessage(why);
        input_->raise();
        return false;
    }
    return ui::PageHolder::mayClose();
}

int TfrmWipSubItemBkAsk::currentRequest() const
{
    return CurrentKey(*requests_);
}

TfrmWipSubItemBkInput* TfrmWipSubItemBkAsk::openInput(int requestId)
{
    // One dialog at a time: a second call returns the open one whatever requestId it was given.
    // input_ is not cleared by hand after a close, so it has to be a pointer that turns null when
    // the dialog is destroyed.
    if (input_) {
        input_->raise();
        return input_;
    }
    TfrmWipSubItemBkInput* dialog = nullptr;
    // The dialog's constructor reads the database, and for a new request also writes to it, so it
    // can throw DbError. In that case no dialog exists and the list stays enabled.
    if (!guarded([&] { dialog = new TfrmWipSubItemBkInput(dm_, requestId, this); }))
        return nullptr;
    // The dialog has this form as its parent for ownership; the flag makes it a window of its own
    // instead of a child drawn inside the list.
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    input_ = dialog;
    // The list waits while its request is being entered, and reads its rows again after.
    requests_->grid()->setEnabled(false);
    // Tied to the destruction of the dialog rather than to a button, so submitting, cancelling and
    // plain closing all bring the list back with fresh rows. WA_DeleteOnClose is what turns an
    // accepted close into that destruction.
    connect(dialog, &QObject::destroyed, this, [this] {
        requests_->grid()->setEnabled(true);
        requests_->readAgain();
    });
    // A new request is already stored in state '1' at this point, so this read makes it appear in
    // the list behind the dialog.
    requests_->readAgain();
    dialog->show();
    return dialog;
}

TfrmWipSubItemBkInput* TfrmWipSubItemBkAsk::btnNewClick()
{
    // 0 stands for a new request: the dialog creates it itself and keeps its id.
    return rights().canEdit ? openInput(0) : nullptr;
}

TfrmWipSubItemBkInput* TfrmWipSubItemBkAsk::btnEditClick()
{
    if (!rights().canEdit)
        return nullptr;
    // This test must come before openInput: without a current row the key is 0, and passing it on
    // would create a new request instead of editing one.
    if (currentRequest() == 0) {
        dm_.ShowMsg(QString::fromLatin1(WorkshopReturn::AskSection), QStringLiteral("MSG01"));
        return nullptr;
    }
    return openInput(currentRequest());
}

bool TfrmWipSubItemBkAsk::btnDeleteClick()
{
    if (!rights().canEdit)
        return false;
    const int id = currentRequest();
    if (id == 0) {
        dm_.ShowMsg(QString::fromLatin1(WorkshopReturn::AskSection), QStringLiteral("MSG05"));
        return false;
    }
    bool deleted = false;
    if (!guarded([&] { deleted = wr_.Delete(id); }))
        return false;
    // The list is read again even when Delete answered false. That means the request had left
    // preparation in the meantime, and the fresh read removes the stale row.
    requests_->readAgain();
    return deleted;
}

// --- Entry dialog ------------------------------------------------------------------------------

TfrmWipSubItemBkInput::TfrmWipSubItemBkInput(TdmUpdata& dm, int requestId, QWidget* parent)
    : TfdForm(parent), dm_(dm), wr_(dm), id_(requestId > 0 ? requestId : wr_.Create()), created_(requestId <= 0)
{
    // The initializers have already settled id_: a positive requestId is edited, and for anything
    // else Create() has stored a new request. Since that call goes through wr_, wr_ must be
    // declared before id_ in the class. created_ remembers the case for closeEvent.
    setObjectName(QStringLiteral("TfrmWipSubItemBkInput"));
    setWindowTitle(QStringLiteral("车间物料退库申请"));
    resize(900, 560);
    db::Connection& conn = dm_.Data_01();
    Operator* op = &dm_.Op();
    edtDocCode = new QLineEdit(this);
    edtDocCode->setObjectName(QStringLiteral("edtDocCode"));
    edtDocCode->setReadOnly(true);
    lkpAskedBy = new ui::LookupCombo(this);
    lkpAskedBy->setObjectName(QStringLiteral("lkpAskedBy"));
    lkpAskedBy->setOperator(op);
    lkpAskedBy->setSource(std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT id, code, name FROM Detail"), QVariantList{},
                                                             QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("name")),
                          {{QStringLiteral("code"), QStringLiteral("编码")}, {QStringLiteral("name"), QStringLiteral("姓名")}});
    // An emptied combo yields an invalid row and is ignored, so clearing the field does not remove
    // the stored requester.
    connect(lkpAskedBy, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            chooseRequester(row.code);
    });
    edtAskedName = new QLineEdit(this);
    edtAskedName->setObjectName(QStringLiteral("edtAskedName"));
    edtAskedName->setReadOnly(true);
    edtComment = new QLineEdit(this);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    edtComment->setMaxLength(200);
    lkpWipCode = new ui::LookupCombo(this);
    lkpWipCode->setObjectName(QStringLiteral("lkpWipCode"));
    lkpWipCode->setOperator(op);
    // Cut before the sort in the same way as the list queries. The key column is the order's ID,
    // which chooseOrder receives as a number.
    const QString candidates = WorkshopReturn::CandidateQuery();
    lkpWipCode->setSource(std::make_shared<ui::LookupSource>(conn, candidates.left(candidates.indexOf(QStringLiteral(" ORDER BY"))),
                                                             QVariantList{}, QStringLiteral("ID"), QStringLiteral("WIP_CODE"),
                                                             QStringLiteral("INV_ITEM_NAME")),
                          {{QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")},
                           {QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")},
                           {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")}});
    connect(lkpWipCode, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            chooseOrder(row.key.toInt());
    });
    edtProduct = new QLineEdit(this);
    edtProduct->setObjectName(QStringLiteral("edtProduct"));
    edtProduct->setReadOnly(true);

    detailModel_ = new ui::DataSetModel(this);
    // The model works on details_ itself, not on a copy. An edited cell is therefore already in
    // details_ when rowEdited arrives, and detailEdited can take the typed values from there.
    detailModel_->setDataSet(&details_);
    detailModel_->setColumns(ReturnDetailColumns(true));
    gridDetail = new ui::GridView(this);
    gridDetail->setObjectName(QStringLiteral("gridDetail"));
    gridDetail->setItemDelegate(new ui::DataSetDelegate(gridDetail));
    gridDetail->setSourceModel(detailModel_);
    connect(detailModel_, &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) { detailEdited(row, field); });

    btnSubmit = new QPushButton(QStringLiteral("提交审批"), this);
    btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    btnCancel = new QPushButton(QStringLiteral("取消退库"), this);
    ui::SetDropsTyping(btnCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnSubmit, &QPushButton::clicked, this, [this] { btnSubmitClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文档编码"), edtDocCode);
    form->addRow(QStringLiteral("申请人"), lkpAskedBy);
    form->addRow(QStringLiteral("申请人名称"), edtAskedName);
    form->addRow(QStringLiteral("退库说明"), edtComment);
    form->addRow(QStringLiteral("任务令号"), lkpWipCode);
    form->addRow(QStringLiteral("产品"), edtProduct);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSubmit);
    buttons->addWidget(btnCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(gridDetail, 1);
    v->addLayout(buttons);
    // Has to follow the creation of all fields and of detailModel_, which it fills. It runs
    // unguarded, so a database error leaves the constructor and is caught in openInput.
    showRequest();
    // These two are the baseline for hasTypedWork and must be taken after the fields are filled.
    // The remark is kept apart because it stays in its field until the dialog is submitted or
    // closed, while the other entries are stored as they are made.
    openedComment_ = edtComment->text().trimmed();
    opened_ = storedState();
}

TfrmWipSubItemBkInput::~TfrmWipSubItemBkInput() = default;

void TfrmWipSubItemBkInput::showRequest()
{
    db::DataSet h;
    // The left join returns the header even when it has no item row. If there are several, the
    // sort puts the one with the lowest ID first, and that one is shown.
    h.load(dm_.Data_01(),
           QStringLiteral("SELECT a.DOC_CODE, a.ASKED_byCode, a.ASKED_byName, a.COMMENT, b.WIP_ID, b.WIP_code, b.ITEM_CODE, "
                          "b.ITEM_NAME FROM WIP_subitem_back_main a LEFT JOIN WIP_subitem_back_ITEMS b ON b.Main_id = a.id "
                          "WHERE a.id = ? ORDER BY b.ID"),
           {id_});
    if (h.rowCount() > 0) {
        edtDocCode->setText(h.value(0, QStringLiteral("DOC_CODE")).toString().trimmed());
        lkpAskedBy->setCode(h.value(0, QStringLiteral("ASKED_byCode")).toString().trimmed());
        edtAskedName->setText(h.value(0, QStringLiteral("ASKED_byName")).toString().trimmed());
        edtComment->setText(h.value(0, QStringLiteral("COMMENT")).toString().trimmed());
        // A null WIP_ID converts to 0, which means that no order has been chosen yet. For a chosen
        // one the combo is given key, code and name directly: ChooseOrder has marked its lines
        // '1', so the candidate query, which looks for free lines, need not return it any more.
        const int wip = h.value(0, QStringLiteral("WIP_ID")).toInt();
        if (wip > 0)
            lkpWipCode->setRow({wip, h.value(0, QStringLiteral("WIP_code")).toString().trimmed(),
                                h.value(0, QStringLiteral("ITEM_NAME")).toString().trimmed(), {}});
        else
            lkpWipCode->clear();
        edtProduct->setText(h.value(0, QStringLiteral("ITEM_CODE")).toString().trimmed() + QLatin1Char(' ')
                            + h.value(0, QStringLiteral("ITEM_NAME")).toString().trimmed());
    }
    // Loaded by request id through the item rows, so a request without an order gives an empty
    // grid. The model does not notice a load by itself, hence the reload after it.
    details_.load(dm_.Data_01(),
                  QStringLiteral("SELECT d.* FROM WIP_subitem_back_ITEMS_detail d JOIN WIP_subitem_back_ITEMS b ON b.ID = d.Main_id "
                                 "WHERE b.Main_id = ? ORDER BY d.ID"),
                  {id_});
    detailModel_->reload();
}

// Condenses the stored entries into one string, so that two moments can be compared with ==. It
// can throw DbError. QTY_BACK is left out because it follows from the other quantities, and the
// header's remark because hasTypedWork compares that itself.
QString TfrmWipSubItemBkInput::storedState() const
{
    db::DataSet rows;
    // The sort is needed for the comparison: without it the same rows could come back in another
    // order and look like a change. The detail ID is included so that rows written anew for
    // another order count as a change even with equal quantities.
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT a.ASKED_byCode, b.WIP_ID, d.ID, d.QTY_USED_IN_WIP, d.QTY_SCRAP, d.QTY_SOURCE, d.COMMENT "
                             "FROM WIP_subitem_back_main a LEFT JOIN WIP_subitem_back_ITEMS b ON b.Main_id = a.id "
                             "LEFT JOIN WIP_subitem_back_ITEMS_detail d ON d.Main_id = b.ID WHERE a.id = ? ORDER BY b.ID, d.ID"),
              {id_});
    QStringList parts;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            parts << rows.value(r, c).toString();
    // The separator keeps neighbouring values apart: without it the quantities 1 and 23 would read
    // the same as 12 and 3.
    return parts.join(QChar(0x1f));
}

// Looks first at what is still on the screen, an open cell or a changed remark, and asks the
// database when neither is found. That query is needed because quantities, requester and order are
// stored at once and leave no trace in the fields. Values changed and then put back to the former
// ones do not count as work.
bool TfrmWipSubItemBkInput::hasTypedWork() const
{
    if (gridDetail->hasTypedText() || edtComment->text().trimmed() != openedComment_)
        return true;
    try {
        return storedState() != opened_;
    } catch (const db::DbError&) {
        return true;   // unknown: asked as work
    }
}

bool TfrmWipSubItemBkInput::chooseRequester(const QString& code)
{
    bool set = false;
    // Two separate guards, so the fields are shown again even if storing fails. After a refusal
    // this puts the former requester back into the combo.
    guarded([&] { set = wr_.SetRequester(id_, code); });
    guarded([&] { showRequest(); });
    return set;
}

bool TfrmWipSubItemBkInput::chooseOrder(int wipId)
{
    int former = 0;
    bool hasDetails = false;
    if (!guarded([&] {
            // MIN over no rows, or over an item row without an order, is null and becomes 0, so 0
            // means that no order was chosen before.
            former = dm_.Data_01()
                         .scalar(QStringLiteral("SELECT MIN(WIP_ID) FROM WIP_subitem_back_ITEMS WHERE Main_id = ?"), {id_})
                         .toInt();
            hasDetails = wr_.HasDetails(id_);
        }))
        return false;
    // Choosing the same order again must stop here: ChooseOrder would remove the detail rows and
    // write new ones, and the quantities already entered would be lost.
    if (former == wipId)
        return true;
    // Asked when there is something to lose, that is, a former order with detail rows. After a
    // "no" the combo already shows the new order, so showRequest sets it back to the stored one.
    if (former > 0 && hasDetails
        && !dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(WorkshopReturn::InputSection), QStringLiteral("MSG09")))) {
        guarded([&] { showRequest(); });
        return false;
    }
    bool chosen = false;
    guarded([&] { chosen = wr_.ChooseOrder(id_, wipId); });
    guarded([&] { showRequest(); });
    return chosen;
}

bool TfrmWipSubItemBkInput::detailEdited(int row, const QString& field)
{
    // Returns whether the quantities were stored. Typed values are not trusted to the grid alone:
    // they are written, then the row is read back from the table.
    if (row < 0 || row >= details_.rowCount())
        return false;
    const auto num = [this, row](const char* field) { return details_.value(row, QString::fromLatin1(field)).toDouble(); };
    bool stored = false;
    guarded([&] {
        // All three quantities go along even if one cell was edited, because SetQuantities stores
        // them together and derives QTY_BACK from them. A balance of 10 with 2 over-used, 1 work
        // scrap and 0 material scrap gives 7 to return.
        stored = wr_.SetQuantities(details_.value(row, QStringLiteral("ID")).toInt(), num("QTY_USED_IN_WIP"), num("QTY_SCRAP"),
                                   num("QTY_SOURCE"), details_.value(row, QStringLiteral("COMMENT")).toString());
    });
    if (!stored)
        dm_.ShowMsg(QString::fromLatin1(WorkshopReturn::InputSection), QStringLiteral("MSG10"));
    // The row as stored: the derived quantity, or the former values after a refusal.
    db::DataSet stored_;
    guarded([&] {
        stored_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_subitem_back_ITEMS_detail WHERE ID = ?"),
                     {details_.value(row, QStringLiteral("ID"))});
    });
    // If the row is gone or could not be read, the grid is left as it is. Otherwise the five
    // fields that can differ from the table are overwritten, including QTY_BACK, which the
    // operator did not type.
    if (stored_.rowCount() == 1) {
        for (const char* field : {"QTY_USED_IN_WIP", "QTY_SCRAP", "QTY_SOURCE", "QTY_BACK", "COMMENT"})
            details_.setValue(row, QString::fromLatin1(field), stored_.value(0, QString::fromLatin1(field)));
        // The fields now equal the stored row, so they should not stay in the data set as pending
        // changes.
        details_.mergeChangeLog();
        // A refused value put back keeps its cell's editor for the value typed next.
        if (!stored && !field.isEmpty())
            detailModel_->putBack(row, field);
        else
            detailModel_->refreshRow(row);
    }
    return stored;
}

bool TfrmWipSubItemBkInput::btnSubmitClick()
{
    const QString section = QString::fromLatin1(WorkshopReturn::InputSection);
    // Starts as the value that closes the dialog, but it is not looked at unless the guarded body
    // ran to its end and replaced it.
    WorkshopReturn::Submit result = WorkshopReturn::Submit::NotInPreparation;
    if (!guarded([&] {
            // The remark has to be stored before submitting, since SetComment accepts it just
            // while the request is in preparation. If the submission is then refused, the remark
            // stays stored.
            wr_.SetComment(id_, edtComment->text());
            result = wr_.SubmitRequest(id_);
        }))
        return false;
    // The refusals caused by the entries show their message and return false with the dialog still
    // open, so that the rows can be corrected. SubmitRequest has changed nothing in those cases.
    switch (result) {
    case WorkshopReturn::Submit::Submitted:
        finish();
        return true;
    case WorkshopReturn::Submit::DuplicateItem:
        dm_.ShowMsg(section, QStringLiteral("MSG06"));
        break;
    case WorkshopReturn::Submit::Unbalanced:
        dm_.Op().showMessage(QStringLiteral("请修改退库或报废数量，总和应等于余额数量"), TdmUpdata::ProgramTitle());
        break;
    case WorkshopReturn::Submit::Negative:
        dm_.ShowMsg(section, QStringLiteral("MSG10"));
        break;
    case WorkshopReturn::Submit::NoOrder:
        dm_.ShowMsg(section, QStringLiteral("MSG11"));
        break;
    case WorkshopReturn::Submit::NotInPreparation:
        // Handled elsewhere meanwhile: nothing left to enter here.
        finish();
        // True here means that the dialog is done, not that this call submitted the request.
        return true;
    }
    return false;
}

bool TfrmWipSubItemBkInput::btnCancelClick()
{
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(WorkshopReturn::InputSection), QStringLiteral("MSG08"))))
        return false;
    // The answer of Delete is not needed: false says that the request is no longer in preparation,
    // and then there is nothing left to cancel either. A database error, by contrast, keeps the
    // dialog open for another try.
    if (!guarded([&] { wr_.Delete(id_); }))
        return false;
    finish();
    return true;
}

// Returns whether body ran through without a DbError, not whether its work succeeded; callers
// carry that out in a captured variable. At a throw the rest of body is skipped. Exceptions of
// other types pass through.
bool TfrmWipSubItemBkInput::guarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

void TfrmWipSubItemBkInput::finish()
{
    // Must be set before close(), so that closeEvent neither asks about typed work nor deletes a
    // request that was just submitted.
    closing_ = true;
    close();
}

void TfrmWipSubItemBkInput::closeEvent(QCloseEvent* event)
{
    // Reached with closing_ false when the window is closed directly. Three cases follow: with
    // work entered, the operator confirms and the request is kept; a new request without work is
    // deleted; an existing one without changes is left alone.
    if (!closing_) {
        // Ignored in advance, so each early return below leaves the dialog open; the event is
        // accepted once everything has succeeded.
        event->ignore();
        if (hasTypedWork()) {
            // Kept in preparation once agreed: a quantity still typed is written as leaving its
            // cell writes it (refused: said, the dialog stays), the remark with it.
            if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(WorkshopReturn::InputSection), QStringLiteral("MSG12")))
                || !ui::EndHeldTyping(gridDetail, &dm_.Op()) || !guarded([&] { wr_.SetComment(id_, edtComment->text()); }))
                return;
        } else if (created_ && !guarded([&] { wr_.Delete(id_); })) {
            // Deleting the empty request failed. The dialog stays open so that the request is not
            // left behind unnoticed; closing again repeats the attempt.
            return;
        }
        closing_ = true;
        event->accept();
    }
    TfdForm::closeEvent(event);
}

// --- Approvals ---------------------------------------------------------------------------------

TfrmWipSubItemBKAd1::TfrmWipSubItemBKAd1(TdmUpdata& dm, QWidget* parent) : TfrmWipSubItemBKAd1(dm, 1, parent) {}

TfrmWipSubItemBKAd1::TfrmWipSubItemBKAd1(TdmUpdata& dm, int level, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), wr_(dm), level_(level)
{
    // Both tables are indexed with level - 1, so level must be 1, 2 or 3; other values would read
    // past them. Level 2, for instance, takes the second title and the second button text.
    static const char* const titles[] = {"车间物料退库审核", "车间物料退库物控审批", "车间物料退库批准"};
    static const char* const approve[] = {"同意，提交物控", "同意，提交批准", "批准"};
    setObjectName(QStringLiteral("TfrmWipSubItemBKAd%1").arg(level));
    setWindowTitle(QString::fromUtf8(titles[level - 1]));
    resize(1000, 640);
    // Each level lists the requests waiting for it: level 1 those in state '2', level 2 in '3' and
    // level 3 in '4'.
    const auto [sql, values] = WorkshopReturn::ListQuery(WorkshopReturn::StateOfLevel(level));
    ShowReturnLevels(*this, sql.left(sql.indexOf(QStringLiteral(" ORDER BY"))), values);
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btnApprove = addButton(QStringLiteral("btnApprove"), QString::fromUtf8(approve[level - 1]), [this] { btnApproveClick(); }, edit);
    btnBack = addButton(QStringLiteral("btnBack"), QStringLiteral("返回修改"), [this] { btnBackClick(); }, edit);
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    // Comes last, after the columns, levels and query have been set.
    runQuery();
}

// Shared by both buttons. The request moves if it is still in this level's state; when a second
// approver was faster, the result is false and the fresh read takes the row off the list.
bool TfrmWipSubItemBKAd1::act(bool approve)
{
    if (!rights().canEdit)
        return false;
    const int id = CurrentKey(*this);
    if (id == 0) {
        // Approving takes the message from the section of its own level, while sending back uses
        // the section of level 1 at all levels.
        dm_.ShowMsg(approve ? QStringLiteral("frmWipSubItemBKAd%1").arg(level_) : QStringLiteral("frmWipSubItemBKAd1"),
                    QStringLiteral("MSG01"));
        return false;
    }
    bool moved = false;
    if (!guarded([&] { moved = approve ? wr_.Approve(id, level_) : wr_.SendBack(id, level_); }))
        return false;
    readAgain();
    // With nothing left to approve the form closes itself. The zero timer postpones this until the
    // click has been handled, and having this form as its context, it does not fire if the form is
    // destroyed first.
    if (rowCount() == 0)
        QTimer::singleShot(0, this, [this] { close(); });
    return moved;
}

bool TfrmWipSubItemBKAd1::btnApproveClick()
{
    return act(true);
}

bool TfrmWipSubItemBKAd1::btnBackClick()
{
    return act(false);
}

void TfrmWipSubItemBKAd1::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close; the counters are left alone when it
    // stays open.
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    guarded([&] {
        // The first counter is recounted at each level, and levels 2 and 3 add their own. The
        // condition keeps level 1 from recounting its number twice.
        dm_.RecountWorkNum(QStringLiteral("WIPITMBKAD1"));
        if (level_ > 1)
            dm_.RecountWorkNum(QString::fromLatin1(WorkshopReturn::MenuOfLevel(level_)));
    });
}

// --- Query of received returns -----------------------------------------------------------------

QString TfrmWipSubItemBKQry::ReceivedSelect()
{
    // Returns one row per receipt line, linked to the request by header id and to the component by
    // detail ID. The inner joins leave out requests not yet received. The type and operation
    // filters are needed because header ids of other kinds of documents could coincide. A return
    // of 7 received as 4 and 3 gives two rows, both with QTY_BACK 7, so that column must not be
    // summed over rows.
    return QStringLiteral("SELECT e.id AS LINE_ID, a.CREATION_DATE, b.ITEM_CODE AS PRODUCT_CODE, b.ITEM_NAME AS PRODUCT_NAME, "
                          "b.QTY_BACK_ASK, c.ITEM_CODE AS subItemcode, c.ITEM_NAME AS subItemName, c.QTY_NEED, c.QTY_USED_IN_WIP, "
                          "c.QTY_BACK, e.Trans_QUANTITY, e.Trans_QUANTITY2, c.QTY_SCRAP, c.QTY_SOURCE, c.WIP_CODE, a.ASKED_byCode, "
                          "a.ASKED_byName, a.COMMENT, a.CUR_STATE FROM WIP_subitem_back_main a JOIN WIP_subitem_back_ITEMS b ON "
                          "b.Main_id = a.id JOIN WIP_subitem_back_ITEMS_detail c ON c.Main_id = b.ID JOIN "
                          "inv_material_transactions_main d ON d.SOURCE_HEADER_ID = a.id AND d.Transaction_type = 'I' AND "
                          "d.OPERATE_TYPE = 'WIBK' JOIN inv_material_transactions_Detail e ON e.doc_ID = d.ID AND "
                          "e.SOURCE_LINE_ID = c.ID");
}

TfrmWipSubItemBKQry::TfrmWipSubItemBKQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent)
{
    setObjectName(QStringLiteral("TfrmWipSubItemBKQry"));
    setWindowTitle(QStringLiteral("车间退库查询"));
    grid()->setObjectName(QStringLiteral("Grid1"));
    // The field names are the columns and aliases of ReceivedSelect, where ITEM_CODE and ITEM_NAME
    // occur for both product and component and are told apart by alias. Renaming one there
    // requires the same here.
    setColumns({GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("申请时间")),
                GridColumn::text(QStringLiteral("PRODUCT_CODE"), QStringLiteral("产品编码")),
                GridColumn::text(QStringLiteral("PRODUCT_NAME"), QStringLiteral("产品名称")),
                GridColumn::number(QStringLiteral("QTY_BACK_ASK"), QStringLiteral("计划")),
                GridColumn::text(QStringLiteral("subItemcode"), QStringLiteral("物料编码")),
                GridColumn::text(QStringLiteral("subItemName"), QStringLiteral("物料名称")),
                GridColumn::number(QStringLiteral("QTY_NEED"), QStringLiteral("额定余料")),
                GridColumn::number(QStringLiteral("QTY_USED_IN_WIP"), QStringLiteral("超额使用")),
                GridColumn::number(QStringLiteral("QTY_BACK"), QStringLiteral("申请退库")),
                GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("完好入库")),
                GridColumn::number(QStringLiteral("Trans_QUANTITY2"), QStringLiteral("废品接收")),
                GridColumn::number(QStringLiteral("QTY_SCRAP"), QStringLiteral("工废")),
                GridColumn::number(QStringLiteral("QTY_SOURCE"), QStringLiteral("料废")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::text(QStringLiteral("ASKED_byCode"), QStringLiteral("申请人编码")),
                GridColumn::text(QStringLiteral("ASKED_byName"), QStringLiteral("申请人")),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("退库说明")),
                GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态"))});
    // The receipt line's id is the key, since request and component ids repeat when a component
    // was received in several lines.
    setListQuery(ReceivedSelect(), {}, QStringLiteral("LINE_ID"));
    filterBar()->setDateField(QStringLiteral("CREATION_DATE"), QStringLiteral("申请日期"));
    filterBar()->setTextFields({QStringLiteral("PRODUCT_CODE"), QStringLiteral("subItemcode")}, QStringLiteral("产品/物料编码"));
    const QDate today = QDate::currentDate();
    filterBar()->setSessionDate(today);
    // The range applies to the day of the request, not of the receipt: CREATION_DATE is taken from
    // the request header. A return asked for 40 days ago and received today is outside the initial
    // range.
    filterBar()->setDateRange(today.addDays(-30), today.addDays(1));
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    runQuery();
}

void RegisterWorkshopReturnForms(FormRegistry& registry)
{
    // Joins a menu code with a class name and a factory. The factory runs when the form is opened,
    // not here, so registering creates no window and needs no database.
    const auto form = [&registry](const char* code, const char* className, FormFactory create) {
        registry.Register(QString::fromLatin1(code), FormOf(QString::fromLatin1(className), std::move(create)));
    };
    form(TfrmWipSubItemBkAsk::MenuCode, "TfrmWipSubItemBkAsk",
         [](TdmUpdata& dm, QWidget* p) { return new TfrmWipSubItemBkAsk(dm, p); });
    // The approval levels are registered as separate classes, because each has its own menu code,
    // although they share the behaviour written for level 1.
    form(TfrmWipSubItemBKAd1::MenuCode, "TfrmWipSubItemBKAd1",
         [](TdmUpdata& dm, QWidget* p) { return new TfrmWipSubItemBKAd1(dm, p); });
    form(TfrmWipSubItemBKAd2::MenuCode, "TfrmWipSubItemBKAd2",
         [](TdmUpdata& dm, QWidget* p) { return new TfrmWipSubItemBKAd2(dm, p); });
    form(TfrmWipSubItemBKAd3::MenuCode, "TfrmWipSubItemBKAd3",
         [](TdmUpdata& dm, QWidget* p) { return new TfrmWipSubItemBKAd3(dm, p); });
    form(TfrmWipSubItemBKQry::MenuCode, "TfrmWipSubItemBKQry",
         [](TdmUpdata& dm, QWidget* p) { return new TfrmWipSubItemBKQry(dm, p); });
    // The balance forms are registered along with these, so the caller needs one call for both
    // groups.
    RegisterWorkshopBalanceForms(registry);
}

} // namespace tarn::production
