/*
 * Turns a symbology name and a text into shapes from libzint and paints them scaled into a
 * rectangle. PaintBarcode resolves the name through BarcodeSymbology, has libzint encode the text
 * into rectangles, hexagons and circles in the symbol's own units, and draws these with the
 * caller's painter. An unknown name and a refused encoding end alike: a crossed box, a false
 * result and a message in *error when one is given.
 */
#include "platform/report/Barcode.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <memory>
#include <zint.h>

namespace tarn::report {

namespace {

struct Symbology {
    const char* name;
    int id;
};
// BarcodeSymbologyNames returns these names in this order, so an entry added here is also offered
// for choice, while one in Aliases is only understood. ean13 and ean8 share an id; libzint tells
// them apart by the number of digits.
const Symbology Symbologies[] = {
    {"code128", BARCODE_CODE128}, {"qr", BARCODE_QRCODE},       {"ean13", BARCODE_EANX},
    {"ean8", BARCODE_EANX},       {"upca", BARCODE_UPCA},       {"code39", BARCODE_CODE39},
    {"code93", BARCODE_CODE93},   {"itf", BARCODE_C25INTER},    {"codabar", BARCODE_CODABAR},
    {"gs1-128", BARCODE_GS1_128}, {"datamatrix", BARCODE_DATAMATRIX}, {"pdf417", BARCODE_PDF417},
    {"aztec", BARCODE_AZTEC},     {"hanxin", BARCODE_HANXIN},
};
// Other spellings people use.
const Symbology Aliases[] = {
    {"qrcode", BARCODE_QRCODE}, {"ean", BARCODE_EANX}, {"code 128", BARCODE_CODE128}, {"code 39", BARCODE_CODE39},
    {"dm", BARCODE_DATAMATRIX},
};

// Lets the unique_ptr in PaintBarcode free the symbol on its early returns too.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

void PaintFailure(QPainter& p, const QRectF& r)
{
    p.save();
    p.setPen(QPen(Qt::red, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.restore();
}

} // namespace

int BarcodeSymbology(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return BARCODE_CODE128;
    // Zero stands for "not in this table", which works because libzint's ids start at 1.
    auto find = [&n](const auto& table) {
        for (const Symbology& s : table)
            if (n.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
                return s.id;
        return 0;
    };
    if (const int id = find(Symbologies))
        return id;
    if (const int id = find(Aliases))
        return id;
    bool ok = false;
    const int id = n.toInt(&ok);
    return ok && ZBarcode_ValidID(id) ? id : 0;
}

QStringList BarcodeSymbologyNames()
{
    QStringList names;
    for (const Symbology& s : Symbologies)
        names << QString::fromLatin1(s.name);
    return names;
}

bool PaintBarcode(QPainter& p, const QRectF& rect, const QString& symbology, const QString& data, bool showText,
                  const QFont& font, const QColor& color, QString* error)
{
    const int id = BarcodeSymbology(symbology);
    if (id == 0) {
        if (error)
            *error = QStringLiteral("未知条码类型“%1”").arg(symbology);
        PaintFailure(p, rect);
        return false;
    }
    // Nothing to draw counts as success, but the name was checked first, so an unknown symbology
    // fails even without data.
    if (data.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return true;

    std::unique_ptr<zint_symbol, SymbolDeleter> sym(ZBarcode_Create());
    sym->symbology = id;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 0;
    const QByteArray utf8 = data.toUtf8();
    // UTF-8 uses bytes from 0x80 up just for characters outside ASCII, so one such byte is enough
    // to ask for the ECI mark.
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
    if (!ascii && (ZBarcode_Cap(id, ZINT_CAP_ECI) & ZINT_CAP_ECI))
        sym->eci = 26; // UTF-8, so that Chinese text encodes in any symbol that allows it
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // Codes below ZINT_ERROR are warnings; the symbol exists then and is drawn.
    if (rc >= ZINT_ERROR || !sym->vector || sym->vector->width <= 0 || sym->vector->height <= 0) {
        if (error)
            *error = QString::fromUtf8(sym->errtxt);
        PaintFailure(p, rect);
        return false;
    }

    const zint_vector* v = sym->vector;
    const bool square = ZBarcode_Cap(id, ZINT_CAP_FIXED_RATIO) & ZINT_CAP_FIXED_RATIO;
    const bool linear = !square && sym->rows <= 1;
    QRectF area = rect;
    QRectF textArea;
    if (showText && linear) {
        // The text takes at most 40% of the height: in a rectangle 50 high, a font 30 high gets 20
        // and the bars keep 30.
        const double textHeight = qMin(QFontMetricsF(font, p.device()).height(), rect.height() * 0.4);
        textArea = QRectF(rect.left(), rect.bottom() - textHeight, rect.width(), textHeight);
        area.setHeight(rect.height() - textHeight);
    }
    if (square) {
        // One scale for both directions, centred: a 50 x 50 symbol in an area of 100 x 60 gets
        // scale 1.2, so it is 60 x 60 with 20 free on either side.
        const double scale = qMin(area.width() / v->width, area.height() / v->height);
        const QSizeF size(v->width * scale, v->height * scale);
        area = QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    const double sx = area.width() / v->width;
    const double sy = area.height() / v->height;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            p.drawRect(QRectF(area.left() + r->x * sx, area.top() + r->y * sy, r->width * sx, r->height * sy));
    for (const zint_vector_hexagon* h = v->hexagons; h; h = h->next) {
        QPolygonF hex;
        for (int k = 0; k < 6; ++k) {
            // Corners lie at 30, 90, 150 degrees and so on, so an unrotated hexagon stands on a
            // corner.
            const double a = (60.0 * k + 30.0 + h->rotation) * M_PI / 180.0;
            hex << QPointF(area.left() + (h->x + h->diameter / 2 * std::cos(a)) * sx,
                           area.top() + (h->y + h->diameter / 2 * std::sin(a)) * sy);
        }
        p.drawPolygon(hex);
    }
    for (const zint_vector_circle* c = v->circles; c; c = c->next) {
        if (c->colour)
            continue;
        p.drawEllipse(QPointF(area.left() + c->x * sx, area.top() + c->y * sy), c->diameter / 2 * sx,
                      c->diameter / 2 * sy);
    }
    // The area is empty unless a linear symbol was asked to show text. libzint's own text comes
    // first because it can hold a computed check digit that the data lacks.
    if (!textArea.isEmpty()) {
        const QString human = sym->text[0] ? QString::fromUtf8(reinterpret_cast<const char*>(sym->text)) : data;
        p.setFont(font);
        p.setPen(color);
        p.drawText(textArea, Qt::AlignHCenter | Qt::AlignVCenter, human);
    }
    p.restore();
    return true;
}

} // namespace tarn::report
