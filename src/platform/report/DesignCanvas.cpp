/*
 * Draws the editor's template as a page and turns mouse and key input into changes of the selected
 * object. Template, selection and layout belong to TemplateEditor; the canvas keeps only the zoom
 * and the drag in progress. Layout is in millimetres and input in pixels, so toMm, objectRectPx
 * and the mapping in paintEvent must use the same scale and border. A press selects and starts a
 * drag, each move writes to the editor and emits objectChanged, and the release ends the drag.
 */
#include "platform/report/DesignCanvas.h"
#include "platform/report/Barcode.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TemplateEditor.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace tarn::report {

namespace {

constexpr int Border = 12; // pixels of grey around the paper
constexpr double Snap = 0.5; // mm

// Rounds to the nearest half millimetre: 12.3 / 0.5 = 24.6, rounded 25, gives 12.5.
double Snapped(double mm)
{
    return std::round(mm / Snap) * Snap;
}

// What an object shows in the design view: its text or expression, a sample barcode.
PreparedItem DesignItem(const ReportObject& ob, double left, double top)
{
    PreparedItem item;
    // A copy, so that shifting it to page coordinates leaves the template's band-relative position
    // alone.
    item.object = ob;
    item.object.x += left;
    item.object.y += top;
    switch (ob.type) {
    case ObjectType::Text: item.text = ob.text; break;
    case ObjectType::Field: {
        const QString e = ob.text.trimmed();
        // Brackets mark an expression: Price shows as [Price], and a text that already starts with
        // a bracket stays as it is.
        item.text = e.startsWith(QLatin1Char('[')) ? e : QString(QLatin1Char('[') + e + QLatin1Char(']'));
        break;
    }
    case ObjectType::Barcode:
        // An expression has no data to work on here, so a fixed sample is encoded in its place.
        item.text = ob.text.contains(QLatin1Char('[')) || ob.text.isEmpty() ? QStringLiteral("12345678") : ob.text;
        break;
    case ObjectType::Image: item.image = QImage::fromData(ob.image); break;
    case ObjectType::Line: break;
    }
    return item;
}

QString BandCaption(const Band& b)
{
    QString s = BandTypeCaption(b.type);
    if (!b.dataset.isEmpty())
        s += QStringLiteral("：") + b.dataset;
    if (!b.groupBy.isEmpty())
        s += QStringLiteral("  分组：") + b.groupBy;
    return s;
}

} // namespace

DesignCanvas::DesignCanvas(TemplateEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, which is when a drag needs
    // them.
    setMouseTracking(false);
    refresh();
}

double DesignCanvas::pixelsPerMm() const
{
    // At 96 dpi and zoom 1 this is 96 / 25.4, about 3.78 pixels per millimetre.
    return zoom_ * logicalDpiX() / 25.4;
}

void DesignCanvas::setZoom(double zoom)
{
    // The lower bound also keeps the scale above zero, by which toMm divides.
    zoom_ = qBound(0.25, zoom, 4.0);
    refresh();
}

QSize DesignCanvas::sizeHint() const
{
    const double ppm = pixelsPerMm();
    const PageSetup& pg = editor_.tmpl().page;
    return QSize(int(pg.pageWidth() * ppm) + 2 * Border, int(editor_.designHeight() * ppm) + 2 * Border);
}

void DesignCanvas::refresh()
{
    setFixedSize(sizeHint());
    update();
}

QPointF DesignCanvas::toMm(const QPointF& px) const
{
    const double ppm = pixelsPerMm();
    return QPointF((px.x() - Border) / ppm, (px.y() - Border) / ppm);
}

QRectF DesignCanvas::objectRectPx(int band, int object) const
{
    const Template& t = editor_.tmpl();
    const auto layout = editor_.designLayout();
    // A selection of -1 ends here; callers recognise the empty rectangle with isNull().
    if (band < 0 || band >= int(layout.size()) || object < 0 || object >= int(t.bands[band].objects.size()))
        return {};
    const ReportObject& ob = t.bands[band].objects[object];
    const double ppm = pixelsPerMm();
    const QRectF r((t.page.marginLeft + ob.x) * ppm + Border, (layout[band].top + ob.y) * ppm + Border, ob.w * ppm,
                   ob.h * ppm);
    // Lines may have a negative width or height; this swaps the edges so that the rectangle can be
    // drawn and hit.
    return r.normalized();
}

QRectF DesignCanvas::handlePx() const
{
    const QRectF r = objectRectPx(editor_.currentBand(), editor_.currentObject());
    if (r.isNull())
        return {};
    // Eight pixels at any zoom, centred on the lower right corner, so part of it lies outside the
    // object.
    return QRectF(r.right() - 4, r.bottom() - 4, 8, 8);
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const Template& t = editor_.tmpl();
    const double ppm = pixelsPerMm();
    const QRectF paper(Border, Border, t.page.pageWidth() * ppm, editor_.designHeight() * ppm);
    p.fillRect(paper, Qt::white);

    // Margins.
    p.setPen(QPen(QColor(180, 180, 180), 0, Qt::DashLine));
    p.drawRect(paper.adjusted(t.page.marginLeft * ppm, t.page.marginTop * ppm, -t.page.marginRight * ppm,
                              -t.page.marginBottom * ppm));

    PageMapping m;
    m.pxPerMmX = m.pxPerMmY = ppm;
    m.origin = QPointF(Border, Border);
    const double left = t.page.marginLeft;
    const double width = t.page.pageWidth() - t.page.marginLeft - t.page.marginRight;
    QFont captionFont = font();
    // Captions follow the zoom down to 6 points: at zoom 0.5 the 3.75 points become 6.
    captionFont.setPointSizeF(qMax(6.0, 7.5 * zoom_));
    for (const auto& g : editor_.designLayout()) {
        const Band& band = t.bands[g.band];
        const bool selectedBand = g.band == editor_.currentBand();
        const QRectF caption = m.map(left, g.captionTop, width, TemplateEditor::CaptionMm);
        p.fillRect(caption, selectedBand ? QColor(200, 220, 245) : QColor(235, 235, 235));
        p.setPen(QColor(90, 90, 90));
        p.setFont(captionFont);
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, BandCaption(band));
        const QRectF area = m.map(left, g.top, width, g.height);
        // Filled before the objects are drawn, or it would cover them.
        if (selectedBand)
            p.fillRect(area, QColor(245, 249, 255));
        p.setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
        p.drawLine(area.bottomLeft(), area.bottomRight());

        for (int o = 0; o < int(band.objects.size()); ++o) {
            const ReportObject& ob = band.objects[o];
            const PreparedItem item = DesignItem(ob, left, g.top);
            PaintItem(p, item, m);
            if (!ob.frame && ob.type != ObjectType::Line) { // show where frameless objects are
                p.setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(objectRectPx(g.band, o));
            }
            if (ob.type == ObjectType::Image && item.image.isNull()) {
                p.setPen(QColor(150, 150, 150));
                p.setFont(captionFont);
                p.drawText(objectRectPx(g.band, o), Qt::AlignCenter, ObjectTypeCaption(ob.type));
            }
        }
    }

    // Drawn after all bands, so that no later object or caption hides the selection.
    const QRectF sel = objectRectPx(editor_.currentBand(), editor_.currentObject());
    if (!sel.isNull()) {
        p.setPen(QPen(QColor(30, 100, 220), 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sel.adjusted(-1, -1, 1, 1));
        p.fillRect(handlePx(), QColor(30, 100, 220));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    const QPointF mm = toMm(pos);
    // Tested before the objects: the handle reaches beyond its object, and a press there would
    // otherwise select whatever lies beneath.
    if (handlePx().contains(pos)) {
        drag_ = Drag::Resize;
        const ReportObject* ob = editor_.object();
        startSizeMm_ = QPointF(ob->w, ob->h);
        // For a resize this is the press point on the page; for a move, below, it is the offset
        // inside the object.
        grabMm_ = mm;
        return;
    }
    const auto [band, object] = editor_.hitTest(mm.x(), mm.y());
    if (band != editor_.currentBand() || object != editor_.currentObject()) {
        editor_.select(band, object);
        emit selectionChanged();
        update();
    }
    // Runs after select(), so a fresh click can drag at once; when no object was hit, drag_ stays
    // None.
    if (const ReportObject* ob = editor_.object()) {
        drag_ = Drag::Move;
        const auto layout = editor_.designLayout();
        // The layout is indexed by band number here, in mouseMoveEvent and in objectRectPx, so it
        // must hold one entry per band in template order.
        grabMm_ = QPointF(mm.x() - editor_.tmpl().page.marginLeft - ob->x, mm.y() - layout[band].top - ob->y);
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None || !editor_.object())
        return;
    const QPointF mm = toMm(event->position());
    if (drag_ == Drag::Move) {
        const double top = editor_.designLayout()[editor_.currentBand()].top;
        // With a left margin of 10 and a grab offset of 2, a pointer at 37.3 gives 25.3, snapped
        // to 25.5. The object cannot leave the band's left or top edge; right and bottom are not
        // limited.
        const double x = qMax(0.0, Snapped(mm.x() - editor_.tmpl().page.marginLeft - grabMm_.x()));
        const double y = qMax(0.0, Snapped(mm.y() - top - grabMm_.y()));
        editor_.updateObject([x, y](ReportObject& ob) {
            ob.x = x;
            ob.y = y;
        });
    } else {
        const QPointF d = mm - grabMm_;
        const bool line = editor_.object()->type == ObjectType::Line;
        // Measured from the size at the start, not from the last event, so the rounding does not
        // add up: 20 plus 3.2 gives 23.0.
        const double w = Snapped(startSizeMm_.x() + d.x());
        const double h = Snapped(startSizeMm_.y() + d.y());
        editor_.updateObject([w, h, line](ReportObject& ob) {
            // A line may shrink to zero or turn negative to run the other way; other objects keep
            // at least one step.
            ob.w = line ? w : qMax(Snap, w);
            ob.h = line ? h : qMax(Snap, h);
        });
    }
    emit objectChanged();
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    if (!editor_.object()) {
        QWidget::keyPressEvent(event);
        return;
    }
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -Snap; break;
    case Qt::Key_Right: dx = Snap; break;
    case Qt::Key_Up: dy = -Snap; break;
    case Qt::Key_Down: dy = Snap; break;
    default: QWidget::keyPressEvent(event); return;
    }
    editor_.updateObject([dx, dy](ReportObject& ob) {
        // Steps from the present position without snapping: 10.2 moves to 10.7.
        ob.x = qMax(0.0, ob.x + dx);
        ob.y = qMax(0.0, ob.y + dy);
    });
    emit objectChanged();
    update();
}

} // namespace tarn::report
