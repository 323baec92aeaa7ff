// A picture control: shows an image at its own size (centred) or stretched to the control. In
// place of a picture that could not be read it shows a short message (setMessage).
#pragma once
#include <QImage>
#include <QWidget>

namespace tarn::ui {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    void setStretch(bool stretch);
    bool stretch() const { return stretch_; }
    // A text shown centred while there is no image (empty: nothing is shown).
    void setMessage(const QString& message);
    const QString& message() const { return message_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    bool stretch_ = false;
    QString message_;
};

} // namespace tarn::ui
