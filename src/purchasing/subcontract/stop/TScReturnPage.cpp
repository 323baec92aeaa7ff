/*
 * Shows the one material return that is open and lets the user complete it, post it or delete it.
 * The page holds no return data itself: the ScMaterialReturn it is given is shared with the window
 * that owns both, and its state decides what is shown and whether editing is on. showReturn()
 * lists the document and starts editing. Each button runs the data object under guarded() and
 * hands the outcome to afterRun(), which empties or reloads the page and then tells the owner
 * through the callback.
 */
#include "purchasing/subcontract/stop/TScReturnPage.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditWhenShown.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/ItemClasses.h"
#include "shared/StockDocPage.h"
#include "shared/TInPoLocationCell.h"
#include "purchasing/subcontract/stop/ScMaterialReturn.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::purchasing {

using ui::GridColumn;

// dm and doc are kept as references, so both must outlive the page.
TScReturnPage::TScReturnPage(TdmUpdata& dm, ScMaterialReturn& doc, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), doc, parent), dm_(dm), doc_(doc)
{
    setObjectName(QStringLiteral("TScReturnPage"));
    setWindowTitle(QStringLiteral("退料入库"));
    setDocumentColumns({GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("日期")),
                        GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("退库单号")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协订单")),
                        GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                        GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("制单人"), false, true)});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid4"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("退库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协订单"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协商编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("外协商名称"), true),
                   ui::InspectorRow::text(QStringLiteral("SC_INV_ITEM_CODE"), QStringLiteral("外协产品"), true),
                   ui::InspectorRow::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("需要退库")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("完好退库"), true),
                    ItemClassColumn(QStringLiteral("品质"), ItemGrades::Plain),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY2"), QStringLiteral("退库废品"), true),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("正常损耗")),
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
                    GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                    GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid1"));
    ui::DataSetModel* model = linesModel();
    // The column is found by name, which needs setLineColumns() to have run; moving a column then
    // does not detach the drop-down from the location.
    lines->setItemDelegateForColumn(
        model->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")),
        new TInPoLocationCell(
            *lines,
            [this](int row) {
                // The list is declared outside guarded(), so a failed read gives the drop-down an
                // empty list.
                db::DataSet list;
                guarded([&] { list = doc_.LocationChoices(row); });
                return list;
            },
            [this](int row, const QString& code) { wwDBLookupCombo9Exit(row, code); }));

    HideBaseActions(*this);
    submit_ = AddPageAction(*this, "btn_OK", "保存并提交", ui::ActionMode::Shown, ui::EditRight, [this] { btn_OKClick(); });
    cancel_ = AddPageAction(*this, "BitBtn1", "取消入库", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtn1Click(); });
    ui::SetDropsTyping(cancel_);
    // The callback may come any number of times, as keepEditing() does nothing once the document
    // is being edited.
    ui::EditWhenShown(*this, [this] { keepEditing(); });
    // The page starts empty; showReturn() fills it once a return exists.
    openDocuments({}, 0);
}

// Making, removing, printing and exporting are refused whatever the user's rights. A return is
// generated from the order page and deleted by the cancel button, so both go through
// ScMaterialReturn.
bool TScReturnPage::actionAllowed(ui::DocumentAction action) const
{
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print || action == ui::DocumentAction::Export)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Starts editing only when all four conditions hold, so a page without a document or a user
// without the edit right stays read-only with no message.
void TScReturnPage::keepEditing()
{
    if (!isEditing() && hasDocument() && doc_.isEditable() && rights().canEdit)
        editDocument();
}

void TScReturnPage::showReturn()
{
    // Editing of the document shown before ends first, because the list under it is about to be
    // replaced.
    cancelEdit();
    // The ID is taken before openDocuments(), so the document shown afterwards is the one held on
    // entry; 0 means there is none.
    const int doc = doc_.DocId();
    openDocuments(doc_.documentKeys(), 0);
    if (doc != 0)
        showDocument(doc);
    keepEditing();
}

// Both buttons end here, unless guarded() reported a failure: they then return Failed directly,
// and neither the page nor the callback is touched.
void TScReturnPage::afterRun(int result)
{
    using S = ScMaterialReturn::Submitted;
    // After Done or Dropped there is no open return left to edit, so the page is emptied. Any
    // other result keeps the document and reads its lines again.
    if (S(result) == S::Done || S(result) == S::Dropped) {
        cancelEdit();
        openDocuments({}, 0);
    } else {
        linesModel()->reload();
    }
    // The callback comes last, so the owner finds the page already settled when it switches pages.
    if (finished_)
        finished_(result);
}

int TScReturnPage::btn_OKClick()
{
    ScMaterialReturn::Submitted result = ScMaterialReturn::Submitted::Refused;
    if (!guarded([&] { result = doc_.Submit(); }))
        return int(ScMaterialReturn::Submitted::Failed);
    afterRun(int(result));
    return int(result);
}

int TScReturnPage::BitBtn1Click()
{
    ScMaterialReturn::Submitted result = ScMaterialReturn::Submitted::Refused;
    if (!guarded([&] { result = doc_.Cancel(); }))
        return int(ScMaterialReturn::Submitted::Failed);
    afterRun(int(result));
    return int(result);
}

// Returns whether the data object took the location. With three lines, rows 0 to 2 are passed on,
// while -1 and 3 return false untouched.
bool TScReturnPage::wwDBLookupCombo9Exit(int row, const QString& location)
{
    if (row < 0 || row >= doc_.Lines().rowCount())
        return false;
    bool taken = false;
    guarded([&] { taken = doc_.SetLocation(row, location); });
    // The row is refreshed even when the location was refused or the call failed, so the cell
    // shows what the data object holds and not what was chosen.
    linesModel()->refreshRow(row);
    return taken;
}

} // namespace tarn::purchasing
