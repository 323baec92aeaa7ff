/*
 * Builds three purchase analysis windows on TPriceAnalysisForm: amounts per vendor, totals per
 * item, and price trend per item. Each constructor lays out the main grid, one or more summary
 * grids and a chart page whose callback redraws from the rows of a summary grid. Each btnOKClick
 * reads the filter bar through period(), sets the main statement and the summary queries, and
 * calls runQuery() after that. The two trend windows then look at the summary rows to decide
 * whether the chart page is shown, so that test has to stay behind runQuery().
 */
#include "purchasing/queries/TfrmPoVenMny1Q.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "purchasing/queries/PriceCharts.h"
#include "sales/queries/QueryCharts.h"
#include "shared/TdmUpdata.h"
#include <QChartView>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

using ui::GridColumn;

// The field name is plain ASCII and goes through fromLatin1, but the captions are Chinese literals
// and need fromUtf8; fromLatin1 would turn each of their bytes into a separate character.
GridColumn MoneyColumn(const char* field, const char* caption)
{
    return GridColumn::number(QString::fromLatin1(field), QString::fromUtf8(caption));
}

// Columns of one order line, without price and amount. Those sit in AnalysisLineMoney because
// withMoney takes the two lists apart. The field names have to match the columns the line
// statements return.
QList<GridColumn> AnalysisLineColumns()
{
    return {GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
            GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量"))};
}

QList<GridColumn> AnalysisLineMoney()
{
    return {MoneyColumn("UNIT_PRICE", "单价"), MoneyColumn("Money", "金额")};
}

QList<GridColumn> ItemTotalColumns()
{
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::number(QStringLiteral("QtyAll"), QStringLiteral("订购总数"))};
}

// The spelling of the names follows the result columns of ItemTotals, which feeds these columns in
// both item windows.
QList<GridColumn> ItemTotalMoney()
{
    return {MoneyColumn("MinPrice", "最低单价"), MoneyColumn("maxPrice", "最高单价"), MoneyColumn("avPrice", "平均单价"),
            MoneyColumn("MoneyAll", "总金额")};
}

// Without an AM/PM mark in the format, Qt writes hh as a 24-hour value, so the last second of a
// day reads 23:59:59.
QString Stamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

// --- Vendor amount ------------------------------------------------------------------------------

TfrmPoVenMny1Q::TfrmPoVenMny1Q(TdmUpdata& dm, QWidget* parent) : TPriceAnalysisForm(dm, parent, 1)
{
    setObjectName(QStringLiteral("frmPoVenMny1Q"));
    setWindowTitle(QStringLiteral("供应商采购金额查询"));
    resize(1100, 680);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmPoVenMny1Q::btnOKClick);
    setColumns(withMoney(AnalysisLineColumns(), AnalysisLineMoney()));
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // The first argument titles the page of the main grid, the third the new page. The next call
    // passes an empty first title because the main page has its name by then.
    Grid2 = addSummaryPage(QStringLiteral("采购项目明细"), QStringLiteral("Grid2"), QStringLiteral("采购总金额"),
                           withMoney({GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                                      GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                                      GridColumn::number(QStringLiteral("Qty"), QStringLiteral("订购数量"))},
                                     {MoneyColumn("MoneyAll", "总金额")}));
    Grid3 = addSummaryPage(QString(), QStringLiteral("Grid3"), QStringLiteral("采购趋势"),
                           withMoney({GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                                      GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期")),
                                      GridColumn::number(QStringLiteral("Qty"), QStringLiteral("订购数量"))},
                                     {MoneyColumn("MoneyAll", "金额")}));
    DBChart1 = sales::NewQueryChart(this, QStringLiteral("DBChart1"));
    addResultWidget(DBChart1, QString(), QStringLiteral("趋势图"), [this] { drawTrend(); });
    // Hidden until a query for one vendor has returned enough days to draw.
    showChart(DBChart1, false);
    // The title follows the grid being exported: MSG03 for the totals, MSG04 for the trend,
    // otherwise MSG02. The period is written to the second, the end being the midnight after the
    // last day less one second: 2024-03-01 to 2024-03-31 gives "2024-03-01 00:00:00--2024-03-31
    // 23:59:59".
    exportTitle = [this](ui::GridView* shown) {
        const char* key = shown == Grid2 ? "MSG03" : shown == Grid3 ? "MSG04" : "MSG02";
        return dm_.GetMsg(QStringLiteral("frmPoVenMny1Q"), QString::fromLatin1(key))
            + Stamp(dtpk1->date().startOfDay()) + QStringLiteral("--") + Stamp(dtpk2->date().addDays(1).startOfDay().addSecs(-1));
    };
}

void TfrmPoVenMny1Q::btnOKClick()
{
    // Hidden before anything else, so that the branch without a vendor, which returns early,
    // cannot leave the trend of the previous vendor on view.
    showChart(DBChart1, false);
    const PurchasePeriod chosen = period();
    if (chosen.vendor.isEmpty()) {
        setStatement(LinesOfVendorsLike(chosen), QStringLiteral("ID"));
        const QueryStatement total = GrandTotal(chosen);
        setSummaryQuery(Grid2, total.select, total.values);
        // Grid3 gets the trend query wrapped in a condition that is never true: it keeps its
        // columns but returns no row, which clears the trend of an earlier vendor. The inner
        // select still contains its placeholders, so its values have to be passed as well.
        setSummaryQuery(Grid3, QStringLiteral("SELECT * FROM (%1) t WHERE 1 = 0").arg(VendorTrend(chosen).select),
                        VendorTrend(chosen).values);
        runQuery();
        dm_.ShowMsg(QStringLiteral("frmPoVenMny1Q"), QStringLiteral("MSG01"));
        // With no vendor the result is the grand total, so its page is brought to the front once
        // the query has run and the message has been given.
        showResultPage(Grid2);
        return;
    }
    setStatement(VendorLines(chosen), QStringLiteral("ID"));
    const QueryStatement totals = VendorTotals(chosen);
    setSummaryQuery(Grid2, totals.select, totals.values);
    const QueryStatement trend = VendorTrend(chosen);
    setSummaryQuery(Grid3, trend.select, trend.values);
    runQuery();
    // Read after runQuery() so that the rows belong to this query. A null result counts as no
    // trend. DailyPoints is called here with the same fields as in drawTrend, so the points
    // counted are the points drawn.
    const db::DataSet* rows = summaryRows(Grid3);
    // A trend needs two days at least.
    showChart(DBChart1, rows && sales::DailyPoints(*rows, QStringLiteral("CREATION_DATE"), QStringLiteral("Qty")).size() >= 2);
}

// Labels and quantities are appended together, so a label and its value share an index. With no
// data set both lists stay empty and DrawLines is still called. The vendor in the title comes from
// the filter bar at the time of drawing.
void TfrmPoVenMny1Q::drawTrend()
{
    QStringList labels;
    LineSeries qty{QStringLiteral("订购数量"), {}};
    if (const db::DataSet* rows = summaryRows(Grid3))
        for (const sales::ChartPoint& p : sales::DailyPoints(*rows, QStringLiteral("CREATION_DATE"), QStringLiteral("Qty"))) {
            labels << p.label;
            qty.values << p.value;
        }
    DrawLines(*DBChart1, QStringLiteral("采购趋势 ") + period().vendor, labels, {qty});
}

// --- Vendor items -------------------------------------------------------------------------------

TfrmPOVENITMQ::TfrmPOVENITMQ(TdmUpdata& dm, QWidget* parent) : TPriceAnalysisForm(dm, parent, 1)
{
    setObjectName(QStringLiteral("frmPOVENITMQ"));
    setWindowTitle(QStringLiteral("供应商采购项目查询"));
    resize(1100, 680);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmPOVENITMQ::btnOKClick);
    setColumns(withMoney(AnalysisLineColumns(), AnalysisLineMoney()));
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid2 = addSummaryPage(QStringLiteral("采购项目明细"), QStringLiteral("Grid2"), QStringLiteral("采购总金额"),
                           withMoney(ItemTotalColumns(), ItemTotalMoney()));
    DBChart1 = sales::NewQueryChart(this, QStringLiteral("DBChart1"));
    // This chart page is not hidden at the start or by a query, unlike those of the two trend
    // windows.
    addResultWidget(DBChart1, QString(), QStringLiteral("趋势图"), [this] { drawShare(); });
}

// There is no separate branch for an empty vendor here: both statements take the period as it is.
void TfrmPOVENITMQ::btnOKClick()
{
    const PurchasePeriod chosen = period();
    setStatement(LinesOfVendorsLike(chosen), QStringLiteral("ID"));
    const QueryStatement totals = ItemTotals(chosen, true);
    // The sort is appended to the text of ItemTotals, so that statement must not end in an ORDER
    // BY of its own.
    setSummaryQuery(Grid2, totals.select + QStringLiteral(" ORDER BY ITEM_CODE"), totals.values);
    runQuery();
}

// One point for each row of Grid2, labelled with the item code. A null quantity converts to 0, and
// without a data set DrawPie is called with an empty list.
void TfrmPOVENITMQ::drawShare()
{
    QList<sales::ChartPoint> points;
    if (const db::DataSet* rows = summaryRows(Grid2))
        for (int r = 0; r < rows->rowCount(); ++r)
            points.append({rows->value(r, QStringLiteral("ITEM_CODE")).toString(), rows->value(r, QStringLiteral("QtyAll")).toDouble()});
    sales::DrawPie(*DBChart1, QStringLiteral("金额分布"), points);
}

// --- Item price trend ---------------------------------------------------------------------------

TfrmPoItemPriceDetail::TfrmPoItemPriceDetail(TdmUpdata& dm, QWidget* parent) : TPriceAnalysisForm(dm, parent, 0)
{
    setObjectName(QStringLiteral("frmPoItemPriceDetail"));
    setWindowTitle(QStringLiteral("采购单价趋势查询"));
    resize(1100, 680);
    // The box fetches its choices through this callback. Returning nullopt means no vendor was
    // given and nothing was looked up; an empty list means the lookup ran and had no item to
    // offer.
    wwDBLookupCombo1 = new sales::TRefillingBox(this, QStringLiteral("wwDBLookupCombo1"), [this]() -> std::optional<QStringList> {
        if (!wwDBLookupCombo1Enter())
            return std::nullopt;
        QStringList choices;
        guarded([&] {
            // period() is read at each refill, so the choices follow the vendor and dates
            // currently entered. Codes are trimmed here and again in btnOKClick, so padding from
            // the database does not reach the filter.
            const QueryStatement s = VendorItemChoices(period());
            db::Query q = dm_.Data_01().query(s.select, s.values);
            while (q.next())
                choices << q.value(0).toString().trimmed();
        });
        return choices;
    });
    filterBar()->addInput(QStringLiteral("物料："), wwDBLookupCombo1);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmPoItemPriceDetail::btnOKClick);
    setColumns(withMoney(ItemTotalColumns(), ItemTotalMoney()));
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid2 = addSummaryPage(QStringLiteral("单价总趋势"), QStringLiteral("Grid2"), QStringLiteral("单价及数量明细"),
                           withMoney({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                                      GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                                      GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("下单数量")),
                                      GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期"))},
                                     {MoneyColumn("UNIT_PRICE", "单价"), MoneyColumn("Money", "金额")}));
    DBChart1 = sales::NewQueryChart(this, QStringLiteral("DBChart1"));
    addResultWidget(DBChart1, QString(), QStringLiteral("趋势图"), [this] { drawTrend(); });
    showChart(DBChart1, false);
    // Nothing to export while the chart is shown.
    connect(resultPages(), &QTabWidget::currentChanged, this,
            [this] { btnOut->setEnabled(resultPages()->currentWidget() != DBChart1); });
}

// Tells the operator as well as testing, so a refill without a vendor brings up MSG02.
bool TfrmPoItemPriceDetail::wwDBLookupCombo1Enter()
{
    if (period().vendor.isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmPoItemPriceDetail"), QStringLiteral("MSG02"));
        return false;
    }
    return true;
}

void TfrmPoItemPriceDetail::btnOKClick()
{
    showChart(DBChart1, false);
    // A copy that can be changed, because the item comes from this window's own box and is put in
    // by hand before the statements are built.
    PurchasePeriod chosen = period();
    chosen.item = wwDBLookupCombo1->currentText().trimmed();
    // The main grid holds one row per item, so ITEM_CODE is the row key here, where the other two
    // windows list order lines keyed by ID.
    setStatement(ItemTotals(chosen, false, 3), QStringLiteral("ITEM_CODE"));
    const QueryStatement lines = ItemPriceLines(chosen);
    // The order of the rows matters beyond the grid: drawTrend plots them as they come and
    // compares the first with the last.
    setSummaryQuery(Grid2, lines.select + QStringLiteral(" ORDER BY RN"), lines.values);
    runQuery();
    const db::DataSet* rows = summaryRows(Grid2);
    // Rows are counted here, not days as in the vendor trend: two order lines of the same day are
    // enough for a chart.
    showChart(DBChart1, rows && rows->rowCount() >= 2);
}

// Plots one point per row of Grid2, without adding up rows of the same day. The labels and the
// three series are filled in the same pass and therefore stay equal in length.
void TfrmPoItemPriceDetail::drawTrend()
{
    QStringList labels;
    LineSeries price{QStringLiteral("单价趋势"), {}};
    LineSeries qty{QStringLiteral("下单数量"), {}};
    LineSeries money{QStringLiteral("下单金额"), {}};
    const db::DataSet* rows = summaryRows(Grid2);
    // Only the first and last rows are compared, which is enough as long as the rows run in date
    // order. From 2023-12-28 to 2024-01-05 the labels carry the year; from 2024-01-05 to
    // 2024-02-10 they are "01-05" to "02-10". The row count is tested first because row 0 does not
    // exist in an empty result.
    const bool years = rows && rows->rowCount() > 0
        && rows->value(0, QStringLiteral("CREATION_DATE")).toDateTime().date().year()
            != rows->value(rows->rowCount() - 1, QStringLiteral("CREATION_DATE")).toDateTime().date().year();
    if (rows)
        for (int r = 0; r < rows->rowCount(); ++r) {
            labels << rows->value(r, QStringLiteral("CREATION_DATE"))
                          .toDateTime()
                          .toString(years ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd"));
            price.values << rows->value(r, QStringLiteral("UNIT_PRICE")).toDouble();
            qty.values << rows->value(r, QStringLiteral("QUANTITY_COMMITTED")).toDouble();
            money.values << rows->value(r, QStringLiteral("Money")).toDouble();
        }
    QList<LineSeries> series{price, qty};
    // The amount line is added only for operators with the canAdd right; its values are collected
    // either way.
    if (rights().canAdd)
        series << money;
    DrawLines(*DBChart1, QStringLiteral("单价趋势"), labels, series);
}

} // namespace tarn::purchasing
