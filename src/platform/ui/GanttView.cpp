/*
 * Draws bars over time as thick line series on numbered rows, with a text on each bar, and zooms
 * and scrolls by wheel and keys. setBars() rebuilds it all; afterwards bars_, labels_ and the
 * chart's series share one index, on which placeLabels() and the tooltips rely. Zooming, scrolling
 * and fitting go through setRange(), and the axis's signal then has placeLabels() move the texts.
 * Times are milliseconds since the epoch, held as doubles.
 */
#include "platform/ui/GanttView.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tarn::ui {

namespace {

constexpr double DayMs = 86400000.0;
constexpr double MinSpanMs = DayMs / 12;   // two hours
const QColor BarColour(70, 130, 180);

QString TimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

} // namespace

GanttView::GanttView(QWidget* parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus);
    QChart* c = chart();
    c->legend()->setAlignment(Qt::AlignBottom);
    axisX_ = new QDateTimeAxis(c);
    axisX_->setFormat(QStringLiteral("MM-dd"));
    c->addAxis(axisX_, Qt::AlignBottom);
    axisY_ = new QCategoryAxis(c);
    axisY_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    c->addAxis(axisY_, Qt::AlignLeft);
    // The texts are plain graphics items that do not follow the axes, so a new plot area or range
    // has to place them again.
    connect(c, &QChart::plotAreaChanged, this, [this] { placeLabels(); });
    connect(axisX_, &QDateTimeAxis::rangeChanged, this, [this] { placeLabels(); });
    fitAll();
}

GanttView::~GanttView() = default;

void GanttView::setChartTitle(const QString& title) { chart()->setTitle(title); }

void GanttView::setSeriesTitle(const QString& title)
{
    seriesTitle_ = title;
    for (QAbstractSeries* s : chart()->series())
        s->setName(title);
}

void GanttView::setRowLabels(const std::vector<std::pair<double, QString>>& labels)
{
    rowLabels_ = labels;
    // bars_ is passed as a copy, so setBars() can refill the member from it. The rebuild also fits
    // the view to all bars again, which drops a zoom.
    setBars(bars_);
}

void GanttView::clear() { setBars({}); }

void GanttView::setBars(std::vector<GanttBar> bars)
{
    QChart* c = chart();
    // The texts are children of the chart, not of the series, so removeAllSeries() would leave
    // them behind. Emptying labels_ first also means a placeLabels() set off during the rebuild
    // finds no index into old bars.
    for (QGraphicsSimpleTextItem* t : labels_)
        delete t;
    labels_.clear();
    c->removeAllSeries();
    // Bars without a valid start or end are dropped, so the indexes of toolTipFor() and
    // barHovered() count only the bars kept.
    bars.erase(std::remove_if(bars.begin(), bars.end(),
                              [](const GanttBar& b) { return !b.start.isValid() || !b.end.isValid(); }),
               bars.end());
    bars_ = std::move(bars);

    // The row axis ends one above the highest row of bars and labels: bars up to row 3 and a label
    // on row 5 give 0 to 6.
    double topRow = 1;
    for (const GanttBar& b : bars_)
        topRow = std::max(topRow, b.row);
    for (const auto& [row, _] : rowLabels_)
        topRow = std::max(topRow, row);
    for (const QString& l : axisY_->categoriesLabels())
        axisY_->remove(l);
    // Categories go upwards, and their labels must differ: a row named twice keeps one name.
    std::vector<std::pair<double, QString>> named = rowLabels_;
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList used;
    for (const auto& [row, text] : named)
        if (!text.isEmpty() && !used.contains(text)) {
            axisY_->append(text, row);
            used << text;
        }
    axisY_->setRange(0, topRow + 1);
    axisY_->setLabelsVisible(!used.isEmpty());

    for (int i = 0; i < int(bars_.size()); ++i) {
        const GanttBar& b = bars_[size_t(i)];
        auto* s = new QLineSeries;
        s->setName(seriesTitle_);
        s->append(double(b.start.toMSecsSinceEpoch()), b.row);
        // An end before the start gives a bar of no length at its start, not one running
        // backwards.
        s->append(double(std::max(b.end, b.start).toMSecsSinceEpoch()), b.row);
        c->addSeries(s);
        s->attachAxis(axisX_);
        s->attachAxis(axisY_);
        // One entry in the legend for all bars.
        const auto markers = c->legend()->markers(s);
        for (QLegendMarker* m : markers)
            m->setVisible(i == 0);
        // The captured index stays right because the next setBars() deletes the series, and this
        // connection goes with it.
        connect(s, &QLineSeries::hovered, this, [this, i](const QPointF&, bool on) {
            if (!on)
                return;
            QToolTip::showText(QCursor::pos(), toolTipFor(i), this);
            emit barHovered(i);
        });
        auto* t = new QGraphicsSimpleTextItem(b.label, c);
        t->setZValue(10);
        // Added after its series, so labels_ never runs ahead of the series while a signal calls
        // placeLabels() within this loop.
        labels_.push_back(t);
    }
    c->legend()->setVisible(!bars_.empty() && !seriesTitle_.isEmpty());
    fitAll();
    placeLabels();   // also when the days shown stay the same
}

void GanttView::resizeEvent(QResizeEvent* e)
{
    QChartView::resizeEvent(e);
    placeLabels();
}

void GanttView::showEvent(QShowEvent* e)
{
    QChartView::showEvent(e);
    placeLabels();
}

QStringList GanttView::drawnLabels() const
{
    QStringList out;
    for (const QGraphicsSimpleTextItem* t : labels_)
        out << t->text();
    return out;
}

QString GanttView::toolTipFor(int i) const
{
    if (i < 0 || i >= int(bars_.size()))
        return {};
    const GanttBar& b = bars_[size_t(i)];
    // The three texts go in with one arg() call, so a "%2" inside a label is not taken for a place
    // marker.
    return QStringLiteral("%1\n%2 - %3").arg(b.label, TimeText(b.start), TimeText(b.end));
}

std::pair<double, double> GanttView::fullRange() const
{
    // Without bars the range is today, midnight to midnight, so the axis still has a span.
    if (bars_.empty()) {
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        return {double(today.toMSecsSinceEpoch()), double(today.toMSecsSinceEpoch()) + DayMs};
    }
    double lo = 0, hi = 0;
    bool first = true;
    for (const GanttBar& b : bars_) {
        const double s = double(b.start.toMSecsSinceEpoch()), e = double(std::max(b.start, b.end).toMSecsSinceEpoch());
        lo = first ? s : std::min(lo, s);
        hi = first ? e : std::max(hi, e);
        first = false;
    }
    // Whole days with one to spare on either side.
    const QDateTime from(QDateTime::fromMSecsSinceEpoch(qint64(lo)).date().addDays(-1), QTime(0, 0));
    // Two days on, because the range ends at a midnight: bars from the 3rd to the 5th show the 2nd
    // 00:00 to the 7th 00:00, leaving the 6th spare.
    const QDateTime to(QDateTime::fromMSecsSinceEpoch(qint64(hi)).date().addDays(2), QTime(0, 0));
    return {double(from.toMSecsSinceEpoch()), double(to.toMSecsSinceEpoch())};
}

void GanttView::setRange(double fromMs, double toMs)
{
    const double span = toMs - fromMs;
    // A part of a day counts as a whole one. With a tick at both ends, 4 days give 5 ticks and 2
    // hours give 2, while 30 days are held at 15.
    const int days = int(std::ceil(span / DayMs));
    axisX_->setFormat(span < 2 * DayMs ? QStringLiteral("MM-dd hh:mm") : QStringLiteral("MM-dd"));
    // One tick a day while they fit.
    axisX_->setTickCount(std::clamp(days + 1, 2, 15));
    axisX_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(fromMs)), QDateTime::fromMSecsSinceEpoch(qint64(toMs)));
}

QDateTime GanttView::visibleStart() const { return axisX_->min(); }
QDateTime GanttView::visibleEnd() const { return axisX_->max(); }

void GanttView::fitAll()
{
    const auto [lo, hi] = fullRange();
    setRange(lo, hi);
}

void GanttView::zoomIn()
{
    const double lo = double(visibleStart().toMSecsSinceEpoch()), hi = double(visibleEnd().toMSecsSinceEpoch());
    // A quarter of the span on either side of the middle halves the view: 8 days become 4. The
    // floor stops it at two hours.
    const double mid = (lo + hi) / 2, half = std::max((hi - lo) / 4, MinSpanMs / 2);
    setRange(mid - half, mid + half);
}

void GanttView::zoomOut()
{
    const double lo = double(visibleStart().toMSecsSinceEpoch()), hi = double(visibleEnd().toMSecsSinceEpoch());
    const auto [allLo, allHi] = fullRange();
    const double span = (hi - lo) * 2;
    // Once the doubled span would cover the full range, exactly that range is shown, which also
    // brings back a view scrolled away from the bars.
    if (span >= allHi - allLo) {
        setRange(allLo, allHi);
        return;
    }
    const double mid = (lo + hi) / 2;
    setRange(mid - span / 2, mid + span / 2);
}

// Moves both ends alike, so the span stays. Nothing stops it at the first or last bar; fitAll()
// leads back.
void GanttView::scrollDays(double days)
{
    const double lo = double(visibleStart().toMSecsSinceEpoch()), hi = double(visibleEnd().toMSecsSinceEpoch());
    setRange(lo + days * DayMs, hi + days * DayMs);
}

void GanttView::placeLabels()
{
    QChart* c = chart();
    const QRectF area = c->plotArea();
    const QList<QAbstractSeries*> series = c->series();
    // Pixels per row, from which the bar's thickness follows: 300 pixels over an axis of 0 to 6
    // give 50, and 60% of that, 30, is cut to 22. The divisor is at least 1, so an empty axis
    // range cannot divide by zero.
    const double rowPx = area.height() / std::max(1.0, axisY_->max() - axisY_->min());
    const qreal width = std::clamp(rowPx * 0.6, 3.0, 22.0);
    for (int i = 0; i < int(labels_.size()) && i < series.size(); ++i) {
        const GanttBar& b = bars_[size_t(i)];
        // The cast holds because setBars() adds only line series, in the order of bars_.
        auto* s = static_cast<QLineSeries*>(series[i]);
        QPen pen(b.color.isValid() ? b.color : BarColour);
        pen.setWidthF(width);
        // A flat cap ends the bar at its times; the other caps would lengthen it by half the pen's
        // width at each end.
        pen.setCapStyle(Qt::FlatCap);
        s->setPen(pen);
        const QPointF p = c->mapToPosition(QPointF(double(b.start.toMSecsSinceEpoch()), b.row), s);
        QGraphicsSimpleTextItem* t = labels_[size_t(i)];
        const QRectF r = t->boundingRect();
        // A bar that begins before the days shown keeps its text at the left edge of the plot.
        const double x = std::max(p.x(), area.left()) + 2;
        t->setPos(x, p.y() - r.height() / 2);
        // A label whose bar lies outside the days shown is hidden.
        t->setVisible(x < area.right() && c->mapToPosition(QPointF(double(b.end.toMSecsSinceEpoch()), b.row), s).x() > area.left()
                      && p.y() >= area.top() && p.y() <= area.bottom());
    }
}

void GanttView::wheelEvent(QWheelEvent* e)
{
    // A wheel notch is 120 units; a smaller turn gives 0 steps and changes nothing.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0)
        return;
    if (e->modifiers() & Qt::ControlModifier)
        steps > 0 ? zoomIn() : zoomOut();
    else {
        const double span = double(visibleEnd().toMSecsSinceEpoch() - visibleStart().toMSecsSinceEpoch()) / DayMs;
        // Turning up goes to earlier days, by a tenth of the view for each notch but at least an
        // hour: with 20 days shown, 2 days.
        scrollDays(-steps * std::max(span / 10, 1.0 / 24));
    }
    e->accept();
}

void GanttView::keyPressEvent(QKeyEvent* e)
{
    const double span = double(visibleEnd().toMSecsSinceEpoch() - visibleStart().toMSecsSinceEpoch()) / DayMs;
    switch (e->key()) {
    case Qt::Key_Left: scrollDays(-span / 10); break;
    case Qt::Key_Right: scrollDays(span / 10); break;
    case Qt::Key_Plus:
    // The equals key zooms in too, as plus shares it on many keyboards and would need Shift.
    case Qt::Key_Equal: zoomIn(); break;
    case Qt::Key_Minus: zoomOut(); break;
    case Qt::Key_Home: fitAll(); break;
    // Other keys go to the base class, and the return leaves accepting the event to it.
    default: QChartView::keyPressEvent(e); return;
    }
    e->accept();
}

} // namespace tarn::ui
