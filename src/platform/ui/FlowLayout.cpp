#include "platform/ui/FlowLayout.h"
#include <QLabel>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <functional>

namespace tarn::ui {

namespace {

bool Takes(QLayoutItem* item)
{
    return !item->isEmpty() && !item->spacerItem();
}

bool IsCaption(QLayoutItem* item)
{
    return qobject_cast<QLabel*>(item->widget()) != nullptr;
}

int HintWidth(const QLayoutItem* item)
{
    return std::max(item->sizeHint().width(), item->minimumSize().width());
}

} // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    if (index < 0 || index > items_.size())
        items_.append(item);
    else
        items_.insert(index, item);
    invalidate();
}

void FlowLayout::insertSpacing(int index, int size)
{
    auto* item = new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (index < 0 || index > items_.size())
        items_.append(item);
    else
        items_.insert(index, item);
    invalidate();
}

void FlowLayout::keepTogether(QWidget* first, QWidget* last)
{
    runs_.append(qMakePair(QPointer<QWidget>(first), QPointer<QWidget>(last)));
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As wide as the widest unit (a caption with its control, a run kept together); as high as
    // the items need when each has a line of its own is left to heightForWidth.
    QSize size;
    const QList<int> ends = unitEnds();
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_.at(i);
        if (!Takes(item))
            continue;
        const int width = unitWidth(i, ends.at(i), [](const QLayoutItem* it) { return it->minimumSize().width(); });
        size = size.expandedTo(QSize(width, item->minimumSize().height()));
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line, as arrange() puts it: the gaps and the fixed spaces between
    // groups count, or a bar given exactly this width would wrap its last button.
    int width = 0;
    int height = 0;
    for (int i = 0; i < items_.size(); ++i)
        if (Takes(items_.at(i)))
            height = std::max(height, items_.at(i)->sizeHint().height());
    if (!items_.isEmpty())
        width = unitWidth(0, int(items_.size()) - 1, [](const QLayoutItem* it) { return HintWidth(it); });
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QList<int> FlowLayout::unitEnds() const
{
    // Each item ends its own unit, a caption's ends with its control; a run kept together
    // ends at its last item, counted from its first item that takes room.
    QList<int> ends(items_.size());
    for (int i = 0; i < items_.size(); ++i) {
        ends[i] = i;
        if (IsCaption(items_.at(i)))
            for (int j = i + 1; j < items_.size(); ++j)
                if (Takes(items_.at(j))) {
                    ends[i] = j;
                    break;
                }
    }
    for (const auto& [first, last] : runs_) {
        int from = -1;
        int to = -1;
        for (int i = 0; i < items_.size(); ++i) {
            if (first && items_.at(i)->widget() == first)
                from = i;
            if (last && items_.at(i)->widget() == last)
                to = i;
        }
        if (from < 0 || to < from)
            continue;
        for (int i = from; i <= to; ++i)
            if (Takes(items_.at(i))) {
                ends[i] = std::max(ends[i], to);
                break;
            }
    }
    return ends;
}

int FlowLayout::unitWidth(int from, int to, const std::function<int(const QLayoutItem*)>& widthOf) const
{
    const int gap = std::max(0, spacing());
    int width = 0;
    int space = 0;   // a fixed space counts only between items
    bool any = false;
    for (int i = from; i <= to && i < items_.size(); ++i) {
        QLayoutItem* item = items_.at(i);
        if (item->spacerItem() && any)
            space += item->spacerItem()->sizeHint().width();
        if (!Takes(item))
            continue;
        width += (any ? gap + space : 0) + widthOf(item);
        space = 0;
        any = true;
    }
    return width;
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int gap = std::max(0, spacing());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    struct Placed {
        QLayoutItem* item;
        QRect where;
    };
    QList<Placed> line;
    const auto endLine = [&] {
        // Items of a line share its height, centred on it.
        if (place)
            for (const Placed& p : std::as_const(line))
                p.item->setGeometry(QRect(p.where.x(), p.where.y() + (lineHeight - p.where.height()) / 2,
                                          p.where.width(), p.where.height()));
        line.clear();
        y += lineHeight + gap;
        x = area.x();
        lineHeight = 0;
    };
    const auto widthOf = [&](const QLayoutItem* item) { return std::min(HintWidth(item), area.width()); };
    const QList<int> ends = unitEnds();
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_.at(i);
        // A fixed space parts groups on a line; a line does not begin with one.
        if (item->spacerItem() && !line.isEmpty())
            x += item->spacerItem()->sizeHint().width();
        if (!Takes(item))
            continue;
        // A caption goes to the next line with its control, a run kept together as a whole.
        const int width = widthOf(item);
        const int unit = unitWidth(i, ends.at(i), widthOf);
        if (!line.isEmpty() && x + unit > area.right() + 1)
            endLine();
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        line.append({item, QRect(x, y, width, height)});
        x += width + gap;
        lineHeight = std::max(lineHeight, height);
    }
    if (!line.isEmpty())
        endLine();
    return std::max(0, y - gap - rect.y() + m.bottom());
}

} // namespace tarn::ui
