/*
 * Works out and paints the band of group titles above a grid's column titles. Nothing about the
 * layout is stored: runRect() walks the header's current visual order each time, so moved, hidden
 * and resized columns are followed without any notice. paintSlice() is called for one section at a
 * time and draws the run's full band clipped to that section, so the slices join into one band
 * with a single centred title.
 */
#include "platform/ui/GridColumnGroups.h"
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

namespace tarn::ui {

int ColumnBands::height(const QHeaderView& header) const
{
    return groups_.isEmpty() ? 0 : header.fontMetrics().height() + 8;
}

int ColumnBands::groupOf(int logical) const
{
    // The first group that lists the column wins should two groups name it.
    for (int g = 0; g < groups_.size(); ++g)
        if (groups_.at(g).columns.contains(logical))
            return g;
    return -1;
}

QRect ColumnBands::runRect(const QHeaderView& header, int logical) const
{
    const int group = groupOf(logical);
    if (group < 0 || header.isSectionHidden(logical))
        return {};
    // Neighbours to each side, over hidden ones, while they belong to the group.
    const auto edge = [&](int step) {
        // With the group on columns 1, 2 and 3 and column 2 hidden, the walk right from 1 passes
        // over 2, takes 3 and stops at 4. If 1 starts at 100 and both visible columns are 80 wide,
        // the run is 100 to 260.
        int last = logical;
        for (int v = header.visualIndex(logical) + step; v >= 0 && v < header.count(); v += step) {
            const int next = header.logicalIndex(v);
            if (header.isSectionHidden(next))
                continue;
            if (groupOf(next) != group)
                break;
            last = next;
        }
        return last;
    };
    const int first = edge(-1);
    const int last = edge(1);
    const int left = header.sectionViewportPosition(first);
    const int right = header.sectionViewportPosition(last) + header.sectionSize(last);
    return QRect(left, 0, right - left, height(header));
}

void ColumnBands::paintSlice(QPainter* painter, const QHeaderView& header, const QRect& rect, int logical) const
{
    const QRect run = runRect(header, logical);
    if (run.isEmpty())
        return;
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.rect = run.translated(0, rect.top());
    option.text = groups_.at(groupOf(logical)).title;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    option.orientation = Qt::Horizontal;
    painter->save();
    // The clip is intersected with the painter's own, so a slice can't draw outside the area
    // already set for painting.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), run.height()), Qt::IntersectClip);
    header.style()->drawControl(QStyle::CE_Header, &option, painter, &header);
    painter->restore();
}

} // namespace tarn::ui
