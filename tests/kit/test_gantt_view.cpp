// The Gantt view: which bars it draws, their labels and times, and how zoom and scrolling move
// the days shown.
#include "platform/ui/GanttView.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QWheelEvent>
#include <gtest/gtest.h>

using tarn::ui::GanttBar;
using tarn::ui::GanttView;

namespace {

// Local time, like the dates the view shows, so expected and actual values agree whatever zone the
// test runs in.
QDateTime At(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

std::vector<GanttBar> TwoBars()
{
    // The first field is the row the bar sits on, counted from 1. The first bar leaves its colour
    // unset, while the second is red so that a painted pixel can be recognised later.
    return {{1, QStringLiteral("T01"), At(14, 8), At(14, 12, 30), {}},
            {2, QStringLiteral("T02"), At(15, 13), At(17, 17), QColor(Qt::red)}};
}

TEST(GanttView, DrawsOneBarPerTimedLineWithItsLabelAndTimes)
{
    GanttView view;
    view.resize(800, 400);
    view.setSeriesTitle(QStringLiteral("任务工序排产图示"));
    auto bars = TwoBars();
    // Only the start is set; the null end is what makes the view drop this bar.
    bars.push_back({3, QStringLiteral("no end"), At(16, 8), QDateTime(), {}});
    view.setBars(bars);

    ASSERT_EQ(view.bars().size(), 2u) << "a bar without both times is left out";
    EXPECT_EQ(view.drawnLabels(), (QStringList{QStringLiteral("T01"), QStringLiteral("T02")}));
    const QList<QAbstractSeries*> series = view.chart()->series();
    ASSERT_EQ(series.size(), 2);
    const auto* second = static_cast<QLineSeries*>(series[1]);
    EXPECT_EQ(second->name(), QStringLiteral("任务工序排产图示"));
    // A bar is a line from start to end in epoch milliseconds, with the row number as the constant
    // y value.
    EXPECT_EQ(second->at(0), QPointF(double(At(15, 13).toMSecsSinceEpoch()), 2));
    EXPECT_EQ(second->at(1), QPointF(double(At(17, 17).toMSecsSinceEpoch()), 2));
    // The argument is the bar's index, not its row: 1 gives T02, which is on row 2, and 2 is past
    // the last bar kept.
    EXPECT_EQ(view.toolTipFor(1), QStringLiteral("T02\n2026-12-15 13:00 - 2026-12-17 17:00"));
    EXPECT_TRUE(view.toolTipFor(2).isEmpty());

    // Whole days with one to spare on either side.
    EXPECT_EQ(view.visibleStart(), At(13, 0));
    EXPECT_EQ(view.visibleEnd(), At(19, 0));

    // The bars are drawn in their colour.
    view.show();
    // Lets the pending show, layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage picture = view.grab().toImage();
    if (qEnvironmentVariableIsSet("GANTT_PICTURE"))
        picture.save(qEnvironmentVariable("GANTT_PICTURE"));
    // Noon on the 16th lies inside T02, which runs from the 15th 13:00 to the 17th 17:00. The
    // chart position is then mapped to a widget pixel.
    const QPointF onBar = view.chart()->mapToPosition(QPointF(double(At(16, 12).toMSecsSinceEpoch()), 2), series[1]);
    EXPECT_EQ(picture.pixelColor(view.mapFromScene(onBar)), QColor(Qt::red));

    // Row names, given from the top row down, all reach the axis.
    view.setRowLabels({{2, QStringLiteral("B")}, {1, QStringLiteral("A")}});
    // QCategoryAxis ignores a category whose end value is not above the previous one, so labels
    // given from row 2 down must be added in ascending order.
    auto* rows = static_cast<QCategoryAxis*>(view.chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->categoriesLabels(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    view.clear();
    EXPECT_TRUE(view.bars().empty());
    EXPECT_TRUE(view.chart()->series().isEmpty());
    EXPECT_TRUE(view.drawnLabels().isEmpty());
}

TEST(GanttView, ZoomsAroundTheMiddleAndScrollsByDays)
{
    GanttView view;
    view.resize(800, 400);
    view.setBars(TwoBars());   // 13th to 19th: six days, middle the 16th 00:00

    view.zoomIn();
    // One step halves the span: six days become three, 36 hours either side of the 16th 00:00.
    EXPECT_EQ(view.visibleStart(), At(14, 12));
    EXPECT_EQ(view.visibleEnd(), At(17, 12));
    // Ten more halvings would take 72 hours to about four minutes, so the lower limit must hold.
    for (int i = 0; i < 10; ++i)
        view.zoomIn();
    EXPECT_EQ(view.visibleStart().secsTo(view.visibleEnd()), 2 * 3600) << "no closer than two hours";

    // Ten doublings of two hours exceed the 144 hours of the full range, so this reaches the upper
    // limit.
    for (int i = 0; i < 10; ++i)
        view.zoomOut();
    EXPECT_EQ(view.visibleStart(), At(13, 0)) << "no wider than all bars";
    EXPECT_EQ(view.visibleEnd(), At(19, 0));

    // Scrolling keeps the six-day span and may run past the full range; a positive count moves to
    // later days.
    view.scrollDays(1.5);
    EXPECT_EQ(view.visibleStart(), At(14, 12));
    EXPECT_EQ(view.visibleEnd(), At(20, 12));

    // The wheel scrolls a tenth of the days shown; with Ctrl it zooms.
    QWheelEvent back(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Sent to the viewport, where a scroll area receives its wheel events. One notch forward goes
    // back 0.6 days, or 14 h 24 min, from the 14th 12:00.
    QCoreApplication::sendEvent(view.viewport(), &back);
    EXPECT_EQ(view.visibleStart(), At(13, 21, 36));
    QWheelEvent zoom(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &zoom);
    EXPECT_EQ(view.visibleStart().secsTo(view.visibleEnd()), 3 * 86400);
}

} // namespace
