// What leaves the engine: PDF with the Chinese font embedded, page images, HTML pages,
// printer output and barcodes.
#include "ReportFixtures.h"
#include "platform/report/Barcode.h"
#include "platform/report/Export.h"
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn::report;
using namespace tarn::report::fixtures;

namespace {

// Builds the report most of these tests share: a 15 mm title and one 8 mm band per row. An A4 page
// is 297 mm high, so it can't hold more than 37 such rows; 60 rows therefore need at least two
// pages and 100 at least three. A change to either height can move the page counts asserted below.
PreparedReport ChineseReport(int rows)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(rows));
    Template t;
    t.name = QStringLiteral("中文报表");
    ReportObject title = TextObject(QStringLiteral("销售订单明细"), 0, 120, 12);
    title.font.size = 20;
    title.font.bold = true;
    t.bands.push_back(MakeBand(BandType::Title, 15, {title}));
    t.bands.push_back(MakeBand(BandType::MasterData, 8, {TextObject(QStringLiteral("第 [no] 行 数量 [qty]"))}));
    return Prepare(t, data);
}

// A file that can't be opened reads as empty bytes, so a failed export shows up as a missing
// header or a page count of 0.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int PdfPages(const QByteArray& pdf)
{
    // The newline is part of the pattern: the page tree's "/Type /Pages" has an s there and is not
    // counted. This relies on page dictionaries being written uncompressed with a line break after
    // the type.
    return int(pdf.count("/Type /Page\n"));
}

// Pixels darker than mid grey inside a rectangle of an image.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    // Clipping keeps pixel() within valid coordinates. An area wholly outside the image leaves an
    // empty rectangle, and the result is 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

// The image comes back even when painting fails; whether the symbol was drawn is told through ok,
// and the reason through error.
QImage BarcodeImage(const QString& symbology, const QString& data, bool* ok = nullptr, QString* error = nullptr)
{
    QImage img(400, 200, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, which would upset the dark pixel counts.
    img.fill(Qt::white);
    QPainter p(&img);
    const bool done = PaintBarcode(p, QRectF(0, 0, 400, 200), symbology, data, true, QFont(QString::fromLatin1(DefaultFontFamily), 10),
                                   Qt::black, error);
    if (ok)
        *ok = done;
    return img;
}

} // namespace

TEST(ReportOutput, PdfEmbedsTheChineseFont)
{
    const PreparedReport r = ChineseReport(60);
    ASSERT_EQ(r.pageCount(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("订单.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(r, path, &error)) << error.toStdString();
    const QByteArray pdf = ReadAll(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/FontFile"));
    EXPECT_EQ(PdfPages(pdf), 2);

    // The same report written to a device instead of a path must give the same number of pages.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WritePdf(r, buffer));
    EXPECT_EQ(PdfPages(bytes), 2);

    EXPECT_FALSE(ExportPdf(r, dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());

    // With poppler's tools at hand, ask the PDF itself which fonts it embeds.
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    // The skip leaves the test here, so it stands after the checks that need no outside tool.
    if (pdffonts.isEmpty())
        GTEST_SKIP() << "pdffonts (poppler-utils) not installed";
    QProcess proc;
    proc.start(pdffonts, {path});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString fonts = QString::fromUtf8(proc.readAllStandardOutput());
    EXPECT_TRUE(fonts.contains(QStringLiteral("NotoSansCJK"))) << fonts.toStdString();
    // pdffonts prints one row per font; looking at rows separately keeps the answer for another
    // font from counting for Noto.
    for (const QString& line : fonts.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("NotoSansCJK"))) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString(); // embedded
        }
    }
}

TEST(ReportOutput, PageImagesHaveThePaperSizeAndShowRealGlyphs)
{
    const PreparedReport r = ChineseReport(60);
    const QImage page = RenderPage(r, 0, 96);
    // 210 mm / 25.4 * 96 = 793.7 and 297 mm / 25.4 * 96 = 1122.5, rounded to 794 x 1123.
    EXPECT_EQ(page.size(), QSize(794, 1123)); // A4 at 96 dpi
    // Page indexes start at 0, so two pages end at index 1; an index on either side of the range
    // gives a null image.
    EXPECT_TRUE(RenderPage(r, 2, 96).isNull());
    EXPECT_TRUE(RenderPage(r, -1, 96).isNull());

    // The title is printed; a missing glyph would draw the same box for every character.
    EXPECT_GT(DarkPixels(page, QRect(38, 38, 400, 40)), 100);
    // Puts one large character on a hand-made page without going through Prepare, then cuts out
    // the corner it is drawn in, so that two characters can be compared pixel by pixel.
    auto glyph = [](const QString& ch) {
        PreparedReport one;
        one.pages.resize(1);
        PreparedItem item;
        item.object = TextObject(ch, 0, 30, 30);
        item.object.font.size = 48;
        item.text = ch;
        one.pages[0].items.push_back(item);
        return RenderPage(one, 0, 96).copy(0, 0, 120, 120);
    };
    EXPECT_NE(glyph(QStringLiteral("中")), glyph(QStringLiteral("国")));

    QTemporaryDir dir;
    // With more than one page the files are numbered from 1 before the suffix. A single page, as
    // in the A5 case below, keeps the name it was given.
    const QStringList files = ExportImages(r, dir.filePath(QStringLiteral("out.png")), 96);
    ASSERT_EQ(files, (QStringList{dir.filePath(QStringLiteral("out_1.png")), dir.filePath(QStringLiteral("out_2.png"))}));
    EXPECT_EQ(QImage(files[1]).size(), QSize(794, 1123));

    PreparedReport landscape = ChineseReport(3);
    landscape.page.size = QStringLiteral("A5");
    // Width and height stay in portrait order and the landscape flag turns them. At 150 dpi, 210
    // mm gives 1240 px across and 148 mm gives 874 px down.
    landscape.page.width = 148;
    landscape.page.height = 210;
    landscape.page.landscape = true;
    const QStringList single = ExportImages(landscape, dir.filePath(QStringLiteral("a5.bmp")), 150);
    ASSERT_EQ(single, QStringList{dir.filePath(QStringLiteral("a5.bmp"))});
    EXPECT_EQ(QImage(single[0]).size(), QSize(1240, 874));
}

TEST(ReportOutput, BarcodesDrawTheirSymbol)
{
    // An empty name means code128, short and long names meet in one symbology, and a number
    // written as text is accepted too. An unknown name yields 0.
    EXPECT_EQ(BarcodeSymbology(QString()), BarcodeSymbology(QStringLiteral("code128")));
    EXPECT_EQ(BarcodeSymbology(QStringLiteral("QR")), BarcodeSymbology(QStringLiteral("qrcode")));
    EXPECT_EQ(BarcodeSymbology(QStringLiteral("58")), BarcodeSymbology(QStringLiteral("qr")));
    EXPECT_EQ(BarcodeSymbology(QStringLiteral("nope")), 0);

    bool ok = false;
    const QImage code128 = BarcodeImage(QStringLiteral("code128"), QStringLiteral("SO-2024-001"), &ok);
    EXPECT_TRUE(ok);
    const int dark = DarkPixels(code128, code128.rect());
    // Of 80000 pixels, more than 13333 and fewer than 53333 must be dark.
    EXPECT_GT(dark, 400 * 200 / 6);
    EXPECT_LT(dark, 400 * 200 * 2 / 3); // bars and gaps, not a filled box

    const QImage qr = BarcodeImage(QStringLiteral("qr"), QStringLiteral("销售订单 SO-001"), &ok);
    EXPECT_TRUE(ok);
    // Square: the symbol stands in the middle 200 x 200 and leaves the sides blank.
    EXPECT_GT(DarkPixels(qr, QRect(100, 0, 200, 200)), 200 * 200 / 5);
    // The strips end 5 px short of the middle square on both sides, which leaves some room for
    // rounding at its edges.
    EXPECT_EQ(DarkPixels(qr, QRect(0, 0, 95, 200)) + DarkPixels(qr, QRect(305, 0, 95, 200)), 0);

    QString error;
    // EAN-13 encodes digits, so letters must be refused with a message.
    BarcodeImage(QStringLiteral("ean13"), QStringLiteral("ABC"), &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    BarcodeImage(QStringLiteral("nope"), QStringLiteral("1"), &ok, &error);
    EXPECT_FALSE(ok);

    // Through a template: the row's code lands in the object's rectangle.
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(1));
    Template t;
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.text = QStringLiteral("ITEM-[no]");
    code.x = 10;
    code.w = 60;
    code.h = 20;
    t.bands.push_back(MakeBand(BandType::MasterData, 25, {code}));
    const PreparedReport r = Prepare(t, data);
    EXPECT_EQ(r.pages[0].items[0].text, QStringLiteral("ITEM-1"));
    const QImage page = RenderPage(r, 0, 100); // 100 dpi: 3.937 px per mm
    // The barcode starts 10 mm into the band and the page margin adds another 10, hence 20 mm from
    // the left; from the top it is the margin alone. In pixels: x 79, y 39, 236 wide, 79 high.
    const QRect inside(qRound(20 * 3.937), qRound(10 * 3.937), qRound(60 * 3.937), qRound(20 * 3.937));
    EXPECT_GT(DarkPixels(page, inside), 500);
    // Equal counts prove that nothing dark lies outside the object's rectangle, give or take 2 px.
    EXPECT_EQ(DarkPixels(page, page.rect()), DarkPixels(page, inside.adjusted(-2, -2, 2, 2)));
}

TEST(ReportOutput, PrinterGetsThePagesOfItsRange)
{
    const PreparedReport r = ChineseReport(100); // three pages
    ASSERT_EQ(r.pageCount(), 3);
    QTemporaryDir dir;
    // From, to and the pages expected: 0 means no range and prints all three, 2 to 3 prints two,
    // and 3 to 9 is cut at the last page and prints one.
    for (const auto& [from, to, pages] : {std::tuple{0, 0, 3}, std::tuple{2, 3, 2}, std::tuple{3, 9, 1}}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QStringLiteral("print_%1_%2.pdf").arg(from).arg(to));
        printer.setOutputFileName(path);
        if (from > 0)
            printer.setFromTo(from, to);
        // The file is read while the printer object still exists, so PrintReport has to complete
        // the document before it returns.
        PrintReport(r, printer);
        EXPECT_EQ(PdfPages(ReadAll(path)), pages) << from << "-" << to;
    }
}

TEST(ReportOutput, HtmlPagesLinkToEachOther)
{
    const PreparedReport r = ChineseReport(60);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(ExportHtml(r, dir.filePath(QStringLiteral("r.html")), &error)) << error.toStdString();
    // The first page keeps the requested name and later ones get a number, whereas the pictures
    // are numbered from 1: r.html shows r_1.png.
    const QString first = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("r.html"))));
    const QString second = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("r_2.html"))));
    EXPECT_TRUE(first.contains(QStringLiteral("<a href=\"r_2.html\">下一页</a>")));
    EXPECT_TRUE(first.contains(QStringLiteral("<img src=\"r_1.png\"")));
    // The first page has no link back to a previous one.
    EXPECT_FALSE(first.contains(QStringLiteral(">上一页<")));
    EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"r.html\">第一页</a>")));
    EXPECT_TRUE(second.contains(QStringLiteral("最后一页 (2/2)")));
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("r_2.png"))).isNull());
}

TEST(ReportOutput, SavesByTheFileType)
{
    // Five rows fit on one page. With more, ExportImages would number its files and no plain a.png
    // would exist.
    const PreparedReport r = ChineseReport(5);
    QTemporaryDir dir;
    for (const char* name : {"a.pdf", "a.png", "a.jpg", "a.html", "a.trpp"}) {
        QString error;
        EXPECT_TRUE(ExportByName(r, dir.filePath(QLatin1String(name)), &error)) << name << error.toStdString();
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(name)))) << name;
    }
    // The trpp file is the one read back here: its texts must match the report it was saved from.
    const auto back = PreparedReport::fromBytes(ReadAll(dir.filePath(QStringLiteral("a.trpp"))));
    ASSERT_TRUE(back);
    EXPECT_EQ(AllTexts(*back), AllTexts(r));
    QString error;
    EXPECT_FALSE(ExportByName(r, dir.filePath(QStringLiteral("a.xyz")), &error));
    EXPECT_FALSE(error.isEmpty());
}
