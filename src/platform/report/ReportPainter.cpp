/*
 * Draws prepared report pages through any QPainter, so the same code serves screen and paper. A
 * PageMapping supplies the scale in device pixels per millimetre and the origin; PaintPage sets
 * the render hints and passes the page's items to PaintItem, which maps each object to a device
 * rectangle and draws by type. Pens, fonts and padding are derived from that same mapping, so they
 * scale with the geometry.
 */
#include "platform/report/ReportPainter.h"
#include "platform/report/Barcode.h"
#include <QPaintDevice>
#include <QPainter>

namespace tarn::report {

namespace {

Qt::Alignment Alignment(const ReportObject& ob)
{
    Qt::Alignment a;
    switch (ob.align) {
    case HAlign::Left: a |= Qt::AlignLeft; break;
    case HAlign::Center: a |= Qt::AlignHCenter; break;
    case HAlign::Right: a |= Qt::AlignRight; break;
    }
    switch (ob.valign) {
    case VAlign::Top: a |= Qt::AlignTop; break;
    case VAlign::Middle: a |= Qt::AlignVCenter; break;
    case VAlign::Bottom: a |= Qt::AlignBottom; break;
    }
    return a;
}

// Line width is in millimetres and uses the horizontal scale for lines in either direction.
// Negative widths are clamped to 0, which Qt draws as a one-pixel cosmetic line. Square caps
// extend the ends by half the width, so frame sides meet in full corners.
QPen LinePen(const ReportObject& ob, const PageMapping& m)
{
    QPen pen(ob.color);
    pen.setWidthF(qMax(0.0, ob.lineWidth) * m.pxPerMmX);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void PaintFrame(QPainter& p, const ReportObject& ob, const QRectF& r, const PageMapping& m)
{
    if (!ob.frame)
        return;
    p.setPen(LinePen(ob, m));
    if (ob.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (ob.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
    if (ob.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
    if (ob.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

void PaintImage(QPainter& p, const ReportObject& ob, const QImage& image, const QRectF& r)
{
    if (image.isNull() || r.isEmpty())
        return;
    QRectF target = r;
    if (ob.keepAspect) {
        QSizeF size = image.size();
        // Fits the image inside the rectangle: 200x100 in a 100x100 box becomes 100x50, and middle
        // alignment then moves it down by 25.
        size.scale(r.size(), Qt::KeepAspectRatio);
        const Qt::Alignment a = Alignment(ob);
        double x = r.left(), y = r.top();
        if (a & Qt::AlignHCenter) x += (r.width() - size.width()) / 2;
        else if (a & Qt::AlignRight) x += r.width() - size.width();
        if (a & Qt::AlignVCenter) y += (r.height() - size.height()) / 2;
        else if (a & Qt::AlignBottom) y += r.height() - size.height();
        target = QRectF(QPointF(x, y), size);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, image);
}

} // namespace

PageMapping PageMapping::ForDevice(const QPaintDevice* device, QPointF origin)
{
    PageMapping m;
    m.pxPerMmX = device->logicalDpiX() / 25.4;
    m.pxPerMmY = device->logicalDpiY() / 25.4;
    m.origin = origin;
    return m;
}

QFont DeviceFont(const FontSpec& spec, const QPaintDevice* device, double pxPerMmY)
{
    QFont f(spec.family.isEmpty() ? QString::fromLatin1(DefaultFontFamily) : spec.family);
    const double deviceDpi = device ? device->logicalDpiY() : 96.0;
    // Qt turns points into pixels with the device's own DPI, so that is divided out and the
    // mapping's scale put in. At 96 DPI and twice the natural scale, 10 pt becomes 20 pt; with a
    // ForDevice mapping the size is unchanged. The 0.1 floor is there because Qt rejects sizes of
    // zero or less.
    f.setPointSizeF(qMax(0.1, spec.size * pxPerMmY * 25.4 / deviceDpi));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    // Unhinted glyphs measure the same at every resolution, so preview and paper agree.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void PaintItem(QPainter& p, const PreparedItem& item, const PageMapping& m)
{
    const ReportObject& ob = item.object;
    const QRectF r = m.map(ob.x, ob.y, ob.w, ob.h);
    p.save();
    if (ob.background.isValid() && ob.type != ObjectType::Line)
        p.fillRect(r, ob.background);
    switch (ob.type) {
    case ObjectType::Text:
    case ObjectType::Field:
        if (!item.text.isEmpty()) {
            p.setFont(DeviceFont(ob.font, p.device(), m.pxPerMmY));
            p.setPen(ob.color);
            // Half a millimetre of side padding, capped at a quarter of the width so narrow
            // objects keep at least half for text.
            const double pad = qMin(0.5 * m.pxPerMmX, r.width() / 4);
            const int flags = int(Alignment(ob)) | (ob.wrap ? Qt::TextWordWrap : 0);
            p.drawText(r.adjusted(pad, 0, -pad, 0), flags, item.text);
        }
        break;
    case ObjectType::Image: PaintImage(p, ob, item.image, r); break;
    case ObjectType::Line:
        p.setPen(LinePen(ob, m));
        // Runs corner to corner, so a height of 0 gives a horizontal line and a width of 0 a
        // vertical one.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ObjectType::Barcode:
        PaintBarcode(p, r, ob.symbology, item.text, ob.showText, DeviceFont(ob.font, p.device(), m.pxPerMmY),
                     ob.color);
        break;
    }
    // Drawn last so the frame stays on top of the content.
    if (ob.type != ObjectType::Line)
        PaintFrame(p, ob, r, m);
    p.restore();
}

void PaintPage(QPainter& p, const PreparedPage& page, const PageMapping& m)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // List order is stacking order: later items cover earlier ones.
    for (const PreparedItem& item : page.items)
        PaintItem(p, item, m);
}

} // namespace tarn::report
