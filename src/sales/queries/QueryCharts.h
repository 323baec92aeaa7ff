// The charts of the sales queries (Qt Charts): bars and a pie over the rows of a summary page,
// drawn again after every query.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QChartView;
class QWidget;

namespace tarn::sales {

// One labelled value of a chart.
struct ChartPoint {
    QString label;
    double value = 0;
};

QChartView* NewQueryChart(QWidget* parent, const QString& objectName);
void DrawBars(QChartView& view, const QString& title, const QString& seriesName, const QList<ChartPoint>& points);
void DrawPie(QChartView& view, const QString& title, const QList<ChartPoint>& points);

} // namespace tarn::sales
