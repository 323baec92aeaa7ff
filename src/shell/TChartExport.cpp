/*
 * Draws a chart widget into an image, an SVG text or a printer page, and passes the first two on
 * to a file or the clipboard. SaveChart and CopyChart both build on RenderChartImage and
 * RenderChartSvg, so a file and a clipboard copy show the same drawing. The chart must be a live
 * widget, as its current size and contents are taken at the moment of the call.
 */
#include "shell/TChartExport.h"
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

namespace tarn {

QString ChartFileName(const QString& base, ChartFormat format)
{
    switch (format) {
    case ChartFormat::Bmp:
        return base + QStringLiteral(".bmp");
    case ChartFormat::Png:
        return base + QStringLiteral(".png");
    case ChartFormat::Svg:
        return base + QStringLiteral(".svg");
    }
    // Reached only by a value outside the enumeration; the name then stays without an extension.
    return base;
}

QImage RenderChartImage(QWidget& chart)
{
    // grab() also renders a widget that is not on the screen (hidden tab, offscreen tests).
    return chart.grab().toImage();
}

QByteArray RenderChartSvg(QWidget& chart, const QString& title)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(chart.size());
    // The view box equals the widget's size, so one drawing unit is one widget pixel.
    generator.setViewBox(QRect(QPoint(0, 0), chart.size()));
    generator.setTitle(title.isEmpty() ? chart.windowTitle() : title);
    QPainter painter(&generator);
    chart.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // The generator completes the SVG text when painting ends, so this must come before svg is
    // returned.
    painter.end();
    return svg;
}

bool SaveChart(QWidget& chart, ChartFormat format, const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool ok = false;
    if (format == ChartFormat::Svg) {
        const QByteArray svg = RenderChartSvg(chart);
        ok = file.write(svg) == svg.size();
    } else
        ok = RenderChartImage(chart).save(&file, format == ChartFormat::Bmp ? "BMP" : "PNG");
    if (!ok || !file.commit()) {
        // If ok is still true, it was commit() that failed, and the general text is used; it also
        // serves when the file has no error text of its own.
        if (error)
            *error = file.errorString().isEmpty() || ok ? QStringLiteral("cannot write %1").arg(path) : file.errorString();
        return false;
    }
    return true;
}

void CopyChart(QWidget& chart, ChartFormat format)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* mime = new QMimeData;
    mime->setImageData(RenderChartImage(chart));
    if (format == ChartFormat::Svg)
        mime->setData(QStringLiteral("image/svg+xml"), RenderChartSvg(chart));
    // The clipboard takes ownership of mime, so it is not deleted here.
    clipboard->setMimeData(mime);
}

void PrintChart(QWidget& chart, QPrinter& printer)
{
    QPainter painter(&printer);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF size = chart.size();
    // An empty chart would make the divisions below divide by zero.
    if (size.isEmpty())
        return;
    // The smaller ratio fits both directions: a chart of 800 x 600 on a page of 4000 x 6000 gives
    // 5 and 10, so it is drawn with 5 as 4000 x 3000.
    const double scale = qMin(page.width() / size.width(), page.height() / size.height());
    painter.scale(scale, scale);
    chart.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace tarn
