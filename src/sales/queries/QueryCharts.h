// The charts of the sales queries (Qt Charts): bars and a pie over the rows of a summary page,
// drawn again after every query.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QChartView;
class QWidget;

namespace tarn::db { class DataSet; }

namespace tarn::sales {

// One labelled value of a chart.
struct ChartPoint {
    QString label;
    double value = 0;
};

// One point per day of the rows' date-times, the values of a day summed, oldest day first;
// labelled "MM-dd", or "yyyy-MM-dd" when the days span more than one year. Rows without a
// date are left out.
QList<ChartPoint> DailyPoints(const db::DataSet& rows, const QString& dateField, const QString& valueField);

QChartView* NewQueryChart(QWidget* parent, const QString& objectName);
void DrawBars(QChartView& view, const QString& title, const QString& seriesName, const QList<ChartPoint>& points);
void DrawPie(QChartView& view, const QString& title, const QList<ChartPoint>& points);

} // namespace tarn::sales
