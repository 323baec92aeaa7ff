/*
 * Sets up the receipt page for goods returned from production, on top of the shared
 * ReceiptDocPage, and adds printing. The constructor describes the document list, header and
 * lines, then has the base build the page from them. Printing takes the current document's id from
 * the receipt, loads the report rows from the database and hands them to the shell.
 */
#include "inventory/wipreturn/TWipReturnPage.h"
#include "platform/ui/GridView.h"
#include "shared/ReceiptDocPageImpl.h"
#include "shared/StockInPrint.h"

namespace tarn {

// Generates the shared page's member code for WipReturnReceipt in this unit, using the definitions
// from the Impl header.
template class ReceiptDocPage<inventory::WipReturnReceipt>;

} // namespace tarn

namespace tarn::inventory {

TWipReturnPage::TWipReturnPage(TdmUpdata& dm, WipReturnReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ReceiptDocPage(dm, receipt, std::move(ctx), parent, {"保存并提交", "lstBarcode", nullptr, false})
{
    using ui::GridColumn;
    setObjectName(QStringLiteral("TWipReturnPage"));
    setWindowTitle(QStringLiteral("入库处理"));
    setDocumentColumns({GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("日期")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("退库单号")),
                        GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                        GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("建立人"), false, true),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // The pointer is checked because the page may have no document list; linesGrid below is used
    // without such a check.
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid4"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("退库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("WipOutDocCode"), QStringLiteral("任务令号"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("生产部门"), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // Each line carries two quantities to enter, one taken into stock and one scrapped, next to
    // the quantity asked for. The class column pairs a stored code with its shown text, so REDO
    // appears as "待返修".
    setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("要求退库量")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("实际入库量"), true),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY2"), QStringLiteral("实际处理报废量"), true),
                    GridColumn::choice(QStringLiteral("ItemClass"), QStringLiteral("品质"),
                                       {{QStringLiteral("1"), QStringLiteral("一级")},
                                        {QStringLiteral("2"), QStringLiteral("二级")},
                                        {QStringLiteral("3"), QStringLiteral("三级")},
                                        {QStringLiteral("REDO"), QStringLiteral("待返修")}},
                                       true),
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放位置"), true),
                    GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次")),
                    GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("原有数量")),
                    GridColumn::text(QStringLiteral("ITEM_VERTION"), QStringLiteral("版本"), true),
                    GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    // Only NEW gets a text of its own here.
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未入库")}});
    linesGrid()->setObjectName(QStringLiteral("Grid5"));
    // The print action is passed as a callback, so it is added at the point in the build that the
    // base chooses. The button names are set afterwards, once the page is built.
    buildReceiptPage([this] {
        AddPageAction(*this, "btnPrint", "打印", ui::ActionMode::Shown, ui::NoRight, [this] { btnPrintClick(); });
    });
    if (submitButton())
        submitButton()->setObjectName(QStringLiteral("btn_OK"));
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("BitBtn3"));
}

TWipReturnPage::~TWipReturnPage() = default;

// True once the report has been handed to the shell; false without a document or when the rows
// cannot be loaded.
bool TWipReturnPage::btnPrintClick()
{
    // Checked first, since the id of the current document is the query's only parameter.
    if (!receipt_.HasDocument()) {
        dm_.ShowMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG08"));
        return false;
    }
    // The rows come from the database and not from the cells on the page, so typed values that are
    // not stored yet do not appear in print.
    db::DataSet rows;
    if (!guarded([&] { rows.load(dm_.Data_01(), StockInPrintSelect(), {receipt_.DocId()}); }))
        return false;
    dm_.Shell().ShowReport(rows, StockInTemplate, ShellServices::BandReport);
    return true;
}

} // namespace tarn::inventory
