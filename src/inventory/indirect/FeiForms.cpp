/*
 * Builds the windows through which non-production material is issued to people, taken back into
 * stock, and looked up by holder. The issue and return windows pair a navigator, which drills from
 * person to document to lines, with a document page, and both pages work against one model object
 * the window owns. A navigator button asks the model to make a document, the document page then
 * shows it, and when that page reports an end the navigator is read again and brought forward.
 * After such steps the window asks the model whether it may be closed, since nothing updates that
 * by itself. The query window has no model object: it turns its inputs into one filter and builds
 * the selects of its result pages from it.
 */
#include "inventory/indirect/FeiForms.h"
#include "inventory/indirect/IndNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditWhenShown.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/ItemClasses.h"
#include "shared/ReceiptDocPageImpl.h"
#include "shared/ShellServices.h"
#include "shared/StockDocPage.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAbstractItemModel>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tarn {

// The explicit instantiation emits the template's members in this translation unit, where
// ReceiptDocPageImpl.h makes their definitions visible. C++ requires it to stand in a namespace
// enclosing the template, hence the separate block in tarn, and FeiReturn must be a complete type
// here.
template class ReceiptDocPage<inventory::FeiReturn>;

} // namespace tarn

namespace tarn::inventory {

namespace {

using ui::GridColumn;

// Tells the user to submit or cancel the document that was made, because forcing the window shut
// locks the request for 2 hours. The issue and return windows both hand it to their document page
// as the refusal text.
const QString FeiCloseRefusal = QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此非生产单被锁2小时！");

// Recounts the window's work list as it closes; a database error is said.
void FeiRecount(TdmUpdata& dm, ui::PageHolder& form, const char* code)
{
    // The work runs long after this function has returned. So dm and form are held by reference
    // and must still exist when the window closes, and code is kept as a bare pointer that must
    // refer to a string with static lifetime.
    form.setCloseWork([&dm, &form, code] {
        // The error is caught here because an exception leaving the close work could travel into
        // Qt's event handling, which does not support that. A failed recount is shown and goes no
        // further; other exception types still pass through.
        try {
            dm.RecountWorkNum(QString::fromLatin1(code));
        } catch (const db::DbError& e) {
            form.context().op->showError(e.message());
        }
    });
}

// The person list has the same two fields in both windows, and just the captions differ.
// Need_byCode must stay among the selected fields, as the navigator uses it as the row key.
QList<GridColumn> FeiPersonColumns(const QString& code, const QString& name)
{
    return {GridColumn::text(QStringLiteral("Need_byCode"), code), GridColumn::text(QStringLiteral("Need_byName"), name)};
}

} // namespace

// --- Navigation ----------------------------------------------------------------------------------

TFeiNavigatorPage::TFeiNavigatorPage(TdmUpdata& dm, const QString& title, const QString& personsSelect,
                                     const QVariantList& scopeValues, const QString& documentsSelect,
                                     QList<GridColumn> personColumns, QList<GridColumn> documentColumns,
                                     QList<GridColumn> lineColumns)
    : ui::ListForm(FormContextOf(dm), nullptr)
{
    // The page is created without a parent. The window that makes it adds it as a page and deletes
    // it in its own destructor.
    setObjectName(QStringLiteral("TFeiNavigatorPage"));
    setWindowTitle(title);
    filterBar()->hide();
    setColumns(std::move(personColumns));
    // With the person's code as row key, that code is what the detail query receives for the
    // current person and what reopen() uses to find the person again.
    setListQuery(personsSelect, scopeValues, QStringLiteral("Need_byCode"));
    grid()->setObjectName(QStringLiteral("Grid1"));
    setDetail(std::move(documentColumns), documentsSelect, QStringLiteral("ID"));
    // The order of the values must follow the placeholders: documentsSelect has those of the scope
    // first and ends with the person's. Scope values [a, b] and person P give [a, b, P]; the issue
    // window has an empty scope and binds just [P]. The scope is captured by copy because the
    // lambda outlives the constructor's arguments.
    setDetailValues([scopeValues](const QVariant& person) { return scopeValues + QVariantList{person}; });
    detailGrid()->setObjectName(QStringLiteral("Grid3"));
    // The person's first document is current, so that its lines show and the buttons act on it.
    connect(detailRows(), &QAbstractItemModel::modelReset, this, [this] {
        // A reset also comes when the person has no documents, so the row count is tested first,
        // and a row that is already current is left alone. sourceRow(0) turns the top row of the
        // view into a model row, which under sorting need not be model row 0.
        if (detailRows()->rowCount() > 0 && detailGrid()->currentSourceRow() < 0)
            detailGrid()->setCurrentSourceRow(detailGrid()->sourceRow(0));
    });
    // The lines hang on their document through HEADER_ID, which is matched with the ID of the
    // current document row.
    setSubDetail(std::move(lineColumns), QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE HEADER_ID = ?"),
                 QStringLiteral("ID"), {QStringLiteral("ID")});
    subDetailGrid()->setObjectName(QStringLiteral("Grid2"));
    subDetailGrid()->setReadOnly(true);
    // Without the edit right the person and line lists still show their rows but take no mouse or
    // keyboard input. The document grid is not touched here.
    if (!rights().canEdit) {
        grid()->setEnabled(false);
        subDetailGrid()->setEnabled(false);
    }
    if (printButton())
        printButton()->hide();
}

// Gives 0 when no document row is current. The handlers that call this take 0 to mean "no
// document", so real IDs have to be positive.
int TFeiNavigatorPage::currentDocument() const
{
    const int row = detailCurrentRow();
    return row >= 0 ? detailRows()->value(row, QStringLiteral("ID")).toInt() : 0;
}

// Reads the persons again and returns to the one who was current. The person is remembered by key,
// not by row, because finished documents can drop people from the list: someone at row 3 may be at
// row 2 afterwards.
void TFeiNavigatorPage::reopen()
{
    // The key has to be read before runQuery(), which replaces the rows it is taken from. An
    // invalid QVariant stands for "nobody was current".
    const QVariant person = currentRow() >= 0 ? keyOfRow(currentRow()) : QVariant();
    runQuery();
    if (person.isValid()) {
        // The person is missing from the new result once their last matching document is gone.
        // Then no row is selected here.
        const int row = rowOfKey(person);
        if (row >= 0)
            grid()->setCurrentSourceRow(row);
    }
}

// --- Issue ---------------------------------------------------------------------------------------

TFeiIssueDocPage::TFeiIssueDocPage(TdmUpdata& dm, FeiIssue& issue, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), issue, parent), dm_(dm), issue_(issue)
{
    // The page keeps references to dm and issue and owns neither, so both must outlive it. The
    // window's destructor sees to this for the issue.
    setObjectName(QStringLiteral("TFeiIssueDocPage"));
    setWindowTitle(QStringLiteral("出库处理"));
    setDocumentColumns({GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                        GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单编号")),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                        GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("领料人编码")),
                        GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("领料人名称")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("申请单编号"))});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid6"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单编号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("申请单编号"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("领料人编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("领料人名称"), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    setLineColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("用后归库（选）"), true),
                    GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("需要")),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("待领")),
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
                    GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位数量")),
                    GridColumn::number(QStringLiteral("Qty_LotCanUse"), QStringLiteral("批次可用")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量"), true),
                    GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("品质")),
                    GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未出库")}, {QStringLiteral("3"), QStringLiteral("已出库")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid4"));
    // The two tinted columns are where the storekeeper enters location and quantity. They are
    // looked up by field name, which needs setLineColumns() to have run and keeps the tint right
    // if the columns are reordered.
    for (const char* field : {"WAREHOUSE_AREA_LOCATION_CODE", "Trans_QUANTITY"})
        lines->setColumnColour(linesModel()->columnOf(QString::fromLatin1(field)), QColor(0xB4, 0xD2, 0xFF));

    // The location cell drops down the item's locations and lots; the key of a row is its place.
    picks_ = std::make_shared<ui::LookupSource>(QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                                                            QStringLiteral("LotQty"), QStringLiteral("ItemClass"),
                                                            QStringLiteral("OnHand"), QStringLiteral("Created"),
                                                            QStringLiteral("Vendor")});
    // The row source is shared by page and picker: LocationEnter() puts new rows into picks_ and
    // the picker shows them. The fields named above must keep the order in which LocationEnter()
    // fills the values of a row, as they are matched by position.
    locationPicker_ = new ui::LookupDelegate(picks_, ui::LookupDelegate::Store::Code, lines);
    locationPicker_->setObjectName(QStringLiteral("wwDBLookupCombo9"));
    locationPicker_->setColumns({{QStringLiteral("CODE"), QStringLiteral("库位")}, {QStringLiteral("NAME"), QStringLiteral("仓库/库区")},
                                 {QStringLiteral("LotQty"), QStringLiteral("批次数量")}, {QStringLiteral("ItemClass"), QStringLiteral("品质")},
                                 {QStringLiteral("Created"), QStringLiteral("入库时间")}, {QStringLiteral("OnHand"), QStringLiteral("库位数量")},
                                 {QStringLiteral("Vendor"), QStringLiteral("供应商")}});
    locationPicker_->setOperator(&dm.Op());
    // One location can appear in several rows with different lots, so choosing the code already in
    // the cell may still mean a change of lot and has to reach LocationExit().
    locationPicker_->setChooseSame(true);
    // The choices depend on the line, so they are read anew before the list is used. The index
    // comes from the view and is turned into a model row, because sorting can make the two differ
    // and the issue's lines are addressed by model row.
    locationPicker_->setPrepare([this](const QModelIndex& index) { LocationEnter(linesGrid()->sourceRow(index.row())); });
    connect(locationPicker_, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        LocationExit(linesGrid()->sourceRow(index.row()), row);
    });
    lines->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")), locationPicker_);

    HideBaseActions(*this, false);
    AddPageAction(*this, "BitBtnPost", "处理完成，关闭此单", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtnPostClick(); });
    AddPageAction(*this, "btnOut", "输出明细", ui::ActionMode::Shown, ui::NoRight, [this] { btnOutClick(); });
    // Cancelling gives up the issue itself, so there is no point in first saving what was typed
    // into it.
    ui::SetDropsTyping(AddPageAction(*this, "BitBtnCancel", "取消出库", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtnCancelClick(); }));
    // The issue is meant to be ready for typing as soon as the page appears, so there is no
    // separate step to start editing.
    ui::EditWhenShown(*this, [this] { keepEditing(); });
    // The page starts empty. An issue is put on it later through showIssue(), once the model has
    // loaded or made one.
    openDocuments({}, 0);
}

TFeiIssueDocPage::~TFeiIssueDocPage() = default;

bool TFeiIssueDocPage::actionAllowed(ui::DocumentAction action) const
{
    // Issues come from a request through the navigator and end through posting or cancelling, so
    // the form's own ways to make or remove a document are refused, and printing with them. Other
    // actions are left to the base class.
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Puts the shown issue into edit mode if the model and the user's rights allow it. Calling it
// again is harmless, as a page that is already editing is skipped; showIssue() and the page's show
// hook both rely on that.
void TFeiIssueDocPage::keepEditing()
{
    if (!isEditing() && hasDocument() && issue_.isEditable() && rights().canEdit)
        editDocument();
}

// Brings the page in line with the model after an issue was loaded or made. Editing is ended first
// so that the old edit state is not carried over to the documents opened next.
void TFeiIssueDocPage::showIssue()
{
    cancelEdit();
    // The number is taken before openDocuments(), so the document the model was on is the one
    // shown in the end, whichever one the opening itself lands on. 0 means the model had none.
    const int doc = issue_.DocId();
    openDocuments(issue_.documentKeys(), 0);
    if (doc != 0)
        showDocument(doc);
    keepEditing();
}

// Fills the picker with the lots that can serve one line and tells whether there are some.
// choices_ keeps the same rows in the same order, because LocationExit() finds the chosen lot by
// its place in them.
bool TFeiIssueDocPage::LocationEnter(int row)
{
    // Emptied first, so that a row out of range or a failed read leaves an empty list instead of
    // the lots of the line visited before.
    choices_ = db::DataSet();
    if (row >= 0 && row < issue_.Lines().rowCount())
        guarded([&] { choices_ = issue_.LotChoices(row); });
    std::vector<ui::LookupRow> rows;
    for (int r = 0; r < choices_.rowCount(); ++r) {
        ui::LookupRow l;
        // The key is the place counted from 1: the third choice has r = 2 and key 3. A location
        // code could not serve as key, since it may repeat for several lots. Counting from 1 also
        // leaves 0 free, which is what a missing key converts to.
        l.values = {QVariant(r + 1), QVariant(CellText(choices_, r, "LOCATION_CODE")),
                    QVariant(QString(CellText(choices_, r, "WAREHOUSE_CODE") + QLatin1Char('/')
                                     + CellText(choices_, r, "WAREHOUSE_AREA_CODE"))),
                    QVariant(CellNum(choices_, r, "Qty_LotCanUse")), QVariant(CellText(choices_, r, "ItemClass")),
                    QVariant(CellNum(choices_, r, "current_Number")),
                    QVariant(choices_.value(r, QStringLiteral("CREATION_DATE")).toDateTime().toString(QStringLiteral("yyyy-MM-dd"))),
                    QVariant(CellText(choices_, r, "vendor_name"))};
        rows.push_back(std::move(l));
    }
    // The rows are replaced even when there are none, otherwise the picker would go on offering
    // those of the previous line.
    picks_->setRows(std::move(rows));
    return choices_.rowCount() > 0;
}

// Gives the chosen lot to the model and returns whether the model took it. It depends on choices_
// still being the set that LocationEnter() read for this line.
bool TFeiIssueDocPage::LocationExit(int row, const ui::LookupRow& chosen)
{
    // Undoes the counting from 1: key 3 becomes index 2, and a missing key becomes -1, which the
    // range test below turns away.
    const int pick = chosen.key.toInt() - 1;
    if (row < 0 || row >= issue_.Lines().rowCount() || pick < 0 || pick >= choices_.rowCount())
        return false;
    bool taken = false;
    guarded([&] { taken = issue_.ChooseLot(row, choices_, pick); });
    // Reloaded whether the lot was taken, refused or the call failed, so the grid shows what the
    // model holds and not what the picker left in the cell. The row is then made current again, as
    // a reload can lose it.
    linesModel()->reload();
    linesGrid()->setCurrentSourceRow(row);
    return taken;
}

// Runs after a post or cancel that went through without an error. If the issue is finished the
// page is emptied; otherwise it stays and its lines are read again from the model.
void TFeiIssueDocPage::afterRun(int result)
{
    using R = FeiIssue::Result;
    // HasDocument() is asked as well as the result, so the page is also cleared when the model has
    // let go of the issue under some other result.
    if (R(result) == R::Done || R(result) == R::Dropped || !issue_.HasDocument()) {
        cancelEdit();
        openDocuments({}, 0);
    } else {
        linesModel()->reload();
    }
    // Called last, when the page already matches the model, because the window's callback may read
    // the request list again and switch to another page.
    if (finished_)
        finished_(result);
}

// Posts the shown issue and returns the model's result as an int. With no document it answers
// Refused without asking the model.
int TFeiIssueDocPage::BitBtnPostClick()
{
    if (!hasDocument())
        return int(FeiIssue::Result::Refused);
    FeiIssue::Result result = FeiIssue::Result::Refused;
    // After an error afterRun() is skipped: the issue stays on the page and the window's callback
    // is not told.
    if (!guarded([&] { result = issue_.Post(); }))
        return int(FeiIssue::Result::Failed);
    afterRun(int(result));
    return int(result);
}

// Works like posting, except that hasDocument() is not tested first; whether there is something to
// cancel is left to the model.
int TFeiIssueDocPage::BitBtnCancelClick()
{
    FeiIssue::Result result = FeiIssue::Result::Refused;
    if (!guarded([&] { result = issue_.Cancel(); }))
        return int(FeiIssue::Result::Failed);
    afterRun(int(result));
    return int(result);
}

void TFeiIssueDocPage::btnOutClick()
{
    if (!hasDocument())
        return;
    // The proposed title is the recipient's name, the text of MSG10 and today's date, joined
    // without separators. A blank wanted between them has to be part of the message text.
    dm_.Shell().ShowExportDialog(*linesGrid(), CellText(issue_.Header(), 0, "vendor_name")
                                                   + dm_.GetMsg(FeiOutSection, QStringLiteral("MSG10"))
                                                   + dm_.TodayDateOnly().toString(QStringLiteral("yyyy-MM-dd")));
}

TfrmInv_FeiOut::TfrmInv_FeiOut(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), issue_(std::make_unique<FeiIssue>(dm))
{
    // Both pages depend on issue_, which the initializer list has already created. The order below
    // matters: the pages are built first, then an open issue is looked for, then the close rule is
    // applied and the requests are read.
    setObjectName(QString::fromLatin1(FeiOutClass));
    setWindowTitle(QStringLiteral("非生产物料出库"));
    // The person query and the document query must keep the same state and type conditions. If
    // they drift apart, people are listed who have no documents below them, or requests cannot be
    // reached. The conditions are literals, so the scope values are empty and the person's code is
    // the one bound value.
    requests_ = new TFeiNavigatorPage(
        dm, QStringLiteral("申领导航"),
        QStringLiteral("SELECT DISTINCT Need_byCode, Need_byName, Need_byID FROM person_item_transactions_main WHERE "
                       "CUR_STATE = '4' AND Transaction_type = 'O'"),
        {},
        QStringLiteral("SELECT * FROM person_item_transactions_main WHERE Transaction_type = 'O' AND CUR_STATE = '4' AND "
                       "Need_byCode = ?"),
        FeiPersonColumns(QStringLiteral("领用人编码"), QStringLiteral("领用人名称")),
        {GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("申领单号")),
         GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
         GridColumn::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核")),
         GridColumn::dateTime(QStringLiteral("APPROVE1DATE"), QStringLiteral("审核时间")),
         GridColumn::text(QStringLiteral("APPROVE2NAME"), QStringLiteral("审批")),
         GridColumn::dateTime(QStringLiteral("APPROVE2DATE"), QStringLiteral("审批时间")),
         GridColumn::text(QStringLiteral("CREATED_byCode"), QStringLiteral("申领人编码")),
         GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("申领人名称"))},
        {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
         GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
         GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
         GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
         GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("申领数量")),
         GridColumn::choice(QStringLiteral("USE_TYPE"), QStringLiteral("借用（选）"),
                            {{IndBorrowed, QStringLiteral("借用")}, {IndConsumed, QStringLiteral("消耗")}}),
         GridColumn::date(QStringLiteral("NEED_DATE"), QStringLiteral("需要日期")),
         GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("实领数量"))});
    docs_ = new TFeiIssueDocPage(dm, *issue_, context());
    addPage(requests_, QStringLiteral("申领导航"));
    addPage(docs_, QStringLiteral("出库处理"));
    requests_->addButton(QStringLiteral("btnMake"), QStringLiteral("生成出库单"), [this] { btnMakeClick(); }, {.needsEdit = true});
    requests_->addButton(QStringLiteral("btnEnd"), QStringLiteral("结束订单"), [this] { btnEndClick(); }, {.needsEdit = true});
    // Leaving is offered without needsEdit, unlike the two buttons that change data.
    requests_->addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    docs_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    docs_->setCloseRefusal(FeiCloseRefusal);
    // The close rule is renewed whatever the outcome. While the model still has an issue the user
    // stays on it; once it is gone, the requests are read again and shown. The result itself is
    // ignored, as HasDocument() already answers the question.
    docs_->setOnFinished([this](int) {
        followCloseRule();
        if (issue_->HasDocument())
            return;
        requests_->reopen();
        showPage(requests_);
    });
    // An issue left open by anybody is shown at once.
    if (guarded([&] { issue_->LoadOpen(); }) && issue_->HasDocument())
        docs_->showIssue();
    // Has to come after LoadOpen(), because an issue found open is what may forbid closing. It
    // also runs when the load failed, so the page starts with a defined rule.
    followCloseRule();
    requests_->runQuery();
    FeiRecount(dm_, *this, FeiOutCode);
}

// The pages refer to issue_, which is destroyed as a member before the QWidget base deletes its
// children. Deleting the pages here makes them go first; a deleted QObject removes itself from its
// parent, so they are not deleted twice.
TfrmInv_FeiOut::~TfrmInv_FeiOut()
{
    delete docs_;
    delete requests_;
}

// Copies the model's answer to the document page. That answer is not watched, so code that opens
// or finishes an issue has to call this afterwards.
void TfrmInv_FeiOut::followCloseRule()
{
    if (issue_->CanClose())
        docs_->allowClose();
    else
        docs_->holdClose();
}

// Makes an issue from the current request and shows it. Returns true just when this call made one,
// so false can also mean that an issue already open was brought up.
bool TfrmInv_FeiOut::btnMakeClick()
{
    const int request = requests_->currentDocument();
    // The document shown is left first: what was typed into it is saved after asking, or it
    // stays shown and nothing is made.
    if (request > 0 && !leaveShown(*docs_))
        return false;
    FeiIssue::Result result = FeiIssue::Result::Refused;
    // ran separates an error from a refusal. The close rule is renewed in both cases, since the
    // model may have changed before it stopped.
    const bool ran = guarded([&] { result = issue_->Make(request); });
    followCloseRule();
    // The test is whether the model holds an issue, not whether the result is Done. If it holds
    // none, or an error occurred, the requests are read again, as the list may be out of date.
    if (ran && issue_->HasDocument()) {
        docs_->showIssue();
        showPage(docs_);
    } else {
        requests_->reopen();
    }
    return ran && result == FeiIssue::Result::Done;
}

// Ends the current request without an issue being made from it, and returns true if the model
// reports it as done.
bool TfrmInv_FeiOut::btnEndClick()
{
    const int request = requests_->currentDocument();
    FeiIssue::Result result = FeiIssue::Result::Refused;
    if (!guarded([&] { result = issue_->EndRequest(request); }))
        return false;
    // If the request was not ended and the model holds an issue, that issue is put in front of the
    // user to be dealt with first. Otherwise the list is read again, so that an ended request
    // disappears from it.
    if (issue_->HasDocument() && result != FeiIssue::Result::Done) {
        docs_->showIssue();
        showPage(docs_);
        return false;
    }
    requests_->reopen();
    return result == FeiIssue::Result::Done;
}

// --- Return receipt ------------------------------------------------------------------------------

TFeiReturnDocPage::TFeiReturnDocPage(TdmUpdata& dm, FeiReturn& receipt, ui::FormContext ctx, QWidget* parent)
    : ReceiptDocPage(dm, receipt, std::move(ctx), parent, {"保存并提交", "lstBarcode", nullptr, true})
{
    setObjectName(QStringLiteral("TFeiReturnDocPage"));
    setWindowTitle(QStringLiteral("入库处理"));
    setDocumentColumns({GridColumn::date(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("入库时间")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单号")),
                        GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                        GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("制单人")),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid4"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("退库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("退库人编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("退库人名称"), true)});
    setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("退库申请数量")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"), true),
                    ItemClassColumn(QStringLiteral("品质"), ItemGrades::Plain),
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
                    GridColumn::text(QStringLiteral("ITEM_VERTION"), QStringLiteral("项目版本")),
                    GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    linesGrid()->setObjectName(QStringLiteral("Grid5"));
    // The columns and header rows belong to this class and are set after the base constructor has
    // run. So the shared building step is called here, at the end, and not from that constructor.
    buildReceiptPage();
}

TFeiReturnDocPage::~TFeiReturnDocPage() = default;

TfrmInv_FeiRetrun::TfrmInv_FeiRetrun(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), receipt_(std::make_unique<FeiReturn>(dm)),
      ticks_(std::make_unique<ui::TableListEdits>(QStringLiteral("person_item_transactions_main"), QStringLiteral("ID")))
{
    setObjectName(QString::fromLatin1(FeiInClass));
    setWindowTitle(QStringLiteral("非生产物料退库入库"));
    // The same condition narrows persons and documents, and the document query adds " AND
    // Need_byCode = ?" directly after it. An OR at its outer level would therefore need
    // parentheses, and its placeholders must match ScopeValues() in number and order.
    const QString scope = receipt_->ScopeWhere();
    returns_ = new TFeiNavigatorPage(
        dm, QStringLiteral("非生产退库申请"),
        QStringLiteral("SELECT DISTINCT Need_byCode, Need_byName, Need_byID FROM person_item_transactions_main WHERE ") + scope,
        receipt_->ScopeValues(),
        QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ") + scope + QStringLiteral(" AND Need_byCode = ?"),
        FeiPersonColumns(QStringLiteral("退库人编码"), QStringLiteral("退库人名称")),
        {GridColumn::flag(QStringLiteral("opState"), QStringLiteral("返回（选）"), true),
         GridColumn::text(QStringLiteral("Transaction_type"), QStringLiteral("类型")),
         GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("退库单号")),
         GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("日期")),
         GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))},
        {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
         GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
         GridColumn::text(QStringLiteral("ITEM_DESCRIPTION"), QStringLiteral("描述")),
         GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
         GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
         GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("退库数量"))});
    // The navigator receives a plain pointer while the window keeps ownership, so ticks_ must live
    // longer than returns_.
    returns_->setDetailEdits(ticks_.get());
    // A tick is stored as soon as it is set. btnSendBackClick() hands no rows to the model, so the
    // ticks must already be saved when that button is pressed.
    if (receipt_->CanEdit())
        returns_->setDetailEditable(QStringLiteral("opState"), ui::ListWrite::AtOnce);
    docs_ = new TFeiReturnDocPage(dm, *receipt_, context());
    addPage(returns_, QStringLiteral("非生产退库申请"));
    addPage(docs_, QStringLiteral("入库处理"));
    returns_->addButton(QStringLiteral("btnMake"), QStringLiteral("生成入库单"), [this] { btnMakeClick(); }, {.needsEdit = true});
    returns_->addButton(QStringLiteral("btnSendBack"), QStringLiteral("返回修改"), [this] { btnSendBackClick(); }, {.needsEdit = true});
    returns_->addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    docs_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    docs_->setCloseRefusal(FeiCloseRefusal);
    docs_->setOnFinished([this](int, bool) {
        followCloseRule();
        if (receipt_->HasDocument())
            return;
        returns_->reopen();
        showPage(returns_);
    });
    // A receipt left open is put on its page straight away. If loading fails, the window still
    // opens and the return requests are listed as usual.
    if (guarded([&] { receipt_->LoadOpen(); }) && receipt_->HasDocument())
        docs_->showReceipt();
    followCloseRule();
    returns_->runQuery();
    FeiRecount(dm_, *this, FeiInCode);
}

// As in the issue window, the pages go before the members they use: docs_ refers to receipt_, and
// returns_ points to ticks_.
TfrmInv_FeiRetrun::~TfrmInv_FeiRetrun()
{
    delete docs_;
    delete returns_;
}

void TfrmInv_FeiRetrun::followCloseRule()
{
    if (receipt_->CanClose())
        docs_->allowClose();
    else
        docs_->holdClose();
}

// Makes a receipt from the current return request. Unlike the issue window, it asks to leave the
// shown document even when no request is current.
bool TfrmInv_FeiRetrun::btnMakeClick()
{
    const int ret = returns_->currentDocument();
    // The receipt shown is left first (the open receipt is read again in its place): what was
    // typed into it is saved after asking, or it stays shown and nothing is made.
    if (!leaveShown(*docs_))
        return false;
    FeiReturn::Result result = FeiReturn::Result::Refused;
    const bool ran = guarded([&] { result = receipt_->Make(ret); });
    followCloseRule();
    // The model is asked regardless of ran. After an error a receipt that is still open is shown
    // again, which keeps page and model in step; the return value still reports false.
    if (receipt_->HasDocument()) {
        docs_->showReceipt();
        showPage(docs_);
    } else {
        returns_->reopen();
    }
    return ran && result == FeiReturn::Result::Done;
}

// Sends the ticked requests back and returns how many were moved. 0 stands both for an error and
// for nothing moved.
int TfrmInv_FeiRetrun::btnSendBackClick()
{
    int moved = 0;
    if (!guarded([&] { moved = receipt_->SendBack(); }))
        return 0;
    returns_->reopen();
    // With no person left in the list there is nothing more to do, so the window closes itself.
    // This goes through the normal close, which the document page can still refuse while it holds
    // a receipt.
    if (returns_->rowCount() == 0)
        close();
    return moved;
}

// --- Holdings query ------------------------------------------------------------------------------

TfrmInvFeiQry::TfrmInvFeiQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(FeiQueryClass));
    setWindowTitle(QStringLiteral("非生产物料保有查询"));
    filterBar()->hide();
    // The end is tomorrow, so today's records fall inside the range whether or not its last day
    // counts. The start is reckoned from the end, not from today: if today is the 10th, the range
    // runs from the 6th to the 11th.
    end_ = new QDateEdit(dm.TodayDateOnly().addDays(1));
    start_ = new QDateEdit(end_->date().addDays(-5));
    for (QDateEdit* d : {start_, end_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    start_->setObjectName(QStringLiteral("dtpBDate"));
    start_->setToolTip(QStringLiteral("开始日期"));
    end_->setObjectName(QStringLiteral("dtpEDate"));
    end_->setToolTip(QStringLiteral("结束日期"));
    person_ = new ui::LookupCombo;
    person_->setObjectName(QStringLiteral("cbxEmp"));
    person_->setToolTip(QStringLiteral("员工"));
    person_->setSource(std::make_shared<ui::LookupSource>(dm.Data_01(), FeiQuery::PersonsSelect()),
                       {{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("姓名")}});
    person_->setOperator(&dm.Op());
    // An empty box is a valid choice here and means everybody; Filter() turns it into person 0.
    person_->setAllowEmpty(true);
    person_->setShowName(true);
    item_ = new QLineEdit;
    item_->setObjectName(QStringLiteral("edtItemCode"));
    item_->setToolTip(QStringLiteral("物料编码"));
    item_->setMaxLength(60);
    addInput(QStringLiteral("开始日期"), start_);
    addInput(QStringLiteral("结束日期"), end_);
    addInput(QStringLiteral("员工"), person_);
    addInput(QStringLiteral("物料编码"), item_);

    FeiQueryFilter none;
    QVariantList values;
    setColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("原单价")),
                GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("原数量")),
                GridColumn::number(QStringLiteral("QUANTITY_CUR"), QStringLiteral("当前保有数量")),
                GridColumn::text(QStringLiteral("userName"), QStringLiteral("员工")),
                GridColumn::number(QStringLiteral("empID"), QStringLiteral("雇员ID"))});
    grid()->setObjectName(QStringLiteral("gridHeld"));
    pages_[FeiQuery::Held] = grid();
    // Select() fills values through its reference, so it has to be a statement of its own. Inside
    // the call below, the text and the values could be evaluated in either order.
    const QString select = FeiQuery::Select(FeiQuery::Held, none, values);
    // The sorting is cut off at the last " ORDER BY", so one inside a subquery survives: "SELECT a
    // FROM t ORDER BY a" becomes "SELECT a FROM t". Without a match the index is -1, and left(-1)
    // returns the whole text. The cut part must not contain placeholders, or values would hold too
    // many entries.
    setListQuery(select.left(select.lastIndexOf(QStringLiteral(" ORDER BY"))), values, QStringLiteral("id"));

    // Issues and returns read the same stock fields and differ just in the captions of the two
    // quantities. The captions arrive as narrow literals and are decoded as UTF-8.
    const auto stockColumns = [](const char* asked, const char* given) {
        return QList<GridColumn>{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                                 GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                                 GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                                 GridColumn::number(QStringLiteral("QTY_NEEDED"), QString::fromUtf8(asked)),
                                 GridColumn::number(QStringLiteral("Trans_QUANTITY"), QString::fromUtf8(given)),
                                 GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
                                 GridColumn::text(QStringLiteral("REQUEST_DOC_CODE"), QStringLiteral("申领单号")),
                                 GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("出库时间")),
                                 GridColumn::text(QStringLiteral("Need_byCode"), QStringLiteral("人员编码")),
                                 GridColumn::text(QStringLiteral("Need_byName"), QStringLiteral("人员名称")),
                                 GridColumn::text(QStringLiteral("CREATED_byName"), QStringLiteral("操作人")),
                                 GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
    };
    // Scraps and transfers share the first five columns; the ones peculiar to each are appended
    // after them.
    const auto changeColumns = [](const char* asked, const char* done, QList<GridColumn> own) {
        QList<GridColumn> c{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                            GridColumn::number(QStringLiteral("QUANTITY"), QString::fromUtf8(asked)),
                            GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QString::fromUtf8(done))};
        return c + own;
    };
    // The grids are stored under their FeiQuery::Page value, which btnQueryClick() later uses to
    // give each select to the right grid.
    pages_[FeiQuery::Issues] = addResultPage(QStringLiteral("当前保有资产"), QStringLiteral("非生产出库记录"),
                                             stockColumns("申领数量", "发放数量"));
    pages_[FeiQuery::Returns] = addPagedResultPage(QStringLiteral("当前保有资产"), QStringLiteral("gridReturns"),
                                                   QStringLiteral("非生产归还记录"), stockColumns("申请归还数量", "实际归还数量"));
    pages_[FeiQuery::Scraps] = addSummaryPage(
        QStringLiteral("当前保有资产"), QStringLiteral("gridScraps"), QStringLiteral("非生产报废记录"),
        changeColumns("申请报废数量", "实际报废数量",
                      {GridColumn::text(QStringLiteral("Need_byCode"), QStringLiteral("报废人编码")),
                       GridColumn::text(QStringLiteral("Need_byName"), QStringLiteral("报废人名称")),
                       GridColumn::text(QStringLiteral("APPROVE1NAME"), QStringLiteral("审核")),
                       GridColumn::dateTime(QStringLiteral("APPROVE1DATE"), QStringLiteral("审核时间")),
                       GridColumn::text(QStringLiteral("APPROVE2NAME"), QStringLiteral("审批")),
                       GridColumn::dateTime(QStringLiteral("APPROVE2DATE"), QStringLiteral("审批时间"))}));
    pages_[FeiQuery::Transfers] = addSummaryPage(
        QStringLiteral("当前保有资产"), QStringLiteral("gridTransfers"), QStringLiteral("非生产转移记录"),
        changeColumns("申请数量", "变更数量",
                      {GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("转移单号")),
                       GridColumn::text(QStringLiteral("Need_byCode"), QStringLiteral("转出人编码")),
                       GridColumn::text(QStringLiteral("MoveToCode"), QStringLiteral("接收人编码")),
                       GridColumn::text(QStringLiteral("CREATED_byCode"), QStringLiteral("操作人编码")),
                       GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("日期"))}));
    if (exportButton())
        exportButton()->hide();
    if (printButton())
        printButton()->hide();
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { btnOutClick(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    // Has to stay at the end: it hands queries to the result grids, so they must exist, and it
    // reads the inputs. It also replaces the unfiltered list query set above with one for the
    // default dates.
    btnQueryClick();
}

ui::GridView* TfrmInvFeiQry::page(FeiQuery::Page p) const
{
    // Returns null for a value outside the pages, which an enum can still hold after a cast from
    // an integer.
    return p >= 0 && p < FeiQuery::PageCount ? pages_[p] : nullptr;
}

FeiQueryFilter TfrmInvFeiQry::Filter() const
{
    FeiQueryFilter f;
    f.from = start_->date();
    f.to = end_->date();
    // The visible text decides, not the key, so clearing the box means everybody even if the combo
    // still holds an earlier choice. Text made of blanks counts as empty too.
    const bool anyone = person_->lineEdit()->text().trimmed().isEmpty();
    f.personId = anyone ? 0 : person_->key().toInt();
    f.personCode = anyone ? QString() : person_->code();
    f.itemCode = item_->text().trimmed();
    return f;
}

// Puts the current inputs on the result pages. A start after the end is refused with a message and
// leaves the earlier results in place; equal dates are accepted and ask for a single day.
bool TfrmInvFeiQry::btnQueryClick()
{
    if (start_->date() > end_->date()) {
        dm_.ShowMsg(FeiQuerySection, QStringLiteral("MSG01"));
        return false;
    }
    const FeiQueryFilter f = Filter();
    // Gives a select without its sorting for the pages that are set up with a key field. It refers
    // to f, so it must not be kept beyond this call.
    const auto whole = [&f](FeiQuery::Page p, QVariantList& values) {
        const QString s = FeiQuery::Select(p, f, values);
        return s.left(s.lastIndexOf(QStringLiteral(" ORDER BY")));
    };
    // Each select gets a list of its own, because the values have to match the placeholders of
    // that one statement.
    QVariantList values;
    const QString held = whole(FeiQuery::Held, values);
    setListQuery(held, values, QStringLiteral("id"));
    QVariantList issueValues;
    const QString issues = whole(FeiQuery::Issues, issueValues);
    setResultQuery(issues, issueValues, QStringLiteral("LINE_ID"));
    QVariantList returnValues;
    const QString returns = whole(FeiQuery::Returns, returnValues);
    setPagedResultQuery(pages_[FeiQuery::Returns], returns, returnValues, QStringLiteral("LINE_ID"));
    // The summary pages are given no key field and take the select complete with its ORDER BY.
    for (FeiQuery::Page p : {FeiQuery::Scraps, FeiQuery::Transfers}) {
        QVariantList v;
        const QString sql = FeiQuery::Select(p, f, v);
        setSummaryQuery(pages_[p], sql, v);
    }
    // Runs last, when the five pages have their selects from the same filter, so that they answer
    // the same question.
    return runQuery();
}

void TfrmInvFeiQry::btnOutClick()
{
    // The grid in front is the one exported, and with none shown the button does nothing. This is
    // why the form's own export button is hidden.
    ui::GridView* shown = shownGrid();
    if (!shown)
        return;
    dm_.Shell().ShowExportDialog(*shown, FeiQuery::ExportTitle(person_->lineEdit()->text().trimmed(), start_->date(), end_->date()));
}

} // namespace tarn::inventory
