// A layout that puts its widgets side by side and starts a new line where the next one would
// not fit, so that a bar of fields and buttons keeps every text whole in a narrow window
// instead of squeezing it. A caption (a QLabel) stays on the line of the control after it, and
// a run of widgets kept together (keepTogether: a navigator's |< < > >|) moves to the next line
// as a whole. Hidden widgets take no room, nor does a stretch; a fixed space parts groups on a
// line. Lines are as high as their highest item; a widget wider than the layout gets the whole
// line.
#pragma once
#include <QLayout>
#include <QList>
#include <QPair>
#include <QPointer>
#include <functional>

namespace tarn::ui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Like QBoxLayout's: the widget at that index (a negative one appends).
    void insertWidget(int index, QWidget* widget);
    // A fixed space between groups of a line.
    void insertSpacing(int index, int size);
    // Kept for bars built for a box layout: a flow has no stretch, so nothing is added.
    void addStretch(int = 0) {}
    // The items from `first` to `last` (as they stand in the layout, whatever is put between
    // them later) start a new line together rather than split over two.
    void keepTogether(QWidget* first, QWidget* last);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool place) const;
    // For each item, the last item of the unit it begins (a caption with its control, a run
    // kept together), else itself.
    QList<int> unitEnds() const;
    // The width of items `from` to `to` on one line at the widths `widthOf` gives.
    int unitWidth(int from, int to, const std::function<int(const QLayoutItem*)>& widthOf) const;
    QList<QLayoutItem*> items_;
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> runs_;
};

} // namespace tarn::ui
