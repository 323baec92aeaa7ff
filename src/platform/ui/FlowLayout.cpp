#include "platform/ui/FlowLayout.h"
#include <QLabel>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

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
    // As wide as the widest caption with its control; as high as the items need when each
    // has a line of its own is left to heightForWidth.
    QSize size;
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_.at(i);
        if (!Takes(item))
            continue;
        int width = item->minimumSize().width();
        if (IsCaption(item) && i + 1 < items_.size() && Takes(items_.at(i + 1)))
            width += spacing() + items_.at(i + 1)->minimumSize().width();
        size = size.expandedTo(QSize(width, item->minimumSize().height()));
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
        if (!Takes(item))
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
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
    const auto widthOf = [&](const QLayoutItem* item) {
        return std::min(std::max(item->sizeHint().width(), item->minimumSize().width()), area.width());
    };
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_.at(i);
        // A fixed space parts groups on a line; a line does not begin with one.
        if (item->spacerItem() && !line.isEmpty())
            x += item->spacerItem()->sizeHint().width();
        if (!Takes(item))
            continue;
        // A caption goes to the next line with its control.
        int width = widthOf(item);
        int unit = width;
        if (IsCaption(item))
            for (int j = i + 1; j < items_.size(); ++j)
                if (Takes(items_.at(j))) {
                    unit += gap + widthOf(items_.at(j));
                    break;
                }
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
