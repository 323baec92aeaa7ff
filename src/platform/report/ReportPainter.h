// Paints prepared pages on any paint device: PDF writer, printer, image or widget.
#pragma once
#include "platform/report/PreparedReport.h"
#include <QFont>
#include <QPointF>

class QPainter;
class QPaintDevice;

namespace tarn::report {

// Millimetres on the page to device units.
struct PageMapping {
    double pxPerMmX = 1;
    double pxPerMmY = 1;
    QPointF origin; // where the paper's top left corner lands

    // The mapping of a painter's device at its own resolution.
    static PageMapping ForDevice(const QPaintDevice* device, QPointF origin = {});
    QRectF map(double x, double y, double w, double h) const
    {
        return QRectF(origin.x() + x * pxPerMmX, origin.y() + y * pxPerMmY, w * pxPerMmX, h * pxPerMmY);
    }
};

void PaintPage(QPainter& painter, const PreparedPage& page, const PageMapping& mapping);
void PaintItem(QPainter& painter, const PreparedItem& item, const PageMapping& mapping);

// The font of a spec at the mapping's scale on the painter's device (points stay points on
// paper whatever the device resolution or zoom).
QFont DeviceFont(const FontSpec& spec, const QPaintDevice* device, double pxPerMmY);

} // namespace tarn::report
