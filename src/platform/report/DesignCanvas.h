// The page of the report designer: bands under their captions with their objects, drawn as
// they will print; objects are picked and dragged with the mouse.
#pragma once
#include <QWidget>

namespace tarn::report {

class TemplateEditor;

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(TemplateEditor& editor, QWidget* parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    double pixelsPerMm() const;
    // Follows a change of the template's size.
    void refresh();
    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void objectChanged(); // moved or resized here

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize };
    QPointF toMm(const QPointF& px) const;
    QRectF objectRectPx(int band, int object) const;
    QRectF handlePx() const;

    TemplateEditor& editor_;
    double zoom_ = 1.0;
    Drag drag_ = Drag::None;
    QPointF grabMm_;      // the pointer's position in the object when the drag began
    QPointF startSizeMm_; // the object's size when a resize began
};

} // namespace tarn::report
