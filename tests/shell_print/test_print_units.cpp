// Pinyin initials, the picture codec, and the grid and chart exports, without a database.
#include "platform/sheet/WorkbookReader.h"
#include "shared/PictureCodec.h"
#include "shared/Pinyin.h"
#include "shared/TdmUpdata.h"
#include "shell/TChartExport.h"
#include "shell/TGridExport.h"
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

// Builds a byte string from code page values and returns the result with one character for each
// byte. Latin-1 maps bytes to the same code points, so a byte that is passed through stays
// visible. The list holds int because values such as 0xB0 would be a narrowing error where char is
// signed.
QString FromGbk(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int x : bytes)
        b.append(char(x));
    return QString::fromLatin1(PinyinInitialsGbk(b));
}

// Runs whole strings through the Unicode entry point. Characters with an initial are replaced,
// ASCII is kept in place and the rest vanish: "物料A-01号" gives W, L, then "A-01" unchanged, then H.
TEST(Pinyin, InitialsOfText)
{
    struct Case { const char* text; const char* initials; };
    const Case cases[] = {
        {"Abc-123_xyz", "Abc-123_xyz"},  // ASCII unchanged, case kept
        {"参数", "SS"},                  // 参 (B2CE) is the table's one exception: S
        {"张三", "ZS"},
        {"物料A-01号", "WLA-01H"},
        {"啊芭擦", "ABC"},               // the first code of A, B and C
        {"座", "Z"},                     // the last level-1 character
        {"亍丌兀", "CJW"},               // level 2 (D8A1...): chù, jī, wù
        {"齄", "Z"},                     // the last level-2 character (F7FE)
        {"，。", ""},                    // punctuation has no initial
        {"😀丂x", "x"},                  // outside GB2312: dropped
    };
    for (const Case& k : cases)
        EXPECT_EQ(PinyinInitials(QString::fromUtf8(k.text)), QString::fromUtf8(k.initials)) << k.text;
    // The data module's function must give the same answer as the free function for the exception
    // character too.
    EXPECT_EQ(TdmUpdata::GetPinyinInitials(QStringLiteral("参数")), QStringLiteral("SS"));
}

// Works on raw code page bytes, so it can reach codes that no ordinary text contains: range ends,
// unassigned cells and half characters.
TEST(Pinyin, BytesOfTheCodePage)
{
    // These two codes are the ends of the run for A; the next code, B0C5, already belongs to B.
    EXPECT_EQ(FromGbk({0xB0, 0xA1}), QStringLiteral("A"));
    EXPECT_EQ(FromGbk({0xB0, 0xC4}), QStringLiteral("A"));
    // The neighbours on both sides of B2CE give C, so the exception covers one code and not a
    // range.
    EXPECT_EQ(FromGbk({0xB2, 0xCD, 0xB2, 0xCE, 0xB2, 0xCF}), QStringLiteral("CSC"));
    // The last assigned character of level 1 is D7F9; the unassigned cells after it in the same
    // row still count as Z.
    EXPECT_EQ(FromGbk({0xD7, 0xFE}), QStringLiteral("Z")); // Z runs to the end of level 1
    // Traced: 'a' is ASCII and copied, C4 E3 is a pair and gives N, and B2 has no second byte, so
    // it is copied as it is and reads back as U+00B2.
    EXPECT_EQ(FromGbk({'a', 0xC4, 0xE3, 0xB2}), QStringLiteral("aN") + QChar(0xB2)); // trailing half kept
    EXPECT_EQ(FromGbk({0xA3, 0xC1}), QString()); // full-width letter: no initial
    // Goes through all 72 rows of 94 cells, 6768 codes, so a gap in the table cannot hide. ASSERT
    // stops at the first bad code instead of printing thousands.
    for (int hi = 0xB0; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            const char letter = PinyinInitialOf(uchar(hi), uchar(lo));
            ASSERT_TRUE(letter >= 'A' && letter <= 'Z') << std::hex << hi << lo;
            // No pinyin syllable begins with I, U or V, so one of these letters would mean a wrong
            // table entry.
            ASSERT_NE(letter, 'I');
            ASSERT_NE(letter, 'U');
            ASSERT_NE(letter, 'V');
        }
}

// A test picture with two flat halves: near white on the left, blue from x = w / 2 on. Flat areas
// survive JPEG compression almost unchanged, so a pixel well inside one can be compared by colour.
QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, QColor(250, 250, 250));
    return image;
}

TEST(PictureCodec, RoundTripAndDamage)
{
    const QByteArray jpeg = EncodeJpeg(Picture(80, 60), 95);
    ASSERT_TRUE(HasJpegSignature(jpeg));
    // Another decoder reads what we write, and we read what it writes.
    QImage other;
    ASSERT_TRUE(other.loadFromData(jpeg, "JPG"));
    EXPECT_EQ(other.size(), QSize(80, 60));
    const auto decoded = DecodeJpeg(jpeg);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(80, 60));
    // In a picture 80 wide the blue half starts at x = 40, so x = 70 is far from the blurred edge.
    // JPEG is lossy, hence the tolerance of 8; mixed up red and blue channels would miss it by
    // about 200.
    const QColor right = decoded->pixelColor(70, 30);
    EXPECT_NEAR(right.blue(), 220, 8);
    EXPECT_NEAR(right.red(), 20, 8);

    // A grey JPEG has one colour channel instead of three. The decoder has to keep it as an 8-bit
    // grey image and not read it as RGB.
    QByteArray gray;
    QBuffer buffer(&gray);
    buffer.open(QIODevice::WriteOnly);
    Picture(30, 20).convertToFormat(QImage::Format_Grayscale8).save(&buffer, "JPG");
    const auto grayImage = DecodeJpeg(gray);
    ASSERT_TRUE(grayImage.has_value());
    EXPECT_EQ(grayImage->format(), QImage::Format_Grayscale8);

    QString error;
    EXPECT_FALSE(DecodeJpeg(QByteArray("GIF89a....."), &error).has_value());
    // Cutting 40 bytes off the end leaves the signature intact, so the decoder itself has to
    // notice the lost data and refuse it, not return a partly filled picture.
    EXPECT_FALSE(DecodeJpeg(jpeg.left(jpeg.size() - 40), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    // The error argument is optional; an input too short to hold any picture must fail without it
    // as well.
    EXPECT_FALSE(DecodeJpeg(jpeg.left(3)).has_value());
    EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
}

// A grid as the forms show it: captions, texts with delimiters and quotes, a number column,
// a flag column shown as check boxes and a date.
class GridExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"),
                                         QStringLiteral("启用"), QStringLiteral("日期")});
        AddRow(QStringLiteral("A-01"), QStringLiteral("六角螺栓, M8"), 12.5, true, QDate(2024, 5, 20));
        AddRow(QStringLiteral("B-02"), QStringLiteral("说\"明\""), 3, false, QDate(2024, 6, 1));
        ASSERT_TRUE(dir.isValid());
    }
    // Number and date are stored as typed values under the display role, not as text, so the
    // export has to format them itself. The flag has no text at all, only a check state. The model
    // takes ownership of the items in appendRow.
    void AddRow(const QString& code, const QString& name, double qty, bool on, const QDate& date)
    {
        QList<QStandardItem*> row;
        row << new QStandardItem(code) << new QStandardItem(name);
        auto* q = new QStandardItem;
        q->setData(qty, Qt::DisplayRole);
        row << q;
        auto* flag = new QStandardItem;
        flag->setCheckable(true);
        flag->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        row << flag;
        auto* d = new QStandardItem;
        d->setData(date, Qt::DisplayRole);
        row << d;
        model.appendRow(row);
    }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // A missing file gives a marker text, so a comparison fails visibly and does not mistake it
    // for an empty file.
    static QString Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    QStandardItemModel model;
    QTemporaryDir dir;
};

TEST_F(GridExport, TextLayouts)
{
    GridExportOptions o;
    const TGridExport grid(model);
    // A text with the delimiter is put in quotes, and quotes inside a text are doubled and then
    // enclosed: 说"明" becomes "说""明""". The flag becomes Y or N, the number 3.0 becomes 3, and the
    // date is written year first.
    EXPECT_EQ(grid.Render(GridExportFormat::Comma, o),
              QStringLiteral("编码,名称,数量,启用,日期\n"
                             "A-01,\"六角螺栓, M8\",12.5,Y,2024-05-20\n"
                             "B-02,\"说\"\"明\"\"\",3,N,2024-06-01\n"));
    o.recordNumbers = true;
    o.showTitle = true;
    o.title = QStringLiteral("物料清单");
    // With tabs as the delimiter the comma in 六角螺栓, M8 needs no quotes any more, while the text
    // with quotes in it still does. The title takes a line of its own, and the record numbers
    // start at 1.
    EXPECT_EQ(grid.Render(GridExportFormat::Tab, o),
              QStringLiteral("物料清单\n序号\t编码\t名称\t数量\t启用\t日期\n"
                             "1\tA-01\t六角螺栓, M8\t12.5\tY\t2024-05-20\n"
                             "2\tB-02\t\"说\"\"明\"\"\"\t3\tN\t2024-06-01\n"));

    // Only the columns asked for, in their order; column text padded by display width
    // (a Chinese character takes two), numbers to the right.
    GridExportOptions plain;
    const TGridExport two(model, {2, 0});
    // The number column is 4 wide: 数量 takes 2 x 2 and "12.5" takes 4, so 3 gets three blanks in
    // front. One blank separates the columns.
    EXPECT_EQ(two.Render(GridExportFormat::Column, plain),
              QStringLiteral("数量 编码\n"
                             "12.5 A-01\n"
                             "   3 B-02\n"));
    plain.showHeader = false;
    // The column layout neither quotes nor doubles anything, and the last column is not padded:
    // 说"明" is 6 wide against 12 for the row above and ends without blanks.
    EXPECT_EQ(TGridExport(model, {1}).Render(GridExportFormat::Column, plain),
              QStringLiteral("六角螺栓, M8\n说\"明\"\n"));
}

TEST_F(GridExport, HtmlOptions)
{
    const TGridExport grid(model);
    GridExportOptions o;
    // The width travels in twips, 1440 to the inch: 17 inches are 24480 twips, and the page shows
    // them as 17in again.
    o.htmlWidthTwips = GridExportOptions::WidthTwips(QStringLiteral("17"));
    QString html = grid.Render(GridExportFormat::Html, o);
    EXPECT_TRUE(html.contains(QStringLiteral("width:17in")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>名称</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("说&quot;明&quot;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"alt\">")));
    EXPECT_FALSE(html.contains(QStringLiteral("checkbox")));

    // Only a whole number is accepted. "12.5" is not cut to 12 but falls back to the default like
    // an empty text: 28800 twips, which is 20 inches.
    for (const char* edit : {"", "abc", "12.5"})
        EXPECT_EQ(GridExportOptions::WidthTwips(QString::fromLatin1(edit)), 28800) << edit;
    o.htmlWidthTwips = GridExportOptions::WidthTwips(QString());
    o.checkBoxes = true;
    o.alternateRows = false;
    o.showHeader = false;
    html = grid.Render(GridExportFormat::Html, o);
    EXPECT_TRUE(html.contains(QStringLiteral("width:20in")));
    // Two rows with one flag column give two boxes, and only the row A-01 has its flag set, so
    // "checked" appears once.
    EXPECT_EQ(html.count(QStringLiteral("type=\"checkbox\"")), 2);
    EXPECT_EQ(html.count(QStringLiteral("checked")), 1);
    EXPECT_FALSE(html.contains(QStringLiteral("<th>")));
    EXPECT_FALSE(html.contains(QStringLiteral("class=\"alt\"")));
}

TEST_F(GridExport, FilesClipboardAndWorkbook)
{
    // The extension is appended, not replaced, so a name that already ends in .txt gets a second
    // one. Callers must use the path that Export returns, not the one they passed in.
    EXPECT_EQ(TGridExport::FileName(QStringLiteral("/t/a.txt"), GridExportFormat::Comma), QStringLiteral("/t/a.txt.txt"));
    EXPECT_EQ(TGridExport::FileName(QStringLiteral("/t/a"), GridExportFormat::Html), QStringLiteral("/t/a.html"));
    EXPECT_EQ(TGridExport::TargetBase(QStringLiteral("/t/"), QStringLiteral("a.txt")), QStringLiteral("/t/a.txt"));

    const TGridExport grid(model);
    GridExportOptions o;
    const QString written = grid.Export(GridExportFormat::Comma, o, Path(QStringLiteral("a.txt")));
    EXPECT_EQ(written, Path(QStringLiteral("a.txt.txt")));
    EXPECT_EQ(Read(written), grid.Render(GridExportFormat::Comma, o));

    o.toClipboard = true;
    // An empty result here means that no file was written, not that the export failed. A failure,
    // as with the missing folder below, also fills the error text.
    EXPECT_TRUE(grid.Export(GridExportFormat::Tab, o, Path(QStringLiteral("clip"))).isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("clip.txt"))));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), grid.Render(GridExportFormat::Tab, o));

    // An empty grid gives an empty file.
    QStandardItemModel empty;
    empty.setHorizontalHeaderLabels({QStringLiteral("编码")});
    // Fresh options are needed because o still points to the clipboard.
    GridExportOptions toFile;
    for (GridExportFormat f : {GridExportFormat::Html, GridExportFormat::Comma, GridExportFormat::Column}) {
        const QString path = TGridExport(empty).Export(f, toFile, Path(QStringLiteral("empty%1").arg(int(f))));
        // The path is checked first, because QFileInfo reports size 0 for a missing file as well.
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).size(), 0) << path.toStdString();
    }
    QString error;
    EXPECT_TRUE(TGridExport(model).Export(GridExportFormat::Comma, toFile, QStringLiteral("/nonexistent/x"), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // The workbook: titles in row 1, display texts from row 2; nothing for an empty grid.
    const QString book = Path(QStringLiteral("grid.xlsx"));
    ASSERT_TRUE(grid.WriteWorkbook(book, &error)) << error.toStdString();
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(book));
    const sheet::Sheet s = reader.sheet(0);
    // Three rows are the titles and two records. The reader counts rows and columns from 0, so
    // text(1, 2) is the quantity of A-01 and text(2, 3) the flag of B-02.
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.text(0, 1), QStringLiteral("名称"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("六角螺栓, M8"));
    EXPECT_EQ(s.text(1, 2), QStringLiteral("12.5"));
    EXPECT_EQ(s.text(2, 3), QStringLiteral("N"));
    EXPECT_EQ(s.text(2, 4), QStringLiteral("2024-06-01"));
    const QString none = Path(QStringLiteral("none.xlsx"));
    // Unlike the text formats, which leave an empty file, the workbook of an empty grid is not
    // created at all, and the call still counts as a success.
    EXPECT_TRUE(TGridExport(empty).WriteWorkbook(none));
    EXPECT_FALSE(QFile::exists(none));
}

class ChartExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ownership passes up the chain: the series takes the set, the chart takes the series and
        // the view takes the chart, so only the view needs an owner here.
        auto* set = new QBarSet(QStringLiteral("产量"));
        *set << 12 << 30 << 22;
        auto* series = new QBarSeries;
        series->append(set);
        auto* chart = new QChart;
        chart->addSeries(series);
        chart->setTitle(QStringLiteral("月产量"));
        // The default axes are derived from the series already in the chart, so this has to come
        // after addSeries.
        chart->createDefaultAxes();
        view = std::make_unique<QChartView>(chart);
        // The view is never shown, so no layout gives it a size; the one set here is the size
        // expected of the saved pictures.
        view->resize(400, 300);
        ASSERT_TRUE(dir.isValid());
    }
    std::unique_ptr<QChartView> view;
    QTemporaryDir dir;
};

TEST_F(ChartExport, PicturesDrawingsAndPrint)
{
    const QString base = QDir(dir.path()).filePath(QStringLiteral("chart"));
    for (ChartFormat f : {ChartFormat::Bmp, ChartFormat::Png}) {
        const QString path = ChartFileName(base, f);
        QString error;
        ASSERT_TRUE(SaveChart(*view, f, path, &error)) << error.toStdString();
        QImageReader reader(path);
        EXPECT_EQ(QString::fromLatin1(reader.format()), f == ChartFormat::Bmp ? QStringLiteral("bmp") : QStringLiteral("png"));
        EXPECT_EQ(reader.read().size(), QSize(400, 300));
    }
    const QString svgPath = ChartFileName(base, ChartFormat::Svg);
    ASSERT_TRUE(SaveChart(*view, ChartFormat::Svg, svgPath));
    QFile svg(svgPath);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains("<svg"));
    // Which element the bars become depends on the SVG writer, so any of the three is accepted.
    EXPECT_TRUE(drawing.contains("<path") || drawing.contains("<polyline") || drawing.contains("<rect"));

    // Copying a drawing puts two forms on the clipboard, a picture and the SVG itself, so a
    // program that cannot read SVG can still paste the picture.
    CopyChart(*view, ChartFormat::Svg);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_TRUE(mime->data(QStringLiteral("image/svg+xml")).contains("<svg"));

    QPrinter printer(QPrinter::HighResolution);
    // Printing to PDF needs no installed printer, and the size of the file then shows whether
    // something was drawn.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(dir.path()).filePath(QStringLiteral("chart.pdf")));
    PrintChart(*view, printer);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 1000);

    // A folder that does not exist gives false, also when the caller passes no error text to fill.
    EXPECT_FALSE(SaveChart(*view, ChartFormat::Png, QStringLiteral("/nonexistent/c.png")));
}

} // namespace
