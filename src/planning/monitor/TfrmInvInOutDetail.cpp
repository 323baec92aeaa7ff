/*
 * Shows the stock documents of one order, with the lines of the current document below them.
 * ShowSourceDocs() stores the order and item, and picks the pages that fit the kind of order. From
 * there readDocs() fills a page's documents and readLines() fills the one lines grid that all four
 * pages share. Turning a page or moving to another document enters the same chain further down.
 */
#include "planning/monitor/TfrmInvInOutDetail.h"
#include "planning/monitor/FollowUpData.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/StockStatements.h"
#include "shared/TdmUpdata.h"
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::planning {

namespace {

using ui::GridColumn;

// One page of documents. The position in Pages is also the tab index and the index into docs_, so
// the page numbers in ShowSourceDocs() depend on the order of the entries.
struct DocPage {
    const char* caption;
    const char* name;
    // Bound as the second value of the documents statement, after the order.
    const char* type;
    // Bound as the third value. Type and operate are needed together: "SC" appears on two pages,
    // told apart by "O" and "I".
    const char* operate;
};
// In page order: sales stock-outs, purchase receipts, subcontract issues, subcontract receipts.
const DocPage Pages[4] = {{"销售出库明细", "gridSoOut", "O", "SO"},
                          {"采购入库明细", "gridPoIn", "I", "PO"},
                          {"外协领料明细", "gridScOut", "O", "SC"},
                          {"外协完工入库明细", "gridScIn", "I", "SC"}};

QList<GridColumn> DocColumns()
{
    return {GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("单据号")),
            GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("日期")),
            GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单号")),
            GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商")),
            GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

QList<GridColumn> LineColumns()
{
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("单价")),
            GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

} // namespace

TfrmInvInOutDetail::TfrmInvInOutDetail(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("出入库明细"));
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    layout->addWidget(split);
    pages_ = new QTabWidget(split);
    pages_->setObjectName(QStringLiteral("pcDocs"));
    for (int p = 0; p < 4; ++p) {
        docs_[p] = new ui::EditableGrid(context(), QString::fromLatin1(Pages[p].name), pages_);
        docs_[p]->setColumns(DocColumns());
        // The captions hold Chinese text as UTF-8 bytes, so fromLatin1, which suits the plain
        // names, would garble them.
        pages_->addTab(docs_[p], QString::fromUtf8(Pages[p].caption));
        // The lines grid is shared, so a row change on a page that is not in front is ignored;
        // otherwise it would replace the lines of the document being looked at.
        connect(docs_[p], &ui::EditableGrid::currentRowChanged, this, [this, p] {
            if (pages_->currentWidget() == docs_[p])
                readLines(p);
        });
    }
    lines_ = new ui::EditableGrid(context(), QStringLiteral("gridLines"), split);
    lines_->setColumns(LineColumns());
    // Marks the lines of the item the form was opened for. The IDs are compared as text, so a 42
    // held as different number types still matches; with no item set, the lines keep their default
    // colour.
    lines_->setCellColors([this](int row, const QString&) {
        return item_.isValid() && lines_->value(row, QStringLiteral("ITEM_ID")).toString() == item_.toString() ? QColor(Qt::blue)
                                                                                                               : QColor();
    });
    split->addWidget(lines_);
    // Turning to a page reads its documents again.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        // Finds the page by its widget. An index of -1 gives a null widget, which matches no page,
        // so nothing is read.
        for (int p = 0; p < 4; ++p)
            if (pages_->widget(index) == docs_[p])
                readDocs(p);
    });
    // No page shows until ShowSourceDocs() has picked one; a page change set off here reads
    // nothing, as order_ is still invalid.
    for (int p = 0; p < 4; ++p)
        pages_->setTabVisible(p, false);
}

// The order and item are stored first, because hiding and showing tabs can turn the page and so
// read documents with them. Kind 1 shows page 0, kind 2 page 1, and kind 3 pages 2 and 3; another
// kind leaves every page hidden and the lines empty.
void TfrmInvInOutDetail::ShowSourceDocs(int kind, const QVariant& orderId, const QVariant& itemId)
{
    order_ = orderId;
    item_ = itemId;
    lines_->clear();
    for (int p = 0; p < 4; ++p)
        pages_->setTabVisible(p, false);
    QList<int> shown;
    if (kind == 1)
        shown = {0};
    else if (kind == 2)
        shown = {1};
    else if (kind == 3)
        shown = {2, 3};
    for (int p : shown)
        pages_->setTabVisible(p, true);
    if (shown.isEmpty())
        return;
    // The page turn would itself call readDocs(), and the call below would repeat the read. That
    // call is needed because no signal comes when the page is already the current one.
    const QSignalBlocker quiet(pages_);
    pages_->setCurrentIndex(shown.first());
    readDocs(shown.first());
}

void TfrmInvInOutDetail::readDocs(int page)
{
    if (!context().conn || !order_.isValid())
        return;
    docs_[page]->setQuery(stock::StockDocsOfOrder(),
                          {order_, QString::fromLatin1(Pages[page].type), QString::fromLatin1(Pages[page].operate)},
                          QStringLiteral("ID"), QStringLiteral("DOC_CREATED_DATE"));
    // Called directly, so the lines follow the new documents even if the current row number stays
    // the same and no row change is signalled.
    readLines(page);
}

// With no current document the grid is cleared, so the lines of an earlier document do not stay
// under an empty list.
void TfrmInvInOutDetail::readLines(int page)
{
    const int row = docs_[page]->currentRow();
    if (row < 0 || docs_[page]->rowCount() == 0) {
        lines_->clear();
        return;
    }
    lines_->setQuery(stock::LinesOfStockDoc(), {docs_[page]->value(row, QStringLiteral("ID"))}, QStringLiteral("ID"));
}

} // namespace tarn::planning
