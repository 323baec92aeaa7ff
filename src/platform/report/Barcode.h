// Barcode symbols drawn with libzint into an object's rectangle.
#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;
class QRectF;

namespace tarn::report {

// The libzint symbology of a name ("code128", "qr", "ean13" ... or a libzint number);
// Code 128 for an empty name, 0 for an unknown one.
int BarcodeSymbology(const QString& name);
// The names the designer offers.
QStringList BarcodeSymbologyNames();

// Draws the symbol of `data` filling `rect` (device units); square symbols keep their shape.
// Linear symbols get the human-readable text below when `showText`. Data that cannot be
// encoded draws a crossed box and gives false with the reason in *error. Empty data draws
// nothing.
bool PaintBarcode(QPainter& painter, const QRectF& rect, const QString& symbology, const QString& data,
                  bool showText, const QFont& font, const QColor& color, QString* error = nullptr);

} // namespace tarn::report
