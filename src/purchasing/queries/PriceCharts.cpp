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
    x->setRange(0, std::max<qsizetype>(1, labels.size() - 1));
    chart->addAxis(x, Qt::AlignBottom);
    double top = 0;
    for (const LineSeries& s : series)
        for (double v : s.values)
            top = std::max(top, v);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    chart->addAxis(y, Qt::AlignLeft);
    for (const LineSeries& s : series) {
        auto* line = new QLineSeries;
        line->setName(s.name);
        for (int i = 0; i < s.values.size(); ++i)
            line->append(i, s.values.at(i));
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
}

} // namespace tarn::purchasing
