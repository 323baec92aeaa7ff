/*
 * Shows the generated stock-out documents with their lines, and lets the operator tick lines,
 * choose locations, scan barcodes, and submit or cancel. The data object holds the documents and
 * posts them, the choice object supplies candidates and applies the picked one, and this page
 * keeps grid, barcodes and trees in step with the current line. A shown document that may be
 * edited goes straight into editing, except while turning_ is set, which marks a change of
 * document in progress. After a submit or cancel that ran through, the finished_ callback tells
 * the owner the result.
 */
#include "sales/delivery/TfrmOM_OrderOutPut_NewDocs.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "sales/barcodes/TSoBarcodePage.h"
#include "sales/delivery/TDeliveryChoice.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewCells.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace tarn::sales {

namespace {

const QColor DeliveryChosenColour(0xB4, 0xD2, 0xFF);

// Formats, colours and the location cell are attached in the constructor by field name, so these
// columns can be reordered freely, but a renamed field must be renamed there too.
QList<ui::GridColumn> DeliveryLineColumns()
{
    using ui::GridColumn;
    return {GridColumn::flag(QStringLiteral("opState"), QStringLiteral("出库"), true),
            GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
            GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量"), true),
            GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("需求数量")),
            GridColumn::number(QStringLiteral("Qty_LotCanUse"), QStringLiteral("批次可用数量")),
            GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位数量")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("质量等级")),
            GridColumn::text(QStringLiteral("SHIP_METHOD_ACT"), QStringLiteral("送货方式"), true),
            GridColumn::text(QStringLiteral("SHIP_CODE_ACT"), QStringLiteral("货运号"), true),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true),
            GridColumn::text(QStringLiteral("CstLotNo"), QStringLiteral("客户计划号")),
            GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库")),
            GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("库区"))};
}

// The hidden grid "输出" hands to the export dialog (LocgridOut).
QList<ui::GridColumn> DeliveryExportColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
            GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"))};
}

// The view does not own its model, so the object that holds the model must outlive the tree. The
// tree has no parent until it is added to the tab widget.
QTreeView* DeliveryTree(const char* name, QStandardItemModel& model)
{
    auto* tree = new QTreeView;
    tree->setObjectName(QString::fromLatin1(name));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setModel(&model);
    return tree;
}

} // namespace

// The page keeps references to the data object and the choice, so both must outlive it. The line
// columns are set before anything calls columnOf, because formats, colours and the location
// delegate need the columns in place. The lower panel is built before the signals are connected
// and the empty list is opened, since the handlers use barcodes_ and tv1_.
TOrderOutDocsPage::TOrderOutDocsPage(TdmUpdata& dm, TSoDeliveryDocs& docs, TDeliveryChoice& choice, ui::FormContext ctx,
                                     QWidget* parent)
    : ui::DocumentForm(std::move(ctx), docs, parent), dm_(dm), docs_(docs), choice_(choice)
{
    setObjectName(QStringLiteral("TOrderOutDocsPage"));
    setWindowTitle(QStringLiteral("销售出库处理"));
    setDocumentColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("销售订单")),
                        ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
                        ui::GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
                        ui::GridColumn::text(QStringLiteral("WipOutDocCode"), QStringLiteral("客户订单号")),
                        ui::GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("生成时间"))});
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("销售订单"), true),
                   ui::InspectorRow::text(QStringLiteral("WipOutDocCode"), QStringLiteral("客户订单号"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称"), true),
                   ui::InspectorRow::text(QStringLiteral("SHIP_METHOD_CODE"), QStringLiteral("送货方式"), true)});
    setLineColumns(DeliveryLineColumns());
    // "NEW" is also the state that the submit and cancel buttons are tied to in the action rule
    // below.
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}, {QStringLiteral("3"), QStringLiteral("已提交")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid4"));
    ui::DataSetModel* model = linesModel();
    for (const char* quantity : {"Trans_QUANTITY", "QTY_NEEDED", "Qty_LotCanUse", "Trans_Location_QUANTITY"})
        lines->setColumnFormat(model->columnOf(QString::fromLatin1(quantity)), ui::ColumnFormat::number(3));
    // Where the goods come from, and how many: blue.
    for (const char* field : {"WAREHOUSE_AREA_LOCATION_CODE", "locLotCode", "Trans_QUANTITY"})
        lines->setColumnColour(model->columnOf(QString::fromLatin1(field)), DeliveryChosenColour);
    // The view does not take ownership of a column delegate; this one is a child of the grid and
    // goes with it. The two lambdas lead back to this page, which checks whether the row may be
    // chosen and refreshes the grid afterwards.
    lines->setItemDelegateForColumn(
        model->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")),
        new TDeliveryLocationCell(*lines, [this](int row) { return wwDBLookupCombo9Enter(row); },
                                  [this](int row, int choice) { wwDBLookupCombo9Exit(row, choice); }));

    // Documents are generated on the order page and discarded by "取消入库": no 新建, 删除 or
    // 提交 of the base; 提交 and 取消入库 are the delivery's own.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Print})
        if (QToolButton* b = button(base))
            b->hide();
    // The delivery's actions, each a button named as the window names it.
    auto action = [this](const char* name, const char* text, ui::ActionMode mode, int rights, void (TOrderOutDocsPage::*run)()) {
        ui::DocumentActionRule rule;
        rule.text = QString::fromUtf8(text);
        rule.mode = mode;
        rule.rights = rights;
        // Actions that work on the lines while editing, the two tick buttons, sit on the lines
        // bar.
        rule.linesBar = mode == ui::ActionMode::Editing;
        // Submit and cancel are Shown with EditRight, so they are limited to state NEW. "btnOut"
        // is Shown with NoRight and gets no limit on state, so an export does not depend on the
        // document being new.
        if (mode == ui::ActionMode::Shown && rights == ui::EditRight)
            rule.states = {QStringLiteral("NEW")};
        rule.run = [this, run] { (this->*run)(); };
        const ui::DocumentAction id = addAction(rule);
        // The object name is the handle by which a button is found from outside, so it stays as
        // given even when the caption changes.
        button(id)->setObjectName(QString::fromLatin1(name));
        return id;
    };
    submit_ = button(action("BitBtn3", "提交", ui::ActionMode::Shown, ui::EditRight, &TOrderOutDocsPage::submitClicked));
    cancel_ = button(action("BitBtn1", "取消入库", ui::ActionMode::Shown, ui::EditRight, &TOrderOutDocsPage::cancelClicked));
    ui::SetDropsTyping(cancel_);
    action("SpeedButton1", "全选", ui::ActionMode::Editing, ui::EditRight, &TOrderOutDocsPage::SpeedButton1Click);
    action("SpeedButton2", "全不选", ui::ActionMode::Editing, ui::EditRight, &TOrderOutDocsPage::SpeedButton2Click);
    // Also while a document is edited (actionAllowed): its edits are saved first.
    everyAction_ = action("sbtnOutDocAll", "显示所有未提交的出库单！", ui::ActionMode::Idle, ui::AddRight,
                          &TOrderOutDocsPage::sbtnOutDocAllClick);
    // "输出" gives the operator the locations and lots to fetch, not the whole lines grid.
    if (QToolButton* whole = button(ui::DocumentAction::Export))
        whole->hide();
    action("btnOut", "输出", ui::ActionMode::Shown, ui::NoRight, &TOrderOutDocsPage::btnOutClick);

    // Beside the lines: the barcodes of the current line and, with 201040, the component trees.
    lower_ = new QTabWidget;
    lower_->setObjectName(QStringLiteral("PageControl2"));
    barcodes_ = new TSoBarcodePage(dm_, lower_);
    lower_->addTab(barcodes_, QStringLiteral("商品条码采集"));
    docs_.barcodeCount = TSoBarcodeCapture::CountFunction(dm_.Data_01());
    // The trees are made only when this setting is on, so code that touches tv1_ must test it
    // first.
    if (dm_.IsSys201040On()) {
        tv1_ = DeliveryTree("tv1", choice_.tree(TDeliveryChoice::Tree::Requirement));
        tv2_ = DeliveryTree("TV2", choice_.tree(TDeliveryChoice::Tree::Lot));
        lower_->addTab(tv1_, QStringLiteral("物料要求明细"));
        lower_->addTab(tv2_, QStringLiteral("当前选择批次的相关信息"));
        // Each lambda holds its own copy of which, so a node picked in one tree is reported for
        // that tree and not for the other.
        for (auto [tree, which] : {std::pair{tv1_, TDeliveryChoice::Tree::Requirement}, std::pair{tv2_, TDeliveryChoice::Tree::Lot}})
            connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this, which = which](const QModelIndex& node) { guarded([&] { choice_.nodeSelected(which, node); }); });
    }
    setLinesPanel(lower_);

    connect(lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { cdsTransLineAfterScroll(); });
    connect(this, &ui::DocumentForm::documentShown, this, [this] {
        // Editing has to start first, because the scroll handler passes isEditing() on to the
        // barcode page.
        keepEditing();
        cdsTransLineAfterScroll();
    });
    // Opened empty: a generation (or "显示所有未提交的出库单！") fills them.
    openDocuments({}, 0);
}

TOrderOutDocsPage::~TOrderOutDocsPage() = default;

QString TOrderOutDocsPage::msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

bool TOrderOutDocsPage::actionAllowed(ui::DocumentAction action) const
{
    // These base actions are refused here as well as hidden, so a request that does not come from
    // the button is turned down too.
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print || action == ui::DocumentAction::Export)
        return false;
    // Tested before the base rule, whose Idle mode would refuse it during editing. Here only the
    // add right and no running work are asked for.
    if (action == everyAction_)
        return rights().canAdd && !isRunning();
    return DocumentForm::actionAllowed(action);
}

// Runs after a document is shown and again at the end of showOrderDocuments. It does nothing when
// a document is already being edited, none is shown, the data object calls it not editable, or the
// user lacks the edit right.
void TOrderOutDocsPage::keepEditing()
{
    // The lines of a new document are worked on directly: it is edited as soon as it shows.
    if (!turning_ && !isEditing() && hasDocument() && docs_.isEditable() && rights().canEdit)
        editDocument();
}

// A null order lists all new documents, otherwise those of that order; a null shown picks the
// first document, otherwise the one with that key. If the current document cannot be left, the
// list stays as it is.
void TOrderOutDocsPage::showOrderDocuments(const QVariant& order, const QVariant& shown)
{
    // The document shown is left (not edited again) until the others are read.
    turning_ = true;
    if (leaveDocument()) {
        if (order.isNull())
            docs_.ShowAllNewDocs();
        else
            docs_.ShowOrderDocs(order);
        if (shown.isNull())
            showFirst();
        else
            showDocument(shown);
    }
    // Cleared before keepEditing, which returns at once while the flag is set. The showing above
    // was held back by the flag, so editing has to be started here.
    turning_ = false;
    keepEditing();
}

void TOrderOutDocsPage::SpeedButton1Click()
{
    docs_.TickAll(true);
    // The ticks are changed in the data object behind the grid's back, so the model must be
    // reloaded to show them.
    linesModel()->reload();
}

void TOrderOutDocsPage::SpeedButton2Click()
{
    docs_.TickAll(false);
    linesModel()->reload();
}

void TOrderOutDocsPage::sbtnOutDocAllClick()
{
    // The flag is up during the save so that a document shown again by it is not put straight back
    // into editing. A failed save leaves the operator on the document, and the list is not
    // replaced.
    turning_ = true;
    const bool saved = !isEditing() || saveDocument();
    turning_ = false;
    if (saved)
        showOrderDocuments(QVariant());
}

void TOrderOutDocsPage::btnOutClick()
{
    if (!hasDocument())
        return;
    // This model reads the live lines and lives only in this call, so the dialog must be done with
    // it on return. It is read-only so that nothing can be written to the document through it.
    ui::DataSetModel out;
    out.setColumns(DeliveryExportColumns());
    out.setReadOnly(true);
    out.setDataSet(&docs_.lines());
    dm_.Shell().ShowExportDialog(out, QStringLiteral("出库位置及批号"));
}

// The action table takes void methods, while BitBtn3Click returns a bool for callers that need the
// outcome; this and cancelClicked bridge the two.
void TOrderOutDocsPage::submitClicked()
{
    BitBtn3Click();
}

void TOrderOutDocsPage::cancelClicked()
{
    BitBtn1Click();
}

// Returns true only for Done; Emptied and AlreadyDone also clear the page but return false. When
// the guarded call fails, the page is left alone and finished_ is not called.
bool TOrderOutDocsPage::BitBtn3Click()
{
    const int line = qMax(0, linesGrid()->currentSourceRow());
    TSoDeliveryDocs::Submitted result = TSoDeliveryDocs::Submitted::NoDocument;
    if (!guarded([&] { result = docs_.Submit(line); }))
        return false;
    using S = TSoDeliveryDocs::Submitted;
    if (result == S::Done || result == S::Emptied || result == S::AlreadyDone) {
        // The document is gone from the page (posted, emptied or taken by someone else).
        choice_.reset();
        barcodes_->clear();
        // Editing is dropped, not saved, before the next document is shown, since there is no
        // longer a document here to save to.
        cancelEdit();
        showFirst();
    } else if (result == S::RolledBack || result == S::Refused) {
        linesModel()->reload();   // as stored again, or with the lines the check dropped
    }
    // Called last, when the page is already in its new state, and for the outcomes that leave the
    // document in place too, so that the owner can update its close rule.
    if (finished_)
        finished_(result, false);
    return result == S::Done;
}

// Returns true when the document is gone, which here covers Emptied, AlreadyDone and Done alike.
// Other results reload the lines and keep the document on the page.
bool TOrderOutDocsPage::BitBtn1Click()
{
    if (!hasDocument())
        return false;
    // The codes scanned for the current line go with the document.
    const int line = linesGrid()->currentSourceRow();
    // Here -1 must not become 0 as it does for Cancel below, or the codes of a line that is not
    // current would be cleared. The result of this guarded call is not tested, so the cancel goes
    // ahead either way.
    if (line >= 0)
        guarded([&] {
            TSoBarcodeCapture::ClearCodes(dm_.Data_01(), docs_.lines().value(line, QStringLiteral("SOURCE_LINE_ID")).toInt(),
                                          docs_.lines().value(line, QStringLiteral("ID")).toInt());
        });
    const int current = qMax(0, line);
    TSoDeliveryDocs::Submitted result = TSoDeliveryDocs::Submitted::NoDocument;
    if (!guarded([&] { result = docs_.Cancel(current); }))
        return false;
    using S = TSoDeliveryDocs::Submitted;
    const bool gone = result == S::Emptied || result == S::AlreadyDone || result == S::Done;
    if (gone) {
        choice_.reset();
        barcodes_->clear();
        cancelEdit();
        showFirst();
    } else {
        linesModel()->reload();
    }
    // The true marks a cancel: for the outcomes that end the document, the owning window then
    // closes itself.
    if (finished_)
        finished_(result, true);
    return gone;
}

// Null means that no drop-down opens: outside editing, for a row out of range, for the locked row,
// or when reading the candidates fails. Otherwise the pointer refers to data held by the choice
// object, so use it at once and do not keep it.
const db::DataSet* TOrderOutDocsPage::wwDBLookupCombo9Enter(int row)
{
    if (!isEditing() || row < 0 || row >= docs_.lines().rowCount() || !locationChoosable(row))
        return nullptr;
    const db::DataSet* candidates = nullptr;
    guarded([&] { candidates = &choice_.enter(row); });
    return candidates;
}

void TOrderOutDocsPage::wwDBLookupCombo9Exit(int row, int choice)
{
    TDeliveryChoice::Result result;
    if (!guarded([&] { result = choice_.leave(row, choice); }))
        return;
    switch (result.outcome) {
    case TDeliveryChoice::Outcome::Split:
        // A split adds a line, so refreshing one row is not enough. The cursor then moves to the
        // new line's location cell, where the operator can go on choosing.
        linesModel()->reload();
        linesGrid()->setCurrentSourceRow(result.newRow, linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")));
        break;
    case TDeliveryChoice::Outcome::Applied:
    case TDeliveryChoice::Outcome::Refused:
        // A refused choice is refreshed as well, so that the cell shows what the line really
        // holds.
        linesModel()->refreshRow(row);
        break;
    case TDeliveryChoice::Outcome::Unchanged:
    case TDeliveryChoice::Outcome::NoChoice:
        break;
    }
}

// Only one row can be locked at a time, the one last made current. With lockedRow_ at 3, row 3 is
// refused and row 4 is allowed; -1 locks none, as row numbers start at 0.
bool TOrderOutDocsPage::locationChoosable(int row) const
{
    return row != lockedRow_;
}

// Brings the barcode page, the lock on the location cell and the requirement tree in line with the
// current row. It runs on a change of row and whenever a document is shown, as a new document may
// keep the same row number.
void TOrderOutDocsPage::cdsTransLineAfterScroll()
{
    const int row = linesGrid()->currentSourceRow();
    const db::DataSet& lines = docs_.lines();
    // An empty document or no current row: the barcodes of the earlier line must not stay on show,
    // and its lock must not carry over to another document.
    if (row < 0 || row >= lines.rowCount()) {
        barcodes_->clear();
        lockedRow_ = -1;
        return;
    }
    barcodes_->setLinesOpen(isEditing());
    barcodes_->showLine({.transLineId = lines.value(row, QStringLiteral("ID")).toInt(),
                         .soLineId = lines.value(row, QStringLiteral("SOURCE_LINE_ID")).toInt(),
                         .quantity = lines.value(row, QStringLiteral("Trans_QUANTITY")).toDouble(),
                         .ticked = lines.value(row, QStringLiteral("opState")).toString().trimmed() == QLatin1String("Y")});
    // Starts as true, so a row is locked only when lineCurrent really answers no.
    bool choosable = true;
    guarded([&] { choosable = choice_.lineCurrent(row); });
    lockedRow_ = choosable ? -1 : row;
    // A tree view shows newly filled nodes collapsed, so the tree is opened again for each line.
    if (tv1_)
        tv1_->expandAll();
}

} // namespace tarn::sales
