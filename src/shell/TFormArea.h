// The frame of a function form given the configured size (子窗口宽/高) on a tab: the form fills
// the frame, or scrolls in it where it needs more room. A form whose layout trades height for
// width (a bar of buttons that wraps) is given the least height it needs at the frame's width,
// not the height it would like, so that what sits at its foot stays in sight whenever the form
// can be squeezed into the frame, as a form without such a bar is. On a tab page smaller than
// the configured frame (a small screen) the frame keeps within the page and the form scrolls,
// so that nothing of it lies beyond the page's edge.
#pragma once
#include <QRect>
#include <QScrollArea>

namespace tarn {

class TFormArea : public QScrollArea {
public:
    explicit TFormArea(QWidget* parent = nullptr);
    // The form in the frame (owned by the frame, as QScrollArea::setWidget), fitted at once.
    void setForm(QWidget* form);
    // Gives the form the frame's size, or the least size it needs.
    void fit();
    // Places the frame at `frame` on its parent, within the parent's rectangle whenever the
    // parent is smaller, now and as the parent is resized.
    void place(const QRect& frame);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepWithinParent();
    QRect frame_;
};

} // namespace tarn
