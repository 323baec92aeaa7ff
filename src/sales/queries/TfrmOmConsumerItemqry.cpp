/*
 * Shows the orders of a period with totals per customer and item, and the weekly trend of one
 * item. The query handler sets the order query, the totals and a trend read that finds its own
 * first item, then starts one run; later a move to another total row rereads the trend alone.
 * followTotals_ keeps the two paths apart: it is off while a run fills the grids, so the row
 * changes this causes start no second read. The charts ask the database nothing and draw from the
 * rows held for the two summary grids.
 */
#include "sales/queries/TfrmOmConsumerItemqry.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "sales/queries/QueryCharts.h"
#include "shared/TdmUpdata.h"
#include <QChartView>
#include <QItemSelectionModel>
#include <QMap>
#include <QPushButton>

namespace tarn::sales {

TfrmOmConsumerItemqry::TfrmOmConsumerItemqry(TdmUpdata& dm, QWidget* parent) : TConsumerOrdersForm(dm, parent)
{
    setObjectName(QStringLiteral("frmOmConsumerItemqry"));
    setWindowTitle(QStringLiteral("客户订单项目查询"));
    filterBar()->queryButton()->setObjectName(QStringLiteral("frmOmConsumerItemqry"));
    const QList<ui::GridColumn> money = {ui::GridColumn::number(QStringLiteral("money"), QStringLiteral("金额"))};
    gridMoney = addSummaryPage(QStringLiteral("订单"), QStringLiteral("gridMoney"), QStringLiteral("项目总金额"),
                               withMoney({ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                                          ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                                          ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                                          ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
                                          ui::GridColumn::number(QStringLiteral("Qty"), QStringLiteral("订货数量"))},
                                         money));
    chartItems = NewQueryChart(this, QStringLiteral("chartItems"));
    addResultWidget(chartItems, QString(), QStringLiteral("项目金额图"), [this] { drawItems(); });
    gridWeeks = addSummaryPage(QString(), QStringLiteral("gridWeeks"), QStringLiteral("下单趋势"),
                               withMoney({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                                          ui::GridColumn::number(QStringLiteral("intervule"), QStringLiteral("周次"), false, true),
                                          ui::GridColumn::dateTime(QStringLiteral("WeekEnd"), QStringLiteral("最后下单日期")),
                                          ui::GridColumn::number(QStringLiteral("Qty"), QStringLiteral("订货数量"))},
                                         money));
    chartWeeks = NewQueryChart(this, QStringLiteral("chartWeeks"));
    addResultWidget(chartWeeks, QString(), QStringLiteral("趋势图"), [this] { drawWeeks(); });
    showResultPage(gridMoney);

    // Drops whatever slots of this form are already tied to the signal. Without it a click could
    // start an inherited query besides this one.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmOmConsumerItemqry::frmOmConsumerItemqryClick);
    // The rows a query shows come with their trend; a move of the operator's reads it anew.
    connect(this, &ui::ListForm::summariesShown, this, [this] { followTotals_ = true; });
    // Covers a run that ends without summariesShown; the flag would otherwise stay off and the
    // trend would no longer follow the rows.
    connect(&longRun(), &ui::LongRun::finished, this, [this] { followTotals_ = true; });
    // The connection belongs to the selection model the grid has now. A view given a new model
    // gets a new selection model too, and this would have to be connected again.
    connect(gridMoney->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (followTotals_)
            qryMoneyAfterScroll(gridMoney->currentSourceRow());
    });
}

void TfrmOmConsumerItemqry::frmOmConsumerItemqryClick()
{
    // Totals and trend share this one reading of the filter, so they cover the same period and
    // customer.
    const ConsumerPeriod chosen = period();
    setOrderQuery();
    const QueryStatement totals = ConsumerItemTotals(dm_.Data_01().dialect(), chosen);
    setSummaryQuery(gridMoney, totals.select, totals.values);
    // The trend of the first total row's item, for the customer box (all customers when blank).
    setSummaryRead(gridWeeks, [chosen, totals, today = dm_.Today().date()](db::Connection& conn) {
        // Runs the totals statement again on the connection handed in instead of reading
        // gridMoney, so the trend needs no other result of the run. What the lambda uses is
        // captured by value, today included, so it touches no widget. Without totals the item is
        // an empty string.
        db::DataSet first;
        first.load(conn, totals.select, totals.values);
        return ReadWeeklyTrend(conn, chosen,
                               first.rowCount() > 0 ? first.value(0, QStringLiteral("ITEM_CODE")).toString() : QString(),
                               today);
    });
    // Has to come before runQuery: filling gridMoney moves its current row, and the handler would
    // answer with a trend read of its own.
    followTotals_ = false;
    if (!runQuery())
        followTotals_ = true;
}

// The row counts in the data set, not in the grid as displayed. With no totals loaded, or an index
// outside them such as -1, the trend already shown stays.
void TfrmOmConsumerItemqry::qryMoneyAfterScroll(int totalRow)
{
    const db::DataSet* totals = summaryRows(gridMoney);
    if (!totals || totalRow < 0 || totalRow >= totals->rowCount())
        return;
    // A total row belongs to one customer, so its code replaces the one in the filter; even after
    // a query with a blank customer box the trend is that customer's alone.
    ConsumerPeriod chosen = period();
    chosen.customer = totals->value(totalRow, QStringLiteral("CUSTOMER_CODE")).toString();
    const QString item = totals->value(totalRow, QStringLiteral("ITEM_CODE")).toString();
    setSummaryRead(gridWeeks, [chosen, item, today = dm_.Today().date()](db::Connection& conn) {
        return ReadWeeklyTrend(conn, chosen, item, today);
    });
    readSummaryNow(gridWeeks);
}

// Without the advanced right the charts show quantities: the amounts stay hidden there too.
QString TfrmOmConsumerItemqry::chartFigure() const
{
    // Both summary grids have rows with these two fields, so drawItems and drawWeeks can pass the
    // name straight to value().
    return rights().canAdd ? QStringLiteral("money") : QStringLiteral("Qty");
}

void TfrmOmConsumerItemqry::drawItems()
{
    // An item comes once per customer in the totals, so the map adds the rows up: 30 for one
    // customer and 20 for another give one slice of 50. Codes are trimmed first, or padding would
    // split an item in two. QMap hands the slices over in order of code.
    QMap<QString, double> byItem;
    if (const db::DataSet* rows = summaryRows(gridMoney))
        for (int r = 0; r < rows->rowCount(); ++r)
            byItem[rows->value(r, QStringLiteral("ITEM_CODE")).toString().trimmed()] +=
                rows->value(r, chartFigure()).toDouble();
    QList<ChartPoint> points;
    for (auto it = byItem.cbegin(); it != byItem.cend(); ++it)
        points.push_back({it.key(), it.value()});
    DrawPie(*chartItems, rights().canAdd ? QStringLiteral("项目金额") : QStringLiteral("项目数量"), points);
}

void TfrmOmConsumerItemqry::drawWeeks()
{
    // The rows are of a single item, so the code of the last one serves for the title. Without
    // rows the title ends after its fixed words and the chart is given an empty list.
    QList<ChartPoint> points;
    QString item;
    if (const db::DataSet* rows = summaryRows(gridWeeks))
        for (int r = 0; r < rows->rowCount(); ++r) {
            item = rows->value(r, QStringLiteral("ITEM_CODE")).toString();
            points.push_back({db::ToDateTime(rows->value(r, QStringLiteral("WeekEnd"))).toString(QStringLiteral("yyyy-MM-dd")),
                              rows->value(r, chartFigure()).toDouble()});
        }
    DrawBars(*chartWeeks, QStringLiteral("下单趋势 ") + item,
             rights().canAdd ? QStringLiteral("金额") : QStringLiteral("订货数量"), points);
}

} // namespace tarn::sales
