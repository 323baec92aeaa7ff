/*
 * Turns a prepared report into PDF, images, HTML, a workbook, paper or its own saved form. Two
 * paths lead to the page painter: PDF and printing keep one painter open on the device and ask for
 * a new page between pages, while images, HTML and the workbook go through a bitmap rendered per
 * page. ExportByName picks the format from the file's suffix. Failures come back as false, or as a
 * short file list, with the reason stored through the optional error pointer; printing reports
 * none.
 */
#include "platform/report/Export.h"
#include "platform/report/ReportPainter.h"
#include "platform/sheet/WorkbookWriter.h"
#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

namespace tarn::report {

namespace {

constexpr int PdfResolution = 600;
// Pages in a workbook are pictures at screen resolution, one under the other with a row
// between them; a row of the sheet is 20 pixels high.
constexpr double SheetPictureDpi = 96;
constexpr int SheetRowPixels = 20;

// QPageSize takes the upright size and the orientation turns it, so the sides are sorted first. A
// page 297 wide and 210 high becomes 210 x 297 plus Landscape; a square page counts as portrait.
QPageLayout LayoutOf(const PageSetup& page)
{
    const double w = page.pageWidth(), h = page.pageHeight();
    const QSizeF portrait(qMin(w, h), qMax(w, h));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), w > h ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Returning false lets callers write "return ok || Fail(...)", which stores the reason only when
// the step before it failed. The caller may pass null when it does not want the reason.
bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// QSaveFile writes to a temporary file that replaces the target on commit, so a failed or short
// write leaves an existing file as it was.
bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Fail(error, f.errorString());
    return true;
}

// `page` counts from 1. With one page the path is used unchanged, even without a suffix; page 2 of
// several for "a.b.png" becomes "a.b_2.png".
QString PageFileName(const QFileInfo& base, int page, int count, const QString& suffix)
{
    if (count <= 1)
        return base.filePath();
    return base.dir().filePath(QStringLiteral("%1_%2.%3").arg(base.completeBaseName()).arg(page).arg(suffix));
}

} // namespace

bool WritePdf(const PreparedReport& report, QIODevice& device, QString* error)
{
    QPdfWriter writer(&device);
    // Resolution and layout have to be in place before begin(), which opens the first page with
    // them.
    writer.setResolution(PdfResolution);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Brisken"));
    writer.setPageLayout(LayoutOf(report.page));
    QPainter painter;
    if (!painter.begin(&writer))
        return Fail(error, QStringLiteral("无法写入PDF"));
    const PageMapping m = PageMapping::ForDevice(&writer);
    for (int i = 0; i < report.pageCount(); ++i) {
        // begin() has already opened page one; asking for another here would put a blank sheet in
        // front.
        if (i > 0)
            writer.newPage();
        PaintPage(painter, report.pages[i], m);
    }
    if (report.pages.empty()) // a PDF needs a page
        painter.fillRect(QRectF(0, 0, 1, 1), Qt::white);
    // end() finishes the document, so a caller that commits its file must do so after this
    // returns.
    return painter.end() || Fail(error, QStringLiteral("无法写入PDF"));
}

bool ExportPdf(const PreparedReport& report, const QString& path, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Fail(error, f.errorString());
    // Returning without commit() discards the temporary file and keeps any earlier PDF at the
    // path.
    if (!WritePdf(report, f, error))
        return false;
    return f.commit() || Fail(error, f.errorString());
}

QImage RenderPage(const PreparedReport& report, int pageIndex, double dpi)
{
    if (pageIndex < 0 || pageIndex >= report.pageCount() || dpi <= 0)
        return {};
    // 25.4 mm to the inch: at 96 dpi a page 210 mm wide gives 793.7, rounded to 794 pixels. The
    // lower bound of 1 below keeps a tiny page from yielding a null image.
    const double pxPerMm = dpi / 25.4;
    const QSize size(qMax(1, qRound(report.page.pageWidth() * pxPerMm)),
                     qMax(1, qRound(report.page.pageHeight() * pxPerMm)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Qt wants dots per metre, so 96 dpi becomes 3780. It is set before the painter opens because
    // font sizes in points depend on the image's resolution.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PageMapping m;
    m.pxPerMmX = m.pxPerMmY = pxPerMm;
    PaintPage(painter, report.pages[pageIndex], m);
    return image;
}

// Stops at the first page that cannot be saved. The files before it stay on disk and are returned,
// so a list that isn't empty does not prove success; check the error as well.
QStringList ExportImages(const PreparedReport& report, const QString& path, double dpi, QString* error)
{
    const QFileInfo base(path);
    QString suffix = base.suffix().toLower();
    if (suffix.isEmpty())
        suffix = QStringLiteral("png");
    QStringList written;
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString file = PageFileName(base, i + 1, report.pageCount(), suffix);
        QImage image = RenderPage(report, i, dpi);
        // The page was filled with white, so dropping the alpha channel loses nothing.
        if (suffix != QLatin1String("png"))
            image = image.convertToFormat(QImage::Format_RGB32);
        // The format is passed explicitly because a path without a suffix is written as PNG under
        // its bare name.
        if (!image.save(file, suffix.toLatin1().constData())) {
            Fail(error, QStringLiteral("无法写入 %1").arg(file));
            return written;
        }
        written << file;
    }
    return written;
}

// Writes the picture of a page, then the HTML that shows it. A failure midway leaves the earlier
// pages on disk.
bool ExportHtml(const PreparedReport& report, const QString& path, QString* error)
{
    const QFileInfo base(path);
    // At least 1, so the loop also runs for an empty report, where RenderPage returns a null
    // image.
    const int count = qMax(1, report.pageCount());
    auto pageName = [&](int page) { // 1-based
        return page == 1 ? base.fileName() : QStringLiteral("%1_%2.html").arg(base.completeBaseName()).arg(page);
    };
    for (int page = 1; page <= count; ++page) {
        const QString picture = QStringLiteral("%1_%2.png").arg(base.completeBaseName()).arg(page);
        QImage image = RenderPage(report, page - 1, 120);
        if (image.isNull()) { // an empty report still gets a blank page
            image = QImage(qMax(1, qRound(report.page.pageWidth() * 120 / 25.4)),
                           qMax(1, qRound(report.page.pageHeight() * 120 / 25.4)), QImage::Format_RGB32);
            image.fill(Qt::white);
        }
        if (!image.save(base.dir().filePath(picture), "PNG"))
            return Fail(error, QStringLiteral("无法写入 %1").arg(picture));
        // A target out of range or equal to the current page stays plain text. On page 1 of 3, the
        // first two captions are plain and the others link to pages 2 and 3.
        auto link = [&](int target, const char* caption) {
            const QString text = QString::fromUtf8(caption);
            return target >= 1 && target <= count && target != page
                       ? QStringLiteral("<a href=\"%1\">%2</a>").arg(pageName(target).toHtmlEscaped(), text)
                       : text;
        };
        // The arg() overload with several strings replaces all places in one pass, so a "%2"
        // inside the title is not taken for a placeholder. It accepts strings only, hence
        // QString::number.
        const QString html =
            QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                           "<p>%2 | %3 | %4 | %5 (%6/%7)</p>\n<img src=\"%8\" alt=\"\">\n</body></html>\n")
                .arg(report.title.toHtmlEscaped(), link(1, "第一页"), link(page - 1, "上一页"),
                     link(page + 1, "下一页"), link(count, "最后一页"), QString::number(page),
                     QString::number(count), picture.toHtmlEscaped());
        if (!WriteBytes(base.dir().filePath(pageName(page)), html.toUtf8(), error))
            return false;
    }
    return true;
}

bool ExportSheet(const PreparedReport& report, const QString& path, QString* error)
{
    if (report.pageCount() == 0)
        return Fail(error, QStringLiteral("报表没有页"));
    sheet::WorkbookWriter book;
    if (!book.open(path) || !book.addSheet(QStringLiteral("Sheet1")))
        return Fail(error, book.errorString());
    int row = 0;
    for (int i = 0; i < report.pageCount(); ++i) {
        const QImage image = RenderPage(report, i, SheetPictureDpi).convertToFormat(QImage::Format_RGB32);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return Fail(error, QStringLiteral("无法生成第%1页的图片").arg(i + 1));
        book.insertPicture(row, 0, png, QStringLiteral("第%1页").arg(i + 1));
        // Rounds the height up to whole rows and adds the free one. A picture 1123 pixels high
        // covers 57 rows, so the next starts 58 rows further down.
        row += (image.height() + SheetRowPixels - 1) / SheetRowPixels + 1;
    }
    return book.close() || Fail(error, book.errorString());
}

void PrintReport(const PreparedReport& report, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(report.page));
    if (printer.docName().isEmpty())
        printer.setDocName(report.title);
    // QPrinter reports 0 for a page range that is not set. A range of 2 to 9 on a five-page report
    // prints 2 to 5; a range past the end, or an empty report, returns before begin() and starts
    // no job.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? qMin(printer.toPage(), report.pageCount()) : report.pageCount();
    if (from > to)
        return;
    // A printer that makes copies itself gets the pages once; otherwise the whole range is
    // repeated here, giving 1, 2, 1, 2 rather than 1, 1, 2, 2.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const PageMapping m = PageMapping::ForDevice(&printer);
    // Lives outside both loops so that a second copy also starts on a new sheet instead of
    // painting over the last page of the first.
    bool first = true;
    for (int c = 0; c < copies; ++c)
        for (int page = from; page <= to; ++page) {
            if (!first)
                printer.newPage();
            first = false;
            PaintPage(painter, report.pages[page - 1], m);
        }
    painter.end();
}

QString ExportFilter()
{
    return QStringLiteral("预览报表 (*.%1);;PDF 文件 (*.pdf);;PNG 图片 (*.png);;BMP 图片 (*.bmp);;"
                          "JPEG 图片 (*.jpg);;HTML 网页 (*.html);;Excel 工作簿 (*.xlsx)")
        .arg(QLatin1String(PreparedSuffix));
}

QString ExportSuffix(const QString& filterEntry)
{
    // Takes the first "*.suffix" in the entry; a bare "*" has no suffix to capture and falls back
    // to the prepared report's.
    static const QRegularExpression mask(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch m = mask.match(filterEntry);
    return m.hasMatch() ? m.captured(1) : QString::fromLatin1(PreparedSuffix);
}

bool ExportByName(const PreparedReport& report, const QString& path, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String(PreparedSuffix))
        return WriteBytes(path, report.toBytes(), error);
    if (suffix == QLatin1String("pdf"))
        return ExportPdf(report, path, error);
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ExportHtml(report, path, error);
    if (IsSheetFile(path))
        return ExportSheet(report, path, error);
    if (suffix == QLatin1String("png") || suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg")
        || suffix == QLatin1String("jpeg")) {
        // ExportImages can return files and still have failed, so the reason is tested first. An
        // empty list without a reason means the report had no pages.
        QString why;
        const QStringList files = ExportImages(report, path, 150, &why);
        if (!why.isEmpty())
            return Fail(error, why);
        return !files.isEmpty() || Fail(error, QStringLiteral("报表没有页"));
    }
    return Fail(error, QStringLiteral("未知的导出格式“%1”").arg(suffix));
}

bool IsSheetFile(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

} // namespace tarn::report
