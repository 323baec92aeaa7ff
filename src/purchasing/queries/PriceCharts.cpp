/*
 * Rebuilds a chart from nothing: old series and axes go first, then come the labelled x axis, the
 * value axes and the lines. A value's position in its series is its x coordinate, so it stands
 * over the label of the same index.
 */
#include "purchasing/queries/PriceCharts.h"
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace tarn::purchasing {

void DrawLines(QChartView& view, const QString& title, const QStringList& labels, const QList<LineSeries>& series)
{
    QChart* chart = view.chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(title);
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i < labels.size(); ++i)
        x->append(labels.at(i), i);
    // One label alone would give the empty range 0 to 0, so the axis spans at least 0 to 1.
    x->setRange(0, std::max<qsizetype>(1, labels.size() - 1));
    chart->addAxis(x, Qt::AlignBottom);
    // With several series the first (a price) gets an axis of its own on the right, so that it
    // is not flattened by quantities and amounts.
    auto axisOf = [&](qsizetype from, qsizetype to, Qt::Alignment side) {
        double top = 0;
        for (qsizetype i = from; i < to; ++i)
            for (double v : series.at(i).values)
                top = std::max(top, v);
        auto* y = new QValueAxis;
        // A tenth of headroom keeps the peak off the edge: a top of 200 gives 0 to 220. With no
        // value above 0 the axis is 0 to 1.
        y->setRange(0, top > 0 ? top * 1.1 : 1);
        chart->addAxis(y, side);
        return y;
    };
    const bool priceAxis = series.size() > 1;
    QValueAxis* left = axisOf(priceAxis ? 1 : 0, series.size(), Qt::AlignLeft);
    QValueAxis* right = priceAxis ? axisOf(0, 1, Qt::AlignRight) : nullptr;
    for (qsizetype i = 0; i < series.size(); ++i) {
        const LineSeries& s = series.at(i);
        auto* line = new QLineSeries;
        line->setName(s.name);
        for (int p = 0; p < s.values.size(); ++p)
            line->append(p, s.values.at(p));
        // A series must be in the chart before an axis can be attached to it.
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(i == 0 && right ? right : left);
    }
}

} // namespace tarn::purchasing
