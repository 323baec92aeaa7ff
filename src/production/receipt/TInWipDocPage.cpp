/*
 * Sets up the receipt page for the products of a work order on top of the shared receipt page
 * template. The constructor does nearly all the work, and in a set order: document columns, header
 * rows, line columns and state texts go in first, then the page is built, then the pickers and the
 * object names of the buttons follow. Some line columns depend on system parameters, and the
 * reference value columns on the company's set-up. What the user picks in a warehouse, area or
 * after-inspection cell goes to the WipReceipt, which takes it for the given row.
 */
#include "production/receipt/TInWipDocPage.h"
#include "platform/ui/GridView.h"
#include "shared/ItemClasses.h"
#include "shared/ReceiptDocPageImpl.h"
#include "shared/RefValueColumnList.h"
#include "shared/RefValueColumns.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>

namespace tarn {

// The member bodies come from ReceiptDocPageImpl.h. Instantiating them here gives the WipReceipt
// variant one home, and it has to be done in the template's own namespace.
template class ReceiptDocPage<production::WipReceipt>;

} // namespace tarn

namespace tarn::production {

namespace {

// Reference values included, untitled (SetupRefValueColumns titles them).
QList<ui::GridColumn> WipLineColumns(const TGlobalParams& gp)
{
    using ui::GridColumn;
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                              GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                              GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("MRP需要")),
                              GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("未交")),
                              GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库量"), true)};
    // With 613051 on, this column pushes the later ones along: the location column is at index 8
    // without it and at 9 with it. Address line columns by field name, not by number.
    if (gp.GetSys613051())
        columns << ItemClassColumn(QStringLiteral("品质"), ItemGrades::WithRedo);
    columns << GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放位置"), true)
            << GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次"))
            << GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("原有数量"))
            << GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库"), true)
            << GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("库区"), true)
            << GridColumn::text(QStringLiteral("UTG_WH_CODE"), QStringLiteral("检验后仓库"), true)
            << GridColumn::text(QStringLiteral("UTG_WHA_CODE"), QStringLiteral("检验后库区"), true)
            << GridColumn::text(QStringLiteral("UTG_WHL_LOCATION_CODE"), QStringLiteral("检验后库位"), true)
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("入库说明"), true);
    // The field name stands in as the title, because this function gets only the parameters and
    // cannot read the set-up that holds the real one.
    for (const QString& field : RefValueFields())
        columns << GridColumn::text(field, field, true);
    if (gp.GetSys711065On()) {
        GridColumn expiry = GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("失效日期"));
        // The date column is made from field and title alone, so editing is switched on separately
        // before it is added.
        expiry.editable = true;
        columns << expiry;
    }
    return columns;
}

} // namespace

// The barcode parameter is passed as a pointer to its getter, not as a value, so the base page can
// ask for it itself.
TInWipDocPage::TInWipDocPage(TdmUpdata& dm, WipReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ReceiptDocPage(dm, receipt, std::move(ctx), parent, {"保存并更新系统", "lstBarcode", &TSysParams::GetSys711021, true})
{
    setObjectName(QStringLiteral("TInWipDocPage"));
    setWindowTitle(QStringLiteral("任务令入库"));
    setDocumentColumns({ui::GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("单据建立时间")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("类别")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("对应编码")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // The accessor can return null, hence the test, as with the two buttons further down.
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid3"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("任务令号"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("生产部门"), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // The reference values the company uses, titled as it calls them; a failed read of their
    // set-up is shown and leaves the other columns.
    QList<ui::GridColumn> lineColumns = WipLineColumns(dm_.GlobalParams());
    // Changes lineColumns in place, so it must run before setLineColumns takes the list. The
    // lambda lends the page's guarded() to the read.
    ApplyRefValueSetUp(dm_, lineColumns, [this](const std::function<void()>& read) { return guarded(read); });
    setLineColumns(lineColumns);
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未入库")}});
    linesGrid()->setObjectName(QStringLiteral("Grid4"));
    // Everything set above describes the page, so it comes before the build; buttons and barcode
    // boxes are asked for only afterwards.
    buildReceiptPage();
    addPickers();
    // The buttons as the rights know them.
    if (submitButton())
        submitButton()->setObjectName(QStringLiteral("BitBtn2"));
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("BitBtn9"));
    edtBarcode()->setToolTip(QStringLiteral("先选择入库物料,然后光标放到这里,开始扫描"));
    edtBarCount()->setToolTip(QStringLiteral("若系统设置711026号功能选择,则扫描数量作为入库数量!"));
}

TInWipDocPage::~TInWipDocPage() = default;

void TInWipDocPage::addPickers()
{
    const TInPoLocationCell::Guard guard = [this](const std::function<void()>& body) { return guarded(body); };
    // Shortens the Install call to what differs between pickers. Capturing by reference is fine
    // for this helper, as it is called only inside this function; the callbacks handed to it live
    // on with the grid, so they capture this and after by value.
    auto picker = [&](const char* field, const char* editor, std::function<db::DataSet(int)> choices,
                      std::function<void(int, const QString&)> chosen) {
        TInPoLocationCell::Install(*linesGrid(), *linesModel(), field, editor, guard, std::move(choices), std::move(chosen));
    };
    // The first pass serves the place of receipt, the second the place after inspection. With
    // after true, for instance, the warehouse picker sits on UTG_WH_CODE and its choice reaches
    // SetWarehouse with true.
    for (const bool after : {false, true}) {
        // The warehouses offered are the same for each row and both passes, so the row is ignored
        // here; only storing the choice needs it.
        picker(after ? "UTG_WH_CODE" : "WAREHOUSE_CODE", after ? "wwDBLookupCombo7" : "wwDBLookupCombo8",
               [this](int) { return receipt_.WarehouseChoices(); },
               [this, after](int row, const QString& code) { receipt_.SetWarehouse(row, code, after); });
        // The areas offered depend on the row and on the pass, so they are asked for per row.
        picker(after ? "UTG_WHA_CODE" : "WAREHOUSE_AREA_CODE", after ? "wwDBLookupCombo10" : "wwDBLookupCombo11",
               [this, after](int row) { return receipt_.AreaChoices(row, after); },
               [this, after](int row, const QString& code) { receipt_.SetArea(row, code, after); });
    }
    // Outside the loop because only the after-inspection location gets a picker in this function;
    // WAREHOUSE_AREA_LOCATION_CODE gets none here.
    picker("UTG_WHL_LOCATION_CODE", "lkcb_UpgLocation", [this](int row) { return receipt_.AfterInspectionChoices(row); },
           [this](int row, const QString& code) { receipt_.SetAfterInspectionLocation(row, code); });
}

} // namespace tarn::production
