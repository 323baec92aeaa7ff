#include "shell/TFormArea.h"
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

namespace tarn {

TFormArea::TFormArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Sized here, not by QScrollArea: it would give a height-for-width form its preferred height.
    setWidgetResizable(false);
}

void TFormArea::setForm(QWidget* form)
{
    setWidget(form);
    form->installEventFilter(this);
    fit();
}

void TFormArea::fit()
{
    QWidget* form = widget();
    if (!form)
        return;
    const QSize view = maximumViewportSize();
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    const auto heightAt = [&](int width) {
        int height = least.height();
        if (QLayout* layout = form->layout(); layout && layout->hasHeightForWidth())
            height = qMax(height, layout->totalMinimumHeightForWidth(width));
        return height;
    };
    int width = qMax(view.width(), least.width());
    int height = heightAt(width);
    if (height > view.height()) {
        // The vertical scroll bar takes its width from the view.
        width = qMax(view.width() - verticalScrollBar()->sizeHint().width(), least.width());
        height = heightAt(width);
    }
    const QSize size(width, qMax(height, width > view.width() ? view.height() - horizontalScrollBar()->sizeHint().height()
                                                                : view.height()));
    if (form->size() != size)
        form->resize(size);
}

void TFormArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fit();
}

void TFormArea::place(const QRect& frame)
{
    frame_ = frame;
    if (QWidget* parent = parentWidget())
        parent->installEventFilter(this);
    keepWithinParent();
}

void TFormArea::keepWithinParent()
{
    QRect r = frame_;
    // A page not yet shown has no size of its own yet: it is bounded when it is shown.
    if (const QWidget* parent = parentWidget(); parent && parent->isVisible()) {
        // Never smaller than a scroll bar's room, so that the frame stays a frame.
        const int least = 2 * verticalScrollBar()->sizeHint().width();
        r.setWidth(qMax(least, qMin(r.width(), parent->width() - r.x())));
        r.setHeight(qMax(least, qMin(r.height(), parent->height() - r.y())));
    }
    if (geometry() == r)
        return;
    setGeometry(r);
    if (!isVisible())
        fit(); // a hidden frame has its resize event only when it is shown
}

bool TFormArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && frame_.isValid()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        keepWithinParent();
        return false;
    }
    // The form's layout changed what it needs (a page turned, a bar wrapped).
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        const bool handled = QScrollArea::eventFilter(watched, event);
        fit();
        return handled;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tarn
