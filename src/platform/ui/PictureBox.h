// A picture control: shows an image at its own size (centred) or stretched to the control.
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
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    bool stretch_ = false;
};

} // namespace tarn::ui
