/*
 * Sets up the grid and drop-downs through which the lines of a receipt are edited, and leaves the
 * rules themselves to the receipt object. The constructor fixes the columns first, then connects
 * the edits, adds the actions and finally installs the pickers. A quantity typed in the grid
 * reaches the receipt through EdtInQtyExit, a picked place through the receipt's setters. Grid
 * rows and rows of receipt_.Lines() share one index, and code here that writes those lines
 * directly reloads the model afterwards so that the grid follows.
 */
#include "purchasing/receiving/TInPoDocsPage.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "shared/ItemClasses.h"
#include "shared/RefValueColumnList.h"
#include "shared/StockDocPage.h"
#include "shared/TInPoLocationCell.h"
#include "purchasing/receiving/PoReceipt.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

// Reference values included, untitled (SetupRefValueColumns titles them).
QList<ui::GridColumn> ReceiptLineColumns(const TGlobalParams& gp)
{
    using ui::GridColumn;
    // The field names tie the columns to the rest of the page: the number formats, the quantity
    // rule and the pickers find their column by name, so a field renamed here has to be renamed
    // there too.
    QList<GridColumn> columns{
        GridColumn::flag(QStringLiteral("opState"), QStringLiteral("入库"), true),
        GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
        GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
        GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("订购数量")),
        GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("需交数量")),
        GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量"), true),
        GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放库位"), true),
        GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
        GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库"), true),
        GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("库区"), true),
        GridColumn::text(QStringLiteral("UTG_WHL_LOCATION_CODE"), QStringLiteral("检验后库位"), true),
        GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位现存")),
        GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位")),
        GridColumn::number(QStringLiteral("QTY_INV_AFFIRM"), QStringLiteral("结算数量"), true)};
    // The parameters are read once, while the page is built; switching one later does not change
    // the columns of a page already open.
    if (gp.GetSys613050())
        columns << ItemClassColumn(QStringLiteral("质量等级"), ItemGrades::Plain);
    if (gp.GetSys711065On()) {
        GridColumn expiry = GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期至"));
        expiry.editable = true;
        columns << expiry;
    }
    columns << GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("技术要求"))
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true);
    for (const QString& field : RefValueFields())
        columns << GridColumn::number(field, field, true);
    return columns;
}

} // namespace

// The steps depend on each other: the line columns must be set before columnOf can look them up
// for the number formats. ctx is moved into the base, so the body must not use it.
TInPoDocsPage::TInPoDocsPage(TdmUpdata& dm, PoReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ReceiptDocPage(dm, receipt, std::move(ctx), parent, {"提交", "gridBarcode", &TSysParams::GetSys711020, true})
{
    setObjectName(QStringLiteral("TInPoDocsPage"));
    setWindowTitle(QStringLiteral("订单入库处理"));
    setDocumentColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单")),
                        ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                        ui::GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                        ui::GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid4"));
    // PlanPrtCode_cst is the vendor's delivery-note number, which the receipt requires both for
    // submitting and for cancelling.
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称"), true),
                   ui::InspectorRow::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    // The reference values the company uses, titled as it calls them; a failed read of their
    // set-up is shown and leaves the other columns.
    QList<ui::GridColumn> lineColumns = ReceiptLineColumns(dm_.GlobalParams());
    // Works on the local list, so it has to run before setLineColumns hands that list to the grid.
    ApplyRefValueSetUp(dm_, lineColumns, [this](const std::function<void()>& read) { return guarded(read); });
    setLineColumns(lineColumns);
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid5"));
    ui::DataSetModel* model = linesModel();
    for (const char* q : {"SOURCE_LINE_QTY", "QTY_NEEDED", "Trans_QUANTITY", "Trans_Location_QUANTITY", "QTY_INV_AFFIRM"})
        lines->setColumnFormat(model->columnOf(QString::fromLatin1(q)), ui::ColumnFormat::number(3));
    // A quantity is checked as it is written: one set back keeps the cell's editor, so that what
    // is typed next goes into the quantity. And again whenever the cell is left (by the cursor,
    // or by an action's button ending it), typed or not: the settlement quantity follows it.
    connect(model, &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        if (field.compare(QLatin1String("Trans_QUANTITY"), Qt::CaseInsensitive) == 0)
            EdtInQtyExit(row);
    });
    auto* cells = new ui::GridCellWatch(lines);
    connect(cells, &ui::GridCellWatch::cellLeft, this, [this](int row, const QString& field) {
        // (Only lines that may be typed: a document shown read-only keeps what it holds.)
        if (field.compare(QLatin1String("Trans_QUANTITY"), Qt::CaseInsensitive) == 0 && !linesModel()->isReadOnly()
            && !linesModel()->isFieldReadOnly(field))
            EdtInQtyExit(row);
    });
    buildReceiptPage([this] {
        AddPageAction(*this, "SpeedButton1", "全选", ui::ActionMode::Editing, ui::EditRight, [this] { SpeedButton1Click(); });
        AddPageAction(*this, "SpeedButton2", "全不选", ui::ActionMode::Editing, ui::EditRight,
                      [this] { SpeedButton2Click(); });
        AddPageAction(*this, "Checkchange", "全选全不选", ui::ActionMode::Editing, ui::EditRight,
                      [this] { CheckchangeClick(); });
    });
    addPickers();
}

TInPoDocsPage::~TInPoDocsPage() = default;

void TInPoDocsPage::addPickers()
{
    // The callbacks handed on run later, when a cell is used, so they capture only the page. The
    // helper below may capture by reference because it is called only inside this function.
    const TInPoLocationCell::Guard guard = [this](const std::function<void()>& body) { return guarded(body); };
    auto picker = [&](const char* field, const char* editor, std::function<db::DataSet(int)> choices,
                      std::function<void(int, const QString&)> chosen) {
        TInPoLocationCell::Install(*linesGrid(), *linesModel(), field, editor, guard, std::move(choices), std::move(chosen));
    };
    picker("WAREHOUSE_CODE", "wwDBLookupCombo7", [this](int) { return receipt_.WarehouseChoices(); },
           [this](int row, const QString& code) { receipt_.SetWarehouse(row, code); });
    // The choices are a function of the row rather than a fixed list, since the areas depend on
    // the warehouse the line names at that moment.
    picker("WAREHOUSE_AREA_CODE", "wwDBLookupCombo8", [this](int row) { return receipt_.LineAreaChoices(row); },
           [this](int row, const QString& code) { receipt_.SetArea(row, code); });
    // The setter's result is dropped here: on a refusal the receipt itself gives the message and
    // clears the location.
    picker("UTG_WHL_LOCATION_CODE", "lkcb_UpgLocation", [this](int row) { return receipt_.AfterInspectionChoices(row); },
           [this](int row, const QString& code) { receipt_.SetAfterInspectionLocation(row, code); });
}

// Writes the data set behind the grid and not the model, so the new ticks show only after the
// reload. Without lines the loop does nothing.
void TInPoDocsPage::SpeedButton1Click()
{
    for (int r = 0; r < receipt_.Lines().rowCount(); ++r)
        receipt_.Lines().setValue(r, QStringLiteral("opState"), QStringLiteral("Y"));
    linesModel()->reload();
}

// A receipt submitted with every line at N is left without a line by validation and is dropped,
// which is also how Cancel works.
void TInPoDocsPage::SpeedButton2Click()
{
    for (int r = 0; r < receipt_.Lines().rowCount(); ++r)
        receipt_.Lines().setValue(r, QStringLiteral("opState"), QStringLiteral("N"));
    linesModel()->reload();
}

void TInPoDocsPage::CheckchangeClick()
{
    for (int r = 0; r < receipt_.Lines().rowCount(); ++r) {
        // Each line is inverted on its own, so Y, N, Y becomes N, Y, N. Anything other than Y
        // after trimming, an empty or null value included, counts as not ticked and becomes Y.
        const bool on = receipt_.Lines().value(r, QStringLiteral("opState")).toString().trimmed() == QLatin1String("Y");
        receipt_.Lines().setValue(r, QStringLiteral("opState"), on ? QStringLiteral("N") : QStringLiteral("Y"));
    }
    linesModel()->reload();
}

// Runs on the edit and again on leaving the cell, so the rule must bear being applied twice to the
// same quantity.
void TInPoDocsPage::EdtInQtyExit(int row)
{
    if (row < 0 || row >= receipt_.Lines().rowCount())
        return;
    // SetQuantity returns false when it sets the quantity back. With 711030 at 5 percent, 100
    // ordered and 40 needed, up to 45 is accepted: 44 stays, while 50 exceeds the need by 10 and
    // is set back. An empty cell is read as 0.
    applyLineRule(row, QStringLiteral("Trans_QUANTITY"), [&] {
        return receipt_.SetQuantity(row, receipt_.Lines().value(row, QStringLiteral("Trans_QUANTITY")).toDouble());
    });
}

} // namespace tarn::purchasing
