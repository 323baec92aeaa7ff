/*
 * Shows one subcontract issue document at a time for a warehouse operator: its header, its lines,
 * and a side panel with the item picture and, with order planning on, two component trees. The
 * data belongs to the shared ScIssue object; the page asks it to check and carry out each change,
 * then reloads or refreshes the grid. Submitting or cancelling runs through afterRun, which either
 * empties the page or reloads the lines, then calls the finished callback. Moving to another line
 * runs lineChanged, which renews picture, trees and editability together. Wherever the document
 * may have left edit mode, keepEditing puts it back, so that the operator need not start editing
 * by hand.
 */
#include "purchasing/subcontract/issue/TScIssueDocPage.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditWhenShown.h"
#include "platform/ui/GridView.h"
#include "shared/StockDocs.h"
#include "shared/StockDocPage.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace tarn::purchasing {

namespace {

// Light blue behind the three line columns that the operator settles for an issue: location, lot
// and quantity.
const QColor ScIssueChosenColour(0xB4, 0xD2, 0xFF);

} // namespace

// The order of the steps matters: the line columns must be set before columnOf can find them for
// colouring, and the picture and trees must exist before lineChanged is connected, since it clears
// them without testing for null. The page starts with an empty document list; showIssue fills it
// later.
TScIssueDocPage::TScIssueDocPage(TdmUpdata& dm, ScIssue& issue, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), issue, parent), dm_(dm), issue_(issue),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("TScIssueDocPage"));
    setWindowTitle(QStringLiteral("外协出库操作及查询"));
    using ui::GridColumn;
    setDocumentColumns({GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协单号")),
                        GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协商编码")),
                        GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("外协商名称")),
                        GridColumn::text(QStringLiteral("SC_INV_ITEM_CODE"), QStringLiteral("加工件编码")),
                        GridColumn::text(QStringLiteral("SC_INV_ITEM_NAME"), QStringLiteral("加工件名称"))});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid6"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协单号"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协商编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("外协商名称"), true),
                   ui::InspectorRow::text(QStringLiteral("SC_INV_ITEM_CODE"), QStringLiteral("加工件编码"), true),
                   ui::InspectorRow::text(QStringLiteral("SC_INV_ITEM_NAME"), QStringLiteral("加工件名称"), true)});
    // The two columns given a trailing true, opState and Trans_QUANTITY, are the same two that
    // lineChanged locks and unlocks for each line.
    setLineColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("出库（选）"), true),
                    GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("需要")),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("待领")),
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                    GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量"), true),
                    GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位现存")),
                    GridColumn::number(QStringLiteral("Qty_LotCanUse"), QStringLiteral("批次可用")),
                    GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("质量等级")),
                    GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"))});
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}, {QStringLiteral("3"), QStringLiteral("已出库")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid4"));
    ui::DataSetModel* model = linesModel();
    // Columns are looked up by field name, so reordering the list above does not shift the
    // colours.
    for (const char* field : {"WAREHOUSE_AREA_LOCATION_CODE", "locLotCode", "Trans_QUANTITY"})
        lines->setColumnColour(model->columnOf(QString::fromLatin1(field)), ScIssueChosenColour);
    // A quantity is checked as it is written: one set back keeps the cell's editor, so that what
    // is typed next goes into the quantity.
    connect(model, &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        // Other edited fields pass without a check here; the name is compared without regard to
        // case because field names come in mixed spelling.
        if (field.compare(QLatin1String("Trans_QUANTITY"), Qt::CaseInsensitive) == 0)
            edtTqtyExit(row);
    });
    // A double click on the location cell opens the same chooser as the "选择库位批次" button. The
    // result code is not needed here, as dblc_LocExit reloads the lines itself.
    connect(lines, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")))
            dblc_LocExit();
    });

    // Issue documents come from the line page and end by 提交 or 取消入库.
    HideBaseActions(*this, true);
    auto action = [this](const char* name, const char* text, ui::ActionMode mode, int rights, std::function<void()> run) {
        return AddPageAction(*this, name, text, mode, rights, std::move(run));
    };
    // The button is kept in submit_ so that submitButton() can hand it to other code; the other
    // actions are reached through their methods.
    submit_ = action("BitBtn1", "提交", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtn1Click(); });
    ui::SetDropsTyping(action("BitBtn4", "取消入库", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtn4Click(); }));
    action("dblc_Loc", "选择库位批次", ui::ActionMode::Editing, ui::EditRight, [this] { dblc_LocExit(); });
    action("btnDeptItem", "核消部门物料", ui::ActionMode::Editing, ui::EditRight, [this] { btnDeptItemClick(); });
    action("lkpDept", "选择外协商", ui::ActionMode::Editing, ui::EditRight, [this] { lkpDeptExit(); });
    action("BitBtn3", "打印领料表", ui::ActionMode::Shown, ui::NoRight, [this] { BitBtn3Click(); });
    QToolButton* design = action("btnPrnDesign", "设计", ui::ActionMode::Shown, ui::NoRight, [this] { btnPrnDesignClick(); });
    // The design button is for users who may print and for the ADMIN user. This is settled once,
    // when the page is built, so a later change of the print right does not show on an open page.
    design->setVisible(dm_.GlobalParams().GetCanPrint() || dm_.GlobalParams().GetUserName() == QLatin1String("ADMIN"));
    action("btnOUtdetail", "输出明细", ui::ActionMode::Shown, ui::NoRight, [this] { btnOUtdetailClick(); });
    action("sbtnOutDocAll", "全部未提交出库单", ui::ActionMode::Idle, ui::AddRight, [this] { sbtnOutDocAllClick(); });

    // Beside the lines: the components the line's and the chosen lot's sales-order lines ask for.
    auto* side = new QTabWidget;
    side->setObjectName(QStringLiteral("PageControl2"));
    tv1_ = new QStandardItemModel(this);
    tv2_ = new QStandardItemModel(this);
    // Both trees share one setup and differ in model, object name and title. Their models belong
    // to the page and not to the views, so they stay valid for clear() even when the tabs are
    // taken out below.
    for (auto [model_, name, title] : {std::tuple{tv1_, "tv1", "物料要求明细"}, std::tuple{tv2_, "TV2", "当前选择批次的相关信息"}}) {
        auto* view = new QTreeView;
        view->setObjectName(QString::fromLatin1(name));
        view->setHeaderHidden(true);
        view->setModel(model_);
        // The lambda needs a plain variable: before C++20 a structured binding such as model_
        // cannot be captured.
        QStandardItemModel* tree = model_;
        connect(view, &QTreeView::expanded, this, [this, tree](const QModelIndex& index) {
            // A node not loaded yet gets its components.
            if (tree->data(index, TdmUpdata::TreeStateRole).toInt() != 1)
                return;
            // The empty child that fillTree added to make the node expandable is removed first, or
            // it would stay among the real components.
            if (QStandardItem* node = tree->itemFromIndex(index))
                node->removeRows(0, node->rowCount());
            // The sales-order line is read from the model's "soLine" property at the moment of
            // expanding, so fillTree must have set it for the tree now shown.
            guarded([&] { dm_.LoadSoSubItems(*tree, index, tree->property("soLine").toInt()); });
        });
        side->addTab(view, QString::fromUtf8(title));
    }
    // The item picture of the current line; the trees with order planning only.
    auto* image = new ui::PictureBox(side);
    image->setObjectName(QStringLiteral("ImageItem"));
    BindPicture(*picture_, *image);
    // The picture goes in at index 0, ahead of the trees. The loop below relies on this: without
    // order planning it removes index 1 until one tab, the picture, is left.
    side->insertTab(0, image, QStringLiteral("物料图片"));
    if (!dm_.IsSys201040On())
        while (side->count() > 1)
            side->removeTab(1);
    side->setCurrentIndex(0);
    setLinesPanel(side);

    // Two signals are needed: one follows the operator from line to line, the other covers a newly
    // shown document, whose first line may have the same row number as the line before.
    connect(lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });
    connect(this, &ui::DocumentForm::documentShown, this, [this] { lineChanged(); });
    // Showing the page counts as a reason to edit too; keepEditing itself decides whether the
    // document and the user's rights allow it.
    ui::EditWhenShown(*this, [this] { keepEditing(); });
    openDocuments({}, 0);
}

// Defined here and not in the header, where TPictureHolder is only forward-declared: unique_ptr
// needs the complete type to delete the picture.
TScIssueDocPage::~TScIssueDocPage() = default;

// Making, removing and the standard print are refused whatever the rights are; the page has its
// own cancel and print buttons. Every other action is left to the base class.
bool TScIssueDocPage::actionAllowed(ui::DocumentAction action) const
{
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Can be called at any time: it does nothing when editing is already on, when no document is
// shown, when the issue is not editable, or when the user lacks the edit right.
void TScIssueDocPage::keepEditing()
{
    if (!isEditing() && hasDocument() && issue_.isEditable() && rights().canEdit)
        editDocument();
}

void TScIssueDocPage::showIssue()
{
    cancelEdit();
    // The id is read before the list is reopened, so that the issue's own document is shown
    // afterwards whichever one the list opens with. An id of 0 means there is none to show.
    const int doc = issue_.DocId();
    openDocuments(issue_.documentKeys(), 0);
    if (doc != 0)
        showDocument(doc);
    keepEditing();
}

// Takes the result as int, as the public methods return it, and casts it back. A result such as
// Refused with the document still present keeps the page open and reloads the lines, since the
// attempt may have changed them. The callback runs last, in both cases, when the page is already
// up to date.
void TScIssueDocPage::afterRun(int result, bool cancelled)
{
    using R = ScIssue::Result;
    // Posted, dropped, or found handled by another client: nothing is left to work on.
    if (R(result) == R::Done || R(result) == R::Dropped || !issue_.HasDocument()) {
        // Editing ends before the list is emptied, so no edit is left open on a document that is
        // gone. The trees and picture are cleared by hand because they are not part of the
        // document list.
        cancelEdit();
        openDocuments({}, 0);
        tv1_->clear();
        tv2_->clear();
        picture_->Clear();
    } else {
        linesModel()->reload();
    }
    if (finished_)
        finished_(result, cancelled);
}

int TScIssueDocPage::BitBtn1Click()
{
    ScIssue::Result result = ScIssue::Result::Refused;
    // When guarded reports a failure, afterRun is skipped: the page stays as it was and the
    // finished callback is not called. The caller learns of it through Failed alone.
    if (!guarded([&] { result = issue_.Submit(); }))
        return int(ScIssue::Result::Failed);
    afterRun(int(result), false);
    return int(result);
}

int TScIssueDocPage::BitBtn4Click()
{
    ScIssue::Result result = ScIssue::Result::Refused;
    // Same path as submitting, but afterRun gets true for cancelled, so the callback can tell the
    // two apart.
    if (!guarded([&] { result = issue_.Cancel(); }))
        return int(ScIssue::Result::Failed);
    afterRun(int(result), true);
    return int(result);
}

// Runs through lock check, lot list, operator's choice and ChooseLot. Each step that yields
// nothing ends with Refused, and up to the choice nothing on the line has been touched.
int TScIssueDocPage::dblc_LocExit()
{
    const int row = linesGrid()->currentSourceRow();
    if (row < 0 || row >= issue_.Lines().rowCount())
        return int(ScIssue::Result::Refused);
    // The lot an order-made item was generated with stays while the kit is whole.
    bool locked = false;
    // A lock check that fails counts as locked, so the location is not changed when its state is
    // unknown.
    if (!guarded([&] { locked = issue_.LocationLocked(row); }) || locked)
        return int(ScIssue::Result::Refused);
    db::DataSet choices;
    if (!guarded([&] { choices = issue_.LotChoices(row); }) || choices.rowCount() == 0)
        return int(ScIssue::Result::Refused);
    QStringList options;
    // One option per row in the same order, so the chosen index is also the row in choices that
    // ChooseLot receives.
    for (int r = 0; r < choices.rowCount(); ++r)
        options << QStringLiteral("%1  %2  库位:%3  批次:%4  %5  %6")
                       .arg(CellText(choices, r, "LOCATION_CODE"), CellText(choices, r, "locLotCode"),
                            QString::number(choices.value(r, QStringLiteral("current_Number")).toDouble()),
                            QString::number(choices.value(r, QStringLiteral("Qty_LotCanUse")).toDouble()),
                            CellText(choices, r, "vendor_name"), CellText(choices, r, "CanUse"));
    const int chosen = dm_.Op().choose(QStringLiteral("选择库位及批次"), options, QStringLiteral("库位批次"));
    // A negative index means that nothing was chosen, and the line keeps its lot.
    if (chosen < 0 || chosen >= choices.rowCount())
        return int(ScIssue::Result::Refused);
    ScIssue::Result result = ScIssue::Result::Refused;
    // If the call fails, result is still Refused, and the reload below shows whatever the line now
    // holds.
    guarded([&] { result = issue_.ChooseLot(row, choices, chosen); });
    linesModel()->reload();
    // The row is made current again after the reload. This has to come before tv2 is filled,
    // because a change of current row runs lineChanged, which clears both trees.
    linesGrid()->setCurrentSourceRow(row);
    if (dm_.IsSys201040On())
        fillTree(*tv2_, issue_.Lines().value(row, QStringLiteral("ITEM_ID")).toInt(),
                 choices.value(chosen, QStringLiteral("SoLineID")).toInt());
    return int(result);
}

bool TScIssueDocPage::btnDeptItemClick()
{
    const int row = linesGrid()->currentSourceRow();
    bool used = false;
    guarded([&] { used = issue_.UseDeptMaterial(row); });
    linesModel()->refreshRow(row);
    // The current row has not changed, so no signal would call this. It is needed because the line
    // may now be department material, whose quantity and tick must be locked.
    lineChanged();
    return used;
}

// Returns true once a vendor has been chosen and written to the header; no document, no
// connection, a failed query or a dismissed choice all give false and leave the header alone.
bool TScIssueDocPage::lkpDeptExit()
{
    if (!hasDocument() || !context().conn)
        return false;
    db::DataSet vendors;
    if (!guarded([&] {
            vendors.load(*context().conn, QStringLiteral("SELECT id, CODE, NAME FROM VENDOR_Detail ORDER BY CODE"));
        }))
        return false;
    QStringList options;
    for (int r = 0; r < vendors.rowCount(); ++r)
        options << CellText(vendors, r, "CODE") + QStringLiteral("  ") + CellText(vendors, r, "NAME");
    const int chosen = dm_.Op().choose(QStringLiteral("选择外协商"), options, QStringLiteral("外协商"));
    if (chosen < 0 || chosen >= vendors.rowCount())
        return false;
    db::DataSet& h = issue_.Header();
    // Code, name and id are set together from one vendor row, so they always describe the same
    // vendor. showDocument then brings the new values onto the page.
    h.setValue(0, QStringLiteral("VENDOR_CODE"), CellText(vendors, chosen, "CODE"));
    h.setValue(0, QStringLiteral("vendor_name"), CellText(vendors, chosen, "NAME"));
    h.setValue(0, QStringLiteral("Vendor_id"), vendors.value(chosen, QStringLiteral("id")));
    showDocument(issue_.DocId());
    return true;
}

void TScIssueDocPage::BitBtn3Click()
{
    if (!hasDocument())
        return;
    // The lines are checked (their messages shown) on copies; the print goes on regardless.
    db::DataSet header = issue_.Header(), lines = issue_.Lines();
    bool complete = false;
    guarded([&] { dm_.ValidateIssueLots(header, 0, lines, QStringLiteral("SC"), complete); });
    // Typed changes are saved before printing, so the report agrees with the stored document; a
    // failed save stops the print. Without changes the save is skipped.
    if (isEditing() && data().hasChanges() && !saveDocument())
        return;
    keepEditing();
    // The report is given the issue's own header and lines, not the copies used for the check, so
    // nothing the check did to the copies is printed.
    dm_.Shell().ShowMasterDetailReport(issue_.Header(), issue_.Lines(), ShellServices::BandReport,
                                       QString::fromLatin1(ScIssueTemplate));
}

void TScIssueDocPage::btnPrnDesignClick()
{
    // Opens the same template that BitBtn3Click prints, with the current lines as its data.
    dm_.Shell().DesignReport(QString::fromLatin1(ScIssueTemplate), ShellServices::BandReport, &issue_.Lines());
}

void TScIssueDocPage::btnOUtdetailClick()
{
    if (!hasDocument())
        return;
    // Checked on copies, as for printing, and the outcome in complete does not hold back the
    // export.
    db::DataSet header = issue_.Header(), lines = issue_.Lines();
    bool complete = false;
    guarded([&] { dm_.ValidateIssueLots(header, 0, lines, QStringLiteral("SC"), complete); });
    ui::DataSetModel out;
    out.setColumns({ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                    ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                    ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量")),
                    ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"))});
    // The export model looks straight at the issue's lines, with its own columns and order, and is
    // read-only so that nothing can be written back through it.
    out.setReadOnly(true);
    out.setDataSet(&issue_.Lines());
    dm_.Shell().ShowExportDialog(out, QStringLiteral("出库位置及批号"));
}

// Unsaved changes are saved first, and if that fails the current document stays open, since
// opening the list would lose them.
void TScIssueDocPage::sbtnOutDocAllClick()
{
    if (isEditing() && data().hasChanges() && !saveDocument())
        return;
    cancelEdit();
    // The wide setting is on just while the keys are read and the list is opened. It is switched
    // off again so that a later showIssue lists by the narrower rule.
    issue_.ShowAll(true);
    openDocuments(issue_.documentKeys(), 0);
    issue_.ShowAll(false);
    keepEditing();
}

void TScIssueDocPage::edtTqtyExit(int row)
{
    // Callers outside the grid can pass a row too, so the range is checked before the line is
    // read.
    if (row < 0 || row >= issue_.Lines().rowCount())
        return;
    // The typed value is already in the line by now; it is read back and given to SetQuantity to
    // judge, and applyLineRule deals with the outcome for that row and field.
    applyLineRule(row, QStringLiteral("Trans_QUANTITY"), [&] {
        return issue_.SetQuantity(row, issue_.Lines().value(row, QStringLiteral("Trans_QUANTITY")).toDouble());
    });
}

// The trees are emptied first, so that no path out of here, such as no current line or planning
// switched off, leaves components of the previous line on view.
void TScIssueDocPage::lineChanged()
{
    tv1_->clear();
    tv2_->clear();
    const int row = linesGrid()->currentSourceRow();
    const bool shown = row >= 0 && row < issue_.Lines().rowCount();
    // A line of department material keeps what was taken from the department.
    const bool department =
        shown && issue_.Lines().value(row, QStringLiteral("Material_Source_type")).toString().trimmed() == QLatin1String("WKSP");
    // The lock applies to whole columns, so it has to be set again for each current line. With no
    // line shown, department is false and the columns are unlocked.
    for (const char* field : {"Trans_QUANTITY", "opState"})
        linesModel()->setFieldReadOnly(QString::fromLatin1(field), department);
    if (!shown) {
        picture_->Clear();
        return;
    }
    const int item = issue_.Lines().value(row, QStringLiteral("ITEM_ID")).toInt();
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
    if (!dm_.IsSys201040On())
        return;
    // Only tv1 is filled here; tv2 stays empty until a lot is chosen for the line in dblc_LocExit.
    fillTree(*tv1_, issue_.Lines().value(row, QStringLiteral("ITEM_ID")).toInt(),
             issue_.Lines().value(row, QStringLiteral("SoLineID")).toInt());
}

// Builds just the root node; deeper levels are read when a node is expanded. The "soLine" property
// is set even when there is no item, so the model does not keep the previous line's value.
void TScIssueDocPage::fillTree(QStandardItemModel& tree, int itemId, int soLineId)
{
    tree.clear();
    tree.setProperty("soLine", soLineId);
    if (itemId <= 0)
        return;
    QString code, name;
    guarded([&] {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE ID = ?"), {itemId});
        if (q.next()) {
            code = q.value(0).toString().trimmed();
            name = q.value(1).toString().trimmed();
        }
    });
    // Code "A1" and name "Bolt" give "A1_Bolt". If the item is not found or the query fails, the
    // node still appears, labelled "_".
    auto* node = new QStandardItem(code + QLatin1Char('_') + name);
    node->setData(0, TdmUpdata::TreeKeyRole);
    // State 1 marks the node as not loaded, which is what the expanded handler tests for. It goes
    // with the empty child below, without which the view would offer nothing to expand.
    node->setData(1, TdmUpdata::TreeStateRole);
    node->setData(itemId, TdmUpdata::TreeSelectedIndexRole);
    node->appendRow(new QStandardItem()); // pending expansion
    tree.appendRow(node);
}

} // namespace tarn::purchasing
