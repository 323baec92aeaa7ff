// A Gantt chart on Qt Charts: labelled bars on rows over a day scale. The wheel scrolls the days
// (with Ctrl it zooms), the arrow and +/- keys do the same, hovering a bar shows its times; the
// form hands the view to the shell's chart export as it does any other chart.
#pragma once
#include <QChartView>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class QGraphicsSimpleTextItem;
class QDateTimeAxis;
class QCategoryAxis;

namespace tarn::ui {

struct GanttBar {
    double row = 0;         // rows count upwards from 1
    QString label;          // drawn on the bar
    QDateTime start, end;
    QColor color;           // invalid: the view's colour
};

class GanttView : public QChartView {
    Q_OBJECT
public:
    explicit GanttView(QWidget* parent = nullptr);
    ~GanttView() override;

    void setChartTitle(const QString& title);
    // The name of the bars in the legend.
    void setSeriesTitle(const QString& title);
    QString seriesTitle() const { return seriesTitle_; }
    // Names of rows on the left axis; rows without one show no name.
    void setRowLabels(const std::vector<std::pair<double, QString>>& labels);

    // Draws the bars (a bar without both times is left out) and shows all of them.
    void setBars(std::vector<GanttBar> bars);
    void clear();
    const std::vector<GanttBar>& bars() const { return bars_; }
    // The texts drawn on the bars, in the order of bars().
    QStringList drawnLabels() const;
    // What hovering bar i shows: its label, start and end.
    QString toolTipFor(int i) const;

    // The days shown.
    QDateTime visibleStart() const;
    QDateTime visibleEnd() const;
    // Halves / doubles the days shown around their middle; no closer than two hours, no wider
    // than all bars with a day on either side.
    void zoomIn();
    void zoomOut();
    // All bars with a day on either side (today alone without bars).
    void fitAll();
    // Moves the days shown by this many days (negative: earlier).
    void scrollDays(double days);

signals:
    void barHovered(int index);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void placeLabels();
    void setRange(double fromMs, double toMs);
    std::pair<double, double> fullRange() const;

    QDateTimeAxis* axisX_ = nullptr;
    QCategoryAxis* axisY_ = nullptr;
    QString seriesTitle_;
    std::vector<GanttBar> bars_;
    std::vector<QGraphicsSimpleTextItem*> labels_;
    std::vector<std::pair<double, QString>> rowLabels_;
};

} // namespace tarn::ui
