// Line charts of the price analyses: one or more series over the same labelled points (days),
// drawn again after every query.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QChartView;

namespace tarn::purchasing {

struct LineSeries {
    QString name;
    QList<double> values;   // one per label
};

void DrawLines(QChartView& view, const QString& title, const QStringList& labels, const QList<LineSeries>& series);

} // namespace tarn::purchasing
