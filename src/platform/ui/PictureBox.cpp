/*
 * Stores an image, a stretch flag and a message, and draws from them when the widget is painted.
 * The setters only keep the value and ask for a repaint, so several calls in a row cost little;
 * paintEvent alone decides what appears.
 */
#include "platform/ui/PictureBox.h"
#include <QPainter>

namespace tarn::ui {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureBox"));
}

void PictureBox::setImage(const QImage& image)
{
    image_ = image;
    update();
    // sizeHint depends on the image, so the layout has to ask for it again.
    updateGeometry();
}

void PictureBox::setStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void PictureBox::setMessage(const QString& message)
{
    message_ = message;
    update();
}

// Each side is capped on its own: an 800 by 300 image suggests 640 by 300, not a size in
// proportion.
QSize PictureBox::sizeHint() const
{
    return image_.isNull() ? QSize(120, 90) : image_.size().boundedTo(QSize(640, 480));
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image_.isNull()) {
        if (!message_.isEmpty())
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_) {
        painter.drawImage(rect(), image_);
        return;
    }
    // At its own size, centred; a picture larger than the control is shown whole, scaled
    // down, never cut to a strip of its middle.
    const QSize size = image_.size().boundedTo(this->size()) == image_.size()
                           ? image_.size()
                           : image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    // The space left over is halved: an 800 by 400 image in a 400 by 300 control is scaled to 400
    // by 200 and placed at (0, 50).
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, image_);
}

} // namespace tarn::ui
