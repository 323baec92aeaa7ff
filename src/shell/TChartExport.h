// Writing out a chart (a QChartView or any other widget that paints one): a bitmap (BMP or
// PNG) or a vector drawing (SVG, which takes the place of the Windows metafiles), to the
// clipboard or a file, and printing it on one page.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

class QPrinter;
class QWidget;

namespace tarn {

enum class ChartFormat { Bmp, Png, Svg };

// base + ".bmp", ".png" or ".svg".
QString ChartFileName(const QString& base, ChartFormat format);
// The chart as it shows on the screen.
QImage RenderChartImage(QWidget& chart);
// The chart as an SVG drawing of its size.
QByteArray RenderChartSvg(QWidget& chart, const QString& title = {});
// false with the reason in *error when the file cannot be written.
bool SaveChart(QWidget& chart, ChartFormat format, const QString& path, QString* error = nullptr);
// Bitmaps go to the clipboard as a picture; SVG as a drawing (image/svg+xml) with the
// picture beside it for programs that take no drawings.
void CopyChart(QWidget& chart, ChartFormat format);
// The chart scaled to fit the printable page, keeping its shape.
void PrintChart(QWidget& chart, QPrinter& printer);

} // namespace tarn
