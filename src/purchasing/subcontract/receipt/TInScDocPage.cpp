/*
 * Describes the receipt page for subcontracted goods and hands that description to ReceiptDocPage.
 * The constructor passes the base its button text and options, then sets the document columns, the
 * header rows, the line columns and the state text, and calls buildReceiptPage() last. The line
 * columns come from ScLineColumns, which reads the global parameters once per page, so a parameter
 * changed later does not alter a page that is already open.
 */
#include "purchasing/subcontract/receipt/TInScDocPage.h"
#include "platform/ui/GridView.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "shared/ItemClasses.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

// The nine columns below are fixed; two further ones depend on parameters. With the five
// unconditional columns appended later, a page has 14 columns when both parameters are off and 16
// when both are on.
QList<ui::GridColumn> ScLineColumns(const TGlobalParams& gp)
{
    using ui::GridColumn;
    QList<GridColumn> columns{GridColumn::flag(QStringLiteral("opState"), QStringLiteral("入库"), true),
                              GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                              GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                              GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("订购数量")),
                              GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("需交数量")),
                              GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量"), true)};
    if (gp.GetSys613052())
        columns << ItemClassColumn(QStringLiteral("质量等级"), ItemGrades::Plain);
    columns << GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放库位"), true)
            << GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号"), true)
            << GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位现存"));
    // The editable mark is set on a named column before it is appended. The list takes a copy, so
    // setting it after the append would not reach the grid.
    if (gp.GetSys711065On()) {
        GridColumn expiry = GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期至"));
        expiry.editable = true;
        columns << expiry;
    }
    columns << GridColumn::text(QStringLiteral("ITEM_VERTION"), QStringLiteral("版本"))
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true);
    return columns;
}

} // namespace

// ctx is moved into the base here, so the body must not read it. GetSys711022 goes in as a pointer
// to the member function, not as a value already read.
TInScDocPage::TInScDocPage(TdmUpdata& dm, ScReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ReceiptDocPage(dm, receipt, std::move(ctx), parent, {"保存并提交", "wwDBGrid1", &TSysParams::GetSys711022, false})
{
    setObjectName(QStringLiteral("TInScDocPage"));
    setWindowTitle(QStringLiteral("外协入库处理"));
    setDocumentColumns({ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("日期")),
                        ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协订单")),
                        ui::GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                        ui::GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("制单人"), false, true)});
    // documentsGrid() may be null, so the name is given just when there is a grid.
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid4"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协订单"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称"), true),
                   ui::InspectorRow::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    setLineColumns(ScLineColumns(dm_.GlobalParams()));
    // 'NEW' is the state a receipt is stored in until it is submitted.
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}});
    linesGrid()->setObjectName(QStringLiteral("Grid5"));
    // Keep this call after the columns, header rows and state texts set above.
    buildReceiptPage();
}

TInScDocPage::~TInScDocPage() = default;

} // namespace tarn::purchasing
