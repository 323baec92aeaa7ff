/*
 * Shows a work order's issue document and lets the operator finish it: choose department, ticket,
 * locations and quantities, then post or cancel. The handlers collect a choice and hand it to
 * WipIssue, which holds the header and lines; since those change beneath the grid's model, the
 * model is reloaded afterwards. lineChanged runs on every change of row or document and sets up
 * what depends on the current line: closed columns, lot lookup, picture and requirement trees.
 * Posting and cancelling both end in afterRun, which empties the page when no work is left and
 * then calls finished_. Work that may fail runs inside guarded, and a handler falls back on its
 * preset result when that reports failure.
 */
#include "production/issue/TWipIssueDocPage.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditWhenShown.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PictureBox.h"
#include "production/issue/WipIssue.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/StockDocPage.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>

namespace tarn::production {

namespace {

// Marks the three columns in which the operator settles location, lot and quantity.
const QColor WipIssueChosenColour(0xB4, 0xD2, 0xFF);

// Items made for a sales order (own-made or subcontracted) carry that order's requirements.
bool WipIssueOrderMade(db::Connection& conn, int itemId)
{
    // The type is trimmed and upper-cased before comparing, so " wip" still matches. An unknown
    // item or a NULL type becomes an empty text and counts as not order-made.
    const QString type = conn.scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {itemId})
                             .toString()
                             .trimmed()
                             .toUpper();
    return type == QLatin1String("WIP") || type == QLatin1String("SC");
}

QTableWidget* WipIssueRequirementTable(const char* name)
{
    // The three columns match by position the first three fields of the query in fillTree; a
    // change to one needs the same change in the other.
    auto* t = new QTableWidget;
    t->setObjectName(QString::fromLatin1(name));
    t->setColumnCount(3);
    t->setHorizontalHeaderLabels({QStringLiteral("原物料"), QStringLiteral("替代物料"), QStringLiteral("替代数量")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    return t;
}

} // namespace

TWipIssueDocPage::TWipIssueDocPage(TdmUpdata& dm, WipIssue& issue, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), issue, parent), dm_(dm), issue_(issue), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("TWipIssueDocPage"));
    setWindowTitle(QStringLiteral("任务令出库操作及查询 "));
    using ui::GridColumn;
    setDocumentColumns({GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("任务令号")),
                        GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("领料部门编码")),
                        GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("领料部门")),
                        GridColumn::text(QStringLiteral("SC_INV_ITEM_CODE"), QStringLiteral("产品编码")),
                        GridColumn::text(QStringLiteral("SC_INV_ITEM_NAME"), QStringLiteral("产品名称")),
                        GridColumn::text(QStringLiteral("WipOutTechCODE"), QStringLiteral("工序")),
                        GridColumn::text(QStringLiteral("WipOutDocCode"), QStringLiteral("派工单号"))});
    // The base form may have no documents grid, hence the test.
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid6"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("任务令号"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("领料部门编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("领料部门"), true),
                   ui::InspectorRow::text(QStringLiteral("SC_INV_ITEM_CODE"), QStringLiteral("产品编码"), true),
                   ui::InspectorRow::text(QStringLiteral("SC_INV_ITEM_NAME"), QStringLiteral("产品名称"), true),
                   ui::InspectorRow::text(QStringLiteral("WipOutDocCode"), QStringLiteral("派工单号"), true)});
    // The columns passed `true` (opState, the location and the quantity) are the ones lineChanged
    // closes and opens again for each line.
    setLineColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("出库（选）"), true),
                    GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("需要")),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("待领")),
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
                    GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量"), true),
                    GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位现存")),
                    GridColumn::number(QStringLiteral("Qty_LotCanUse"), QStringLiteral("批次可用")),
                    GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("质量等级")),
                    GridColumn::text(QStringLiteral("Material_Source_type"), QStringLiteral("来源")),
                    GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"))});
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}, {QStringLiteral("3"), QStringLiteral("已出库")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid4"));
    ui::DataSetModel* model = linesModel();
    for (const char* field : {"WAREHOUSE_AREA_LOCATION_CODE", "locLotCode", "Trans_QUANTITY"})
        lines->setColumnColour(model->columnOf(QString::fromLatin1(field)), WipIssueChosenColour);
    // A quantity is checked as it is written (one set back keeps the cell's editor) and again
    // whenever the cell is left, typed or not (a line raised to the item's least issue).
    connect(model, &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        if (field.compare(QLatin1String("Trans_QUANTITY"), Qt::CaseInsensitive) == 0)
            edtTqtyExit(row);
    });
    // A typed quantity can reach edtTqtyExit twice, once when written and once when the cell is
    // left, so the rule behind it has to bear being applied again to a value it has accepted.
    auto* cells = new ui::GridCellWatch(lines);
    connect(cells, &ui::GridCellWatch::cellLeft, this, [this](int row, const QString& field) {
        // (Only lines that may be typed: a document shown read-only keeps what it holds.)
        if (field.compare(QLatin1String("Trans_QUANTITY"), Qt::CaseInsensitive) == 0 && !linesModel()->isReadOnly()
            && !linesModel()->isFieldReadOnly(field))
            edtTqtyExit(row);
    });
    // The location cell offers the line item's locations and lots.
    if (context().conn) {
        // The one parameter is the item id. It starts as null, so the lookup is tied to no item
        // until lineChanged or locationEntered sets one.
        lots_ = std::make_shared<ui::LookupSource>(*context().conn, WipIssue::LotLookupSelect(dm_), QVariantList{QVariant()});
        lotPicker_ = new ui::LookupDelegate(lots_, ui::LookupDelegate::Store::Code, lines);
        lotPicker_->setObjectName(QStringLiteral("dblc_Loc"));
        lotPicker_->setColumns({{QStringLiteral("CODE"), QStringLiteral("库位")},
                                {QStringLiteral("NAME"), QStringLiteral("批号")},
                                {QStringLiteral("current_Number"), QStringLiteral("库位现存")},
                                {QStringLiteral("Qty_LotCanUse"), QStringLiteral("批次可用")},
                                {QStringLiteral("CanUse"), QStringLiteral("可否选择")}});
        lotPicker_->setOperator(&dm_.Op());
        // Without a department the cell opens read-only: MSG28 is all that is said, however it
        // was opened (a key typed, F2, a double click).
        lotPicker_->setOffers([this](const QModelIndex& index) { return locationEntered(linesGrid()->sourceRow(index.row())); });
        lines->setItemDelegateForColumn(model->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")), lotPicker_);
        // The delegate reports a row of the view, while issue_.Lines() is addressed by source row;
        // sourceRow translates, here and in the offer above. The lot travels as its key, which
        // lotChosen finds again among fresh choices.
        connect(lotPicker_, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
            lotChosen(linesGrid()->sourceRow(index.row()), row.key.toString());
        });
    }

    // Issue documents come from the order page and end by posting or 取消出库; "输出" is the page's own.
    HideBaseActions(*this);
    auto action = [this](const char* name, const char* text, ui::ActionMode mode, int rights, std::function<void()> run) {
        return AddPageAction(*this, name, text, mode, rights, std::move(run));
    };
    action("SpeedButton2", "全选", ui::ActionMode::Editing, ui::EditRight, [this] { SpeedButton2Click(); });
    action("SpeedButton3", "全不选", ui::ActionMode::Editing, ui::EditRight, [this] { SpeedButton3Click(); });
    action("sbtnOutDocAll", "显示所有未提交的出库单！", ui::ActionMode::Idle, ui::AddRight, [this] { sbtnOutDocAllClick(); });
    submit_ = action("BitBtn1", "处理完成，提交此订单", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtn1Click(); });
    action("dblc_Loc", "选择库位批次", ui::ActionMode::Editing, ui::EditRight, [this] { dblc_LocExit(); });
    action("lkpDept", "领料部门", ui::ActionMode::Editing, ui::EditRight, [this] { lkpDeptExit(); });
    action("dblk_OpDocCode", "派工单", ui::ActionMode::Editing, ui::EditRight, [this] { dblk_OpDocCodeExit(); });
    action("btnOut", "输出", ui::ActionMode::Shown, ui::NoRight, [this] { btnOutClick(); });
    action("BitBtn2", "打印领料表", ui::ActionMode::Shown, ui::NoRight, [this] { BitBtn2Click(); });
    QToolButton* design = action("btnPrnDesign", "修改报表格式", ui::ActionMode::Shown, ui::NoRight, [this] { btnPrnDesignClick(); });
    // Open to users with the print right and to the user ADMIN, whatever the case of the name.
    design->setEnabled(dm_.GlobalParams().GetCanPrint() || dm_.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN"));
    ui::SetDropsTyping(action("BitBtn5", "取消出库", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtn5Click(); }));

    auto* side = new QTabWidget;
    side->setObjectName(QStringLiteral("PageControl3"));
    auto* image = new ui::PictureBox(side);
    image->setObjectName(QStringLiteral("ImageItem"));
    // The box follows the holder: lineChanged and afterRun load or clear picture_ and do not touch
    // the widget.
    BindPicture(*picture_, *image);
    side->addTab(image, QStringLiteral("物料图片"));
    // With order planning: what the order's sales-order line and the chosen lot's line ask for.
    tv1_ = new QStandardItemModel(this);
    // Models and tables are made even with planning off, because lineChanged and afterRun clear
    // them without asking.
    tv2_ = new QStandardItemModel(this);
    req1_ = WipIssueRequirementTable("GridReq1");
    req2_ = WipIssueRequirementTable("GridReq2");
    if (dm_.IsSys201040On()) {
        for (auto [tree, requirements, name, title] :
             {std::tuple{tv1_, req1_, "tv1", "要求明细"}, std::tuple{tv2_, req2_, "TV2", "当前选择批次的相关信息"}}) {
            auto* split = new QSplitter(Qt::Vertical);
            auto* view = new QTreeView(split);
            view->setObjectName(QString::fromLatin1(name));
            view->setHeaderHidden(true);
            view->setModel(tree);
            split->addWidget(requirements);
            // Plain pointers for the lambdas below, since structured bindings cannot be captured
            // before C++20. They are captured by value because the loop's variables are gone by
            // the time a signal arrives.
            QStandardItemModel* model_ = tree;
            QTableWidget* rows = requirements;
            connect(view, &QTreeView::expanded, this, [this, model_](const QModelIndex& index) {
                // Once, for an item made for the order.
                if (model_->data(index, TdmUpdata::TreeStateRole).toInt() != 1)
                    return;
                guarded([&] {
                    if (!WipIssueOrderMade(dm_.Data_01(), model_->data(index, TdmUpdata::TreeSelectedIndexRole).toInt()))
                        return;
                    // The empty child that fillTree added to make the node expandable goes before
                    // the real ones are loaded.
                    if (QStandardItem* node = model_->itemFromIndex(index))
                        node->removeRows(0, node->rowCount());
                    // The sales-order line comes from the property fillTree left on the model, so
                    // each tree expands for its own line.
                    dm_.LoadSoSubItems(*model_, index, model_->property("soLine").toInt());
                });
            });
            // Connected after setModel, which gives the view a new selection model; a connection
            // made earlier would hang on the old one.
            connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this, model_, rows](const QModelIndex& index) { locate(*model_, *rows, index); });
            side->addTab(split, QString::fromUtf8(title));
        }
    }
    setLinesPanel(side);

    connect(lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });
    // A new document can come up with the same row number current and no row change signalled, so
    // the line's state is refreshed here too.
    connect(this, &ui::DocumentForm::documentShown, this, [this] { lineChanged(); });
    ui::EditWhenShown(*this, [this] { keepEditing(); });
    // Starts with no documents; showIssue or the "all unsubmitted" button fills the list later.
    openDocuments({}, 0);
}

// Defaulted here, where TPictureHolder is a complete type, as the unique_ptr in picture_ needs for
// its deletion.
TWipIssueDocPage::~TWipIssueDocPage() = default;

// Making, removing and the standard print are refused whatever the rights; printing here goes
// through BitBtn2Click, which checks the lots first. Everything else is left to the base form.
bool TWipIssueDocPage::actionAllowed(ui::DocumentAction action) const
{
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Puts the document into editing without a click when it is editable and the user has the right.
// Called after each step that may have ended editing; while already editing it does nothing.
void TWipIssueDocPage::keepEditing()
{
    if (!isEditing() && hasDocument() && issue_.isEditable() && rights().canEdit)
        editDocument();
}

// Reloads the page from issue_ and drops unsaved typing, so a caller that wants to keep it must
// save first, as lkpDeptExit does.
void TWipIssueDocPage::showIssue()
{
    cancelEdit();
    // Noted before the list is opened again, so that the document worked on can be brought back
    // afterwards instead of whichever one the list opens with.
    const int doc = issue_.DocId();
    openDocuments(issue_.documentKeys(), 0);
    if (doc != 0)
        showDocument(doc);
    keepEditing();
}

// The common end of posting and cancelling. `result` is a WipIssue::Result passed as int.
void TWipIssueDocPage::afterRun(int result, bool cancelled)
{
    using R = WipIssue::Result;
    // Posted, dropped, or found handled by another client: nothing is left to work on.
    if (R(result) == R::Done || R(result) == R::Dropped || !issue_.HasDocument()) {
        // Editing ends before the list is emptied, so the form is not left editing a document it
        // no longer shows.
        cancelEdit();
        openDocuments({}, 0);
        tv1_->clear();
        tv2_->clear();
        req1_->setRowCount(0);
        req2_->setRowCount(0);
        picture_->Clear();
    } else {
        // Work remains on the document, so it stays open; the reload shows whatever the attempt
        // changed in the lines.
        linesModel()->reload();
    }
    // Called last, when the page already shows the outcome. `cancelled` lets the receiver tell a
    // cancelled issue from a posted one, as both may end as Done or Dropped.
    if (finished_)
        finished_(result, cancelled);
}

int TWipIssueDocPage::BitBtn1Click()
{
    WipIssue::Result result = WipIssue::Result::Refused;
    // On a failure afterRun is skipped: the page keeps its document and finished_ is not called.
    if (!guarded([&] { result = issue_.PostIssueDoc(); }))
        return int(WipIssue::Result::Failed);
    afterRun(int(result), false);
    return int(result);
}

// Takes the same course as BitBtn1Click, with Cancel in place of posting and the flag telling
// finished_ so.
int TWipIssueDocPage::BitBtn5Click()
{
    WipIssue::Result result = WipIssue::Result::Refused;
    if (!guarded([&] { result = issue_.Cancel(); }))
        return int(WipIssue::Result::Failed);
    afterRun(int(result), true);
    return int(result);
}

// Applies a lot picked in the cell's dropdown. The choices are read anew and searched for the key,
// because ChooseLot wants a position in that data set and not a key.
int TWipIssueDocPage::lotChosen(int row, const QString& key)
{
    if (row < 0 || row >= issue_.Lines().rowCount())
        return int(WipIssue::Result::Refused);
    db::DataSet choices;
    if (!guarded([&] { choices = issue_.LotChoices(row); }))
        return int(WipIssue::Result::Refused);
    int chosen = -1;
    // Stops at the first match; `chosen` stays -1 when the lot is no longer among the choices, and
    // the line is then only redrawn.
    for (int r = 0; r < choices.rowCount() && chosen < 0; ++r)
        if (WipIssue::LotChoiceKey(choices, r) == key)
            chosen = r;
    WipIssue::Result result = WipIssue::Result::Refused;
    // With the location locked nothing is written, and the result stays Refused.
    if (chosen >= 0 && !locationLocked_)
        guarded([&] { result = issue_.ChooseLot(row, choices, chosen); });
    // A refused choice shows the line as it was.
    linesModel()->reload();
    linesGrid()->setCurrentSourceRow(row);
    // Comes last, because a change of row runs lineChanged, which empties the second tree.
    if (chosen >= 0)
        followLot(row, choices, chosen);
    return int(result);
}

bool TWipIssueDocPage::locationEntered(int row)
{
    // A document without a department offers no location: said once the cell's editor is open,
    // not while the grid opens it (a page gone by then says nothing).
    const bool offered = issue_.HasDocument() && issue_.Header().rowCount() > 0
                         && issue_.Header().value(0, QStringLiteral("Vendor_id")).toInt() != 0;
    const bool line = row >= 0 && row < issue_.Lines().rowCount();
    // Tied to the row about to be edited, which need not be the one lineChanged last saw. Without
    // a department or a valid row the value is null.
    if (lots_)
        lots_->setValues({offered && line ? issue_.Lines().value(row, QStringLiteral("ITEM_ID")) : QVariant()});
    if (!offered)
        QTimer::singleShot(0, this, [this] { guarded([&] { issue_.OffersLocations(); }); });
    return offered;
}

// The button's way to a lot: it works on the current line and asks with a list instead of the
// cell's dropdown. Its result tells Refused from what ChooseLot returned.
int TWipIssueDocPage::dblc_LocExit()
{
    const int row = linesGrid()->currentSourceRow();
    if (row < 0 || row >= issue_.Lines().rowCount() || locationLocked_)
        return int(WipIssue::Result::Refused);
    bool offered = false;
    // Ends here both when the call fails and when no location is offered; OffersLocations has then
    // told the operator why.
    if (!guarded([&] { offered = issue_.OffersLocations(); }) || !offered)
        return int(WipIssue::Result::Refused);
    db::DataSet choices;
    if (!guarded([&] { choices = issue_.LotChoices(row); }))
        return int(WipIssue::Result::Refused);
    // An empty list would leave the operator guessing, so the reason is given in its place.
    if (choices.rowCount() == 0) {
        guarded([&] { issue_.ExplainNoLots(row); });
        return int(WipIssue::Result::Refused);
    }
    QStringList options;
    // Options are added in row order, so the index that comes back is also the row in `choices`.
    // All six texts go in by one arg call, which fills the markers in a single pass; a "%2" inside
    // a location code is therefore not taken for a marker.
    for (int r = 0; r < choices.rowCount(); ++r)
        options << QStringLiteral("%1  %2  库位:%3  批次:%4  %5  %6")
                       .arg(CellText(choices, r, "LOCATION_CODE"), CellText(choices, r, "locLotCode"),
                            QString::number(choices.value(r, QStringLiteral("current_Number")).toDouble()),
                            QString::number(choices.value(r, QStringLiteral("Qty_LotCanUse")).toDouble()),
                            CellText(choices, r, "vendor_name"), CellText(choices, r, "CanUse"));
    const int chosen = dm_.Op().choose(QStringLiteral("选择库位及批次"), options, QStringLiteral("库位批次"));
    // A dismissed question gives an index outside the rows and changes nothing.
    if (chosen < 0 || chosen >= choices.rowCount())
        return int(WipIssue::Result::Refused);
    WipIssue::Result result = WipIssue::Result::Refused;
    guarded([&] { result = issue_.ChooseLot(row, choices, chosen); });
    // Reloaded whether or not the choice was taken, so the grid shows what the line really holds.
    // The row is set again afterwards, and the tree follows last, as in lotChosen.
    linesModel()->reload();
    linesGrid()->setCurrentSourceRow(row);
    followLot(row, choices, chosen);
    return int(result);
}

bool TWipIssueDocPage::lkpDeptExit()
{
    if (!hasDocument() || !context().conn)
        return false;
    db::DataSet depts;
    if (!guarded([&] { depts.load(*context().conn, QStringLiteral("SELECT ID, CODE, NAME FROM dept ORDER BY CODE")); }))
        return false;
    QStringList options;
    for (int r = 0; r < depts.rowCount(); ++r)
        options << CellText(depts, r, "CODE") + QStringLiteral("  ") + CellText(depts, r, "NAME");
    const int chosen = dm_.Op().choose(QStringLiteral("选择领料部门"), options, QStringLiteral("领料部门"));
    if (chosen < 0 || chosen >= depts.rowCount())
        return false;
    // showIssue below cancels editing, so pending changes are saved now or they would be lost. If
    // saving fails the department stays as it was.
    if (isEditing() && data().hasChanges() && !saveDocument())
        return false;
    bool set = false;
    guarded([&] { set = issue_.SetDepartment(depts.value(chosen, QStringLiteral("ID")).toInt()); });
    // Shown again even when the department was refused, which brings the page back to what issue_
    // holds and resumes editing.
    showIssue();
    return set;
}

bool TWipIssueDocPage::dblk_OpDocCodeExit()
{
    db::DataSet tickets;
    // No tickets and a failed read end alike, without a question. The list below keeps the row
    // order, so the chosen index is the ticket's row.
    if (!guarded([&] { tickets = issue_.TicketChoices(); }) || tickets.rowCount() == 0)
        return false;
    QStringList options;
    for (int r = 0; r < tickets.rowCount(); ++r)
        options << CellText(tickets, r, "doc_Code");
    const int chosen = dm_.Op().choose(QStringLiteral("选择派工单"), options, QStringLiteral("派工单"));
    if (chosen < 0 || chosen >= tickets.rowCount())
        return false;
    issue_.SetTicket(tickets.value(chosen, QStringLiteral("id")).toInt(), CellText(tickets, chosen, "doc_Code"));
    return true;
}

void TWipIssueDocPage::SpeedButton2Click()
{
    // The choice is set in the lines themselves, behind the model's back; without the reload the
    // ticks would not change on screen.
    issue_.SelectAll(true);
    linesModel()->reload();
}

void TWipIssueDocPage::SpeedButton3Click()
{
    issue_.SelectAll(false);
    linesModel()->reload();
}

// The gate before printing and exporting. Working on copies means that whatever the check writes
// into header or lines does not reach the document.
bool TWipIssueDocPage::validatedCopy()
{
    if (!hasDocument())
        return false;
    // The lines are checked (their messages shown) on copies.
    db::DataSet header = issue_.Header(), lines = issue_.Lines();
    bool complete = false;
    // Starts at -1, so a check that breaks off counts as not valid; 0 is the one value that
    // passes.
    int valid = -1;
    guarded([&] { valid = dm_.ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete); });
    return valid == 0;
}

void TWipIssueDocPage::BitBtn2Click()
{
    if (!validatedCopy())
        return;
    // The report reads issue_'s header and lines, so typed changes are saved before it runs.
    // Saving may end editing, and keepEditing resumes it.
    if (isEditing() && data().hasChanges() && !saveDocument())
        return;
    keepEditing();
    dm_.Shell().ShowMasterDetailReport(issue_.Header(), issue_.Lines(), ShellServices::BandReport,
                                       QString::fromLatin1(WipIssueTemplate));
}

void TWipIssueDocPage::btnPrnDesignClick()
{
    // Uses the same template and report kind as BitBtn2Click, so the layout designed here is the
    // one printed there.
    dm_.Shell().DesignReport(QString::fromLatin1(WipIssueTemplate), ShellServices::BandReport, &issue_.Lines());
}

void TWipIssueDocPage::btnOutClick()
{
    if (!validatedCopy())
        return;
    // A second model over the same lines, with its own columns for the export. It sits on the live
    // data, so it is made read-only, and it exists just until the dialog call returns.
    ui::DataSetModel out;
    out.setColumns({ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                    ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                    ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量")),
                    ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"))});
    out.setReadOnly(true);
    out.setDataSet(&issue_.Lines());
    dm_.Shell().ShowExportDialog(out, QStringLiteral("出库位置及批号"));
}

// Unsaved changes are saved or the step is given up, because the list about to open replaces the
// document on the page.
void TWipIssueDocPage::sbtnOutDocAllClick()
{
    if (isEditing() && data().hasChanges() && !saveDocument())
        return;
    cancelEdit();
    // The wider view is switched on just while the keys are read and the list is opened. It goes
    // off again so that a later showIssue gets the usual list.
    issue_.ShowAll(true);
    openDocuments(issue_.documentKeys(), 0);
    issue_.ShowAll(false);
    keepEditing();
}

void TWipIssueDocPage::edtTqtyExit(int row)
{
    if (row < 0 || row >= issue_.Lines().rowCount())
        return;
    // The quantity is taken from the line and not from an editor, so this works as well when the
    // cell is merely left.
    applyLineRule(row, QStringLiteral("Trans_QUANTITY"), [&] {
        return issue_.SetQuantity(row, issue_.Lines().value(row, QStringLiteral("Trans_QUANTITY")).toDouble());
    });
}

void TWipIssueDocPage::lineChanged()
{
    // Emptied first, so a line without planning data, or a read that fails further down, does not
    // leave the previous line's requirements on show.
    tv1_->clear();
    tv2_->clear();
    req1_->setRowCount(0);
    req2_->setRowCount(0);
    // Reset before the line is judged; otherwise the lock of the previous line would carry over
    // wherever the test below is not reached.
    locationLocked_ = false;
    const int row = linesGrid()->currentSourceRow();
    const bool shown = row >= 0 && row < issue_.Lines().rowCount();
    // A line of department material keeps what was taken from the department.
    const bool department =
        shown && issue_.Lines().value(row, QStringLiteral("Material_Source_type")).toString().trimmed() == QLatin1String("WKSP");
    // Read-only applies to a field of the whole model and not to one row, so it has to be set
    // afresh, on or off, for every current line.
    for (const char* field : {"Trans_QUANTITY", "opState"})
        linesModel()->setFieldReadOnly(QString::fromLatin1(field), department);
    if (!shown) {
        // Without a current line the location column is opened again, or it would keep the state
        // of the last line shown.
        linesModel()->setFieldReadOnly(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), false);
        picture_->Clear();
        return;
    }
    const int item = issue_.Lines().value(row, QStringLiteral("ITEM_ID")).toInt();
    if (lots_)
        lots_->setValues({item});
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
    if (dm_.IsSys201040On() && issue_.Header().rowCount() > 0) {
        const int order = issue_.Header().value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt();
        guarded([&] {
            db::Connection& conn = dm_.Data_01();
            const int soLine = conn.scalar(QStringLiteral("SELECT SOURCE_LINE_id FROM WIP_Main WHERE id = ?"), {order}).toInt();
            fillTree(*tv1_, *req1_, item, soLine);
            // The lot the build took for an order-made item stays while the order's kit is whole.
            locationLocked_ = WipIssueOrderMade(conn, item)
                              && issue_.Lines().value(row, QStringLiteral("Qty_LotCanUse")).toDouble() > 0
                              && issue_.KitQuantity(order) > 0;
        });
    }
    // Set after the guarded block, so a failed read leaves the location open unless the line is
    // department material.
    linesModel()->setFieldReadOnly(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), locationLocked_ || department);
}

// Fills the second tree for the lot just chosen, from the sales-order line that lot belongs to, so
// it can be compared with what the order itself asks for in the first.
void TWipIssueDocPage::followLot(int row, const db::DataSet& choices, int chosen)
{
    if (!dm_.IsSys201040On() || row < 0 || row >= issue_.Lines().rowCount() || chosen < 0 || chosen >= choices.rowCount())
        return;
    fillTree(*tv2_, *req2_, issue_.Lines().value(row, QStringLiteral("ITEM_ID")).toInt(),
             choices.value(chosen, QStringLiteral("SoLineID")).toInt());
}

// Serves both trees: one root node for the item and a table of the item changes recorded for the
// sales-order line. Nothing below the root is read until the operator expands it.
void TWipIssueDocPage::fillTree(QStandardItemModel& tree, QTableWidget& requirements, int itemId, int soLineId)
{
    tree.clear();
    requirements.setRowCount(0);
    // Kept on the model for the expansion handler, which gets nothing but an index and has no
    // other way to the line.
    tree.setProperty("soLine", soLineId);
    if (itemId <= 0)
        return;
    guarded([&] {
        db::Connection& conn = dm_.Data_01();
        QString title;
        db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE ID = ?"), {itemId});
        // Code and name are joined, such as "A100_Bolt". An unknown item leaves the title empty,
        // but the node is still added.
        if (q.next())
            title = q.value(0).toString().trimmed() + QLatin1Char('_') + q.value(1).toString().trimmed();
        auto* node = new QStandardItem(title);
        node->setEditable(false);
        node->setData(0, TdmUpdata::TreeKeyRole);
        // State 1 marks the children as not loaded yet; the expansion handler passes over a node
        // with another state.
        node->setData(1, TdmUpdata::TreeStateRole);
        node->setData(itemId, TdmUpdata::TreeSelectedIndexRole);
        // Without a child the view would draw no expander, and the `expanded` signal that loads
        // the real children could not come.
        node->appendRow(new QStandardItem()); // pending expansion
        tree.appendRow(node);
        db::Query r = conn.query(QStringLiteral("SELECT o.CODE, n.CODE, c.NdChgeToNum, c.New_Item_id FROM OM_So_Lines_Item_Changes c "
                                                "LEFT JOIN inv_items o ON o.ID = c.SUB_ITEM_ID LEFT JOIN inv_items n ON "
                                                "n.ID = c.New_Item_id WHERE c.SOLINEID = ? ORDER BY c.SUB_ITEM_ID, c.New_Item_id"),
                                 {soLineId});
        while (r.next()) {
            const int at = requirements.rowCount();
            requirements.insertRow(at);
            for (int c = 0; c < 3; ++c)
                requirements.setItem(at, c, new QTableWidgetItem(r.value(c).toString().trimmed()));
            // The fourth field, the substitute's id, is not shown but stored in the row's first
            // cell, where locate looks for it.
            requirements.item(at, 0)->setData(Qt::UserRole, r.value(3).toInt());
        }
    });
}

// Selects the requirement row whose substitute is the tree node's item, and returns that row.
// Without a match it returns -1 and leaves the selection alone; when several rows name the item
// the first is taken.
int TWipIssueDocPage::locate(QStandardItemModel& tree, QTableWidget& requirements, const QModelIndex& node)
{
    const int item = tree.data(node, TdmUpdata::TreeSelectedIndexRole).toInt();
    // The test for an id above 0 matters, because the placeholder child and a requirement without
    // a substitute both read as 0 and would otherwise match each other.
    for (int r = 0; r < requirements.rowCount(); ++r)
        if (item > 0 && requirements.item(r, 0)->data(Qt::UserRole).toInt() == item) {
            requirements.setCurrentCell(r, 0);
            return r;
        }
    return -1;
}

// Gives callers the same lookup the view's selection handler makes, with the row found as the
// result.
int TWipIssueDocPage::tv1Change(const QModelIndex& node)
{
    return locate(*tv1_, *req1_, node);
}

// As tv1Change, for the chosen lot's tree and its own table.
int TWipIssueDocPage::TV2Change(const QModelIndex& node)
{
    return locate(*tv2_, *req2_, node);
}

} // namespace tarn::production
