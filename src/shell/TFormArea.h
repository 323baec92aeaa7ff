// The frame of a function form given the configured size (子窗口宽/高) on a tab: the form fills
// the frame, or scrolls in it where it needs more room. A form whose layout trades height for
// width (a bar of buttons that wraps) is given the least height it needs at the frame's width,
// not the height it would like, so that what sits at its foot stays in sight whenever the form
// can be squeezed into the frame, as a form without such a bar is.
#pragma once
#include <QScrollArea>

namespace tarn {

class TFormArea : public QScrollArea {
public:
    explicit TFormArea(QWidget* parent = nullptr);
    // The form in the frame (owned by the frame, as QScrollArea::setWidget), fitted at once.
    void setForm(QWidget* form);
    // Gives the form the frame's size, or the least size it needs.
    void fit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tarn
