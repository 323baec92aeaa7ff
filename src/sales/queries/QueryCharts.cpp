/*
 * Reduces query rows to labelled points and draws them as bars or as a pie in a QChartView.
 * DailyPoints does the reducing, NewQueryChart makes a view with an empty chart, and the two draw
 * functions fill such a view. Both draw functions remove the earlier series first, so one view can
 * be drawn repeatedly.
 */
#include "sales/queries/QueryCharts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include <QMap>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>
#include <QPainter>

namespace tarn::sales {

QList<ChartPoint> DailyPoints(const db::DataSet& rows, const QString& dateField, const QString& valueField)
{
    // QMap keeps its keys sorted: the points come out in day order, and the first and last key
    // bound the range.
    QMap<QDate, double> days;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QDate day = db::ToDateTime(rows.value(r, dateField)).date();
        if (day.isValid())
            days[day] += rows.value(r, valueField).toDouble();
    }
    QList<ChartPoint> points;
    if (days.isEmpty())
        return points;
    // Without the year, 1 March of two different years would both read "03-01" on the axis.
    const bool oneYear = days.firstKey().year() == days.lastKey().year();
    const QString format = oneYear ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd");
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        points.push_back({it.key().toString(format), it.value()});
    return points;
}

QChartView* NewQueryChart(QWidget* parent, const QString& objectName)
{
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    return view;
}

void DrawBars(QChartView& view, const QString& title, const QString& seriesName, const QList<ChartPoint>& points)
{
    QChart* chart = view.chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(title);
    auto* set = new QBarSet(seriesName);
    QStringList labels;
    double top = 0;
    for (const ChartPoint& point : points) {
        *set << point.value;
        labels << point.label;
        top = std::max(top, point.value);
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    chart->addAxis(categories, Qt::AlignBottom);
    // attachAxis needs the series and the axis in the same chart already, so both are added before
    // this.
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    // A tenth of headroom above the tallest bar: a top of 200 gives 0 to 220. With no value above
    // zero the range is 0 to 1, since 0 to 0 would have no height.
    values->setRange(0, top > 0 ? top * 1.1 : 1);
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

void DrawPie(QChartView& view, const QString& title, const QList<ChartPoint>& points)
{
    QChart* chart = view.chart();
    chart->removeAllSeries();
    chart->setTitle(title);
    auto* series = new QPieSeries;
    for (const ChartPoint& point : points)
        if (point.value > 0)   // a slice has a size
            series->append(point.label, point.value);
    // Counts the slices kept, not the points: 15 points with 4 at zero leave 11 slices, and the
    // labels show.
    series->setLabelsVisible(series->count() <= 12);
    chart->addSeries(series);
}

} // namespace tarn::sales
