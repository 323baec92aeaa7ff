/*
 * Lists the orders of a period with totals per customer and a trend by order time, filled by one
 * button. The click handler reads the filter once, sets the order query and the two summary
 * statements, and starts a single run. The bar chart has no statement of its own: drawTrend
 * condenses the rows of the trend grid into days.
 */
#include "sales/queries/TfrmOmConsumerOrderqry.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/queries/QueryCharts.h"
#include <QChartView>
#include <QPushButton>

namespace tarn::sales {

TfrmOmConsumerOrderqry::TfrmOmConsumerOrderqry(TdmUpdata& dm, QWidget* parent) : TConsumerOrdersForm(dm, parent)
{
    setObjectName(QStringLiteral("frmOmConsumerOrderqry"));
    setWindowTitle(QStringLiteral("客户订单查询"));
    const QList<ui::GridColumn> money = {ui::GridColumn::number(QStringLiteral("money"), QStringLiteral("金额"))};
    gridMoney = addSummaryPage(QStringLiteral("订单"), QStringLiteral("gridMoney"), QStringLiteral("总金额"),
                               withMoney({ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                                          ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                                          ui::GridColumn::number(QStringLiteral("Qty"), QStringLiteral("订货数量"))},
                                         money));
    gridTrend = addSummaryPage(QString(), QStringLiteral("gridTrend"), QStringLiteral("下单趋势"),
                               withMoney({ui::GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
                                          ui::GridColumn::number(QStringLiteral("qty"), QStringLiteral("订货数量"))},
                                         money));
    chartTrend = NewQueryChart(this, QStringLiteral("chartTrend"));
    addResultWidget(chartTrend, QString(), QStringLiteral("趋势图"), [this] { drawTrend(); });
    showResultPage(gridMoney);
    // Has to stand before the connect: it removes each connection from this signal to this form,
    // and would take the new one along if the two lines were swapped.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmOmConsumerOrderqry::BitBtn2Click);
}

void TfrmOmConsumerOrderqry::BitBtn2Click()
{
    // Totals and trend are built from the same reading of the filter, so they cannot cover
    // different periods. Both have to be set before runQuery starts.
    const ConsumerPeriod chosen = period();
    setOrderQuery();
    const QueryStatement totals = ConsumerTotals(dm_.Data_01().dialect(), chosen);
    setSummaryQuery(gridMoney, totals.select, totals.values);
    const QueryStatement trend = ConsumerDailyTrend(dm_.Data_01().dialect(), chosen);
    setSummaryQuery(gridTrend, trend.select, trend.values);
    runQuery();
}

void TfrmOmConsumerOrderqry::drawTrend()
{
    // The grid keeps a row per order time; the chart a bar per day.
    QList<ChartPoint> points;
    // Without trend rows the list stays empty and the chart is still drawn. Quantities are shown
    // whatever the user's rights, so no right is checked here.
    if (const db::DataSet* rows = summaryRows(gridTrend))
        points = DailyPoints(*rows, QStringLiteral("DATE_ORDERED"), QStringLiteral("qty"));
    DrawBars(*chartTrend, QStringLiteral("下单趋势"), QStringLiteral("订货数量"), points);
}

} // namespace tarn::sales
