// Templates survive the blob and the file unchanged; bad blobs are refused with a reason.
#include "ReportFixtures.h"
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn::report;
using namespace tarn::report::fixtures;

namespace {

// Images are kept in a template as encoded file bytes, not pixels, so the picture is saved as PNG
// into memory. The buffer must be open for writing before save().
QByteArray PngBytes()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Every kind of band and object with every property away from its default.
Template RichTemplate()
{
    // The round trip compares whole templates, and a property that gets lost comes back as its
    // default. It is noticed only if the value set here differs from that default, so a new
    // property needs a value here too.
    Template t;
    t.name = QStringLiteral("Om_xiaoshoudingdan.rmf");
    t.page.size = QStringLiteral("Custom");
    t.page.width = 139.7;
    t.page.height = 241.3;
    t.page.landscape = true;
    t.page.marginLeft = 5.5;
    t.page.marginTop = 7;
    t.page.marginRight = 6;
    t.page.marginBottom = 8.25;
    // One variable holds text and one a number, so that the type of a value is tested along with
    // its content.
    t.variables[QStringLiteral("公司")] = QStringLiteral("塔恩机械");
    t.variables[QStringLiteral("rate")] = 0.13;

    ReportObject text = TextObject(QStringLiteral("销售订单 [Main.BillNo] 第[PAGE#]页"), 1.5, 80, 9);
    text.name = QStringLiteral("title");
    text.font = {QStringLiteral("Noto Serif CJK SC"), 16, true, true, true};
    text.align = HAlign::Center;
    text.valign = VAlign::Bottom;
    text.wrap = true;
    // The frame is a set of bits; two sides out of four show that the sides are kept one by one.
    text.frame = FrameLeft | FrameBottom;
    text.lineWidth = 0.5;
    text.color = QColor(10, 20, 30);
    text.background = QColor(250, 240, 230);
    ReportObject field = FieldObject(QStringLiteral("qty*price"), 2, 20, 5);
    // Quotes, commas and semicolons in the format have to pass through the JSON text unharmed.
    field.format = QStringLiteral("#,##0.00;-#,##0.00;''");
    field.align = HAlign::Right;
    ReportObject image;
    image.type = ObjectType::Image;
    image.image = PngBytes();
    image.keepAspect = false;
    // An image object has two sources: embedded bytes, as in the one above, or an expression that
    // names a field, as here.
    ReportObject photo;
    photo.type = ObjectType::Image;
    photo.text = QStringLiteral("[Main.Photo]");
    ReportObject line;
    line.type = ObjectType::Line;
    line.w = 100;
    // Zero is a real height for a level line and must not be taken for a missing value.
    line.h = 0;
    line.lineWidth = 0.3;
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.symbology = QStringLiteral("qr");
    code.text = QStringLiteral("[ItemCode]");
    code.showText = false;

    t.bands.push_back(MakeBand(BandType::Title, 20, {text, image}));
    t.bands.push_back(MakeBand(BandType::PageHeader, 8, {line}));
    Band group = MakeBand(BandType::GroupHeader, 7, {FieldObject(QStringLiteral("cat"))});
    // The header writes its group with brackets and the footer without; both strings must come
    // back exactly as written.
    group.groupBy = QStringLiteral("[cat]");
    group.newPage = true;
    t.bands.push_back(group);
    t.bands.push_back(MakeBand(BandType::MasterData, 6, {field, code, photo}, QStringLiteral("Detail")));
    Band footer = MakeBand(BandType::GroupFooter, 7, {TextObject(QStringLiteral("小计 [SUM(qty)]"))});
    footer.groupBy = QStringLiteral("cat");
    t.bands.push_back(footer);
    t.bands.push_back(MakeBand(BandType::Summary, 9, {TextObject(QStringLiteral("合计 [SUM(Detail.qty)]"))}));
    t.bands.push_back(MakeBand(BandType::PageFooter, 8, {TextObject(QStringLiteral("[PAGE#]/[TOTALPAGES]"))}));
    return t;
}

} // namespace

TEST(ReportTemplate, RoundTripsThroughBlobAndFile)
{
    const Template t = RichTemplate();
    const QByteArray blob = t.toBytes();
    // The space after the colon belongs to the indented JSON layout, so a switch to compact output
    // would fail here although the content is the same.
    EXPECT_TRUE(blob.contains("\"format\": \"tarn-report\""));
    EXPECT_TRUE(blob.contains("\"version\": 1"));
    EXPECT_TRUE(blob.contains("销售订单")); // UTF-8, readable

    QString error;
    const auto back = Template::fromBytes(blob, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, t);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("订单.trp"));
    ASSERT_TRUE(t.saveFile(path, &error)) << error.toStdString();
    const auto fromFile = Template::loadFile(path, &error);
    ASSERT_TRUE(fromFile) << error.toStdString();
    EXPECT_EQ(*fromFile, t);
    EXPECT_DOUBLE_EQ(fromFile->page.pageWidth(), 241.3); // landscape: turned
    EXPECT_DOUBLE_EQ(fromFile->page.pageHeight(), 139.7);
}

TEST(ReportTemplate, EmptyBlobIsAnEmptyTemplate)
{
    // No bytes and mere white space both count as a template not yet designed, not as broken JSON.
    for (const QByteArray& blob : {QByteArray(), QByteArray(" \n")}) {
        const auto t = Template::fromBytes(blob);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->isEmpty());
        EXPECT_EQ(t->page.size, QStringLiteral("A4"));
    }
}

TEST(ReportTemplate, RefusesWhatIsNotATemplateOfAKnownVersion)
{
    // Each case gets further than the one before: no JSON, a root that is not an object, a foreign
    // format name, a later version, an unknown band type, an unknown object type. Unknown types
    // are refused rather than left out.
    const char* cases[] = {
        "not json at all",
        "[1, 2]",
        "{\"format\": \"something-else\", \"version\": 1}",
        "{\"format\": \"tarn-report\", \"version\": 2}",
        "{\"format\": \"tarn-report\", \"version\": 1, \"bands\": [{\"type\": \"detail\"}]}",
        "{\"format\": \"tarn-report\", \"version\": 1, \"bands\": [{\"type\": \"title\", \"objects\": [{\"type\": \"chart\"}]}]}",
    };
    for (const char* c : cases) {
        // A fresh string for each case keeps an earlier message from passing for this one.
        QString error;
        EXPECT_FALSE(Template::fromBytes(QByteArray(c), &error)) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
    QString error;
    EXPECT_FALSE(Template::loadFile(QStringLiteral("/nonexistent/x.trp"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportTemplate, HandWrittenTemplateTakesDefaults)
{
    // The page names a size without measures, so A5 has to supply 148 x 210 and the orientation
    // turns it to 210 x 148. Margins, band height and font are left out and must come from the
    // defaults.
    const auto t = Template::fromBytes(R"({"format":"tarn-report","version":1,
        "page": {"size": "A5", "orientation": "landscape"},
        "bands":[{"type":"masterData","objects":[{"type":"field","expr":"[qty]","frame":true}]}]})");
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->page.pageWidth(), 210);
    EXPECT_DOUBLE_EQ(t->page.pageHeight(), 148);
    EXPECT_DOUBLE_EQ(t->page.marginLeft, 10);
    ASSERT_EQ(t->bands.size(), 1u);
    EXPECT_DOUBLE_EQ(t->bands[0].height, 8);
    const ReportObject& ob = t->bands[0].objects.at(0);
    // For a field, the JSON member "expr" fills the same text member that other objects use.
    EXPECT_EQ(ob.text, QStringLiteral("[qty]"));
    // A plain true stands for all four sides, while the member itself holds bits.
    EXPECT_EQ(ob.frame, int(FrameAll));
    EXPECT_DOUBLE_EQ(ob.font.size, 9);
    EXPECT_TRUE(ob.font.family.isEmpty());
}
