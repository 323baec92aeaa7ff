/*
 * Turns report templates into versioned JSON and back, and holds the name tables for bands,
 * objects and paper sizes. Writing runs from saveFile through toBytes and toJson down to the
 * helpers for pages, objects and fonts; reading takes the mirrored path from loadFile. Many values
 * equal to their default are left out when written and filled in from the member initialisers when
 * read, so both directions depend on the same defaults. An unknown band or object type rejects the
 * whole template, while a missing or mistyped value mostly falls back to its default.
 */
#include "platform/report/Template.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace tarn::report {

namespace {

// Compared exactly by fromJson; with another tag, templates already saved would be refused.
const QString FormatTag = QStringLiteral("tarn-report");

// The name is the word stored in the JSON, so changing one makes saved templates unreadable; the
// caption is only for display.
struct Named {
    const char* name;
    const char* caption;
};

// Indexed by the value of BandType, so the rows must stay in the order of the enum: masterData is
// row 3, as BandType::MasterData is 3.
const Named BandNames[] = {
    {"title", "报表标题"},      {"pageHeader", "页眉"}, {"groupHeader", "分组头"}, {"masterData", "主数据"},
    {"groupFooter", "分组尾"}, {"pageFooter", "页脚"}, {"summary", "报表合计"},
};
// Indexed by the value of ObjectType in the same way; a new type needs its row at the same
// position.
const Named ObjectNames[] = {
    {"text", "文本"}, {"field", "字段"}, {"image", "图片"}, {"line", "线条"}, {"barcode", "条码"},
};

// Width and height are in mm with the paper upright; turning it is left to PageSetup.
struct Paper {
    const char* name;
    double w, h;
};
const Paper Papers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250}, {"Letter", 215.9, 279.4},
};

QString HAlignName(HAlign a)
{
    switch (a) {
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    default: return QStringLiteral("left");
    }
}

QString VAlignName(VAlign a)
{
    switch (a) {
    case VAlign::Top: return QStringLiteral("top");
    case VAlign::Bottom: return QStringLiteral("bottom");
    default: return QStringLiteral("middle");
    }
}

// Writes one letter for each side set: FrameLeft | FrameRight (5) gives "LR", FrameAll (15) gives
// "LTRB".
QString FrameText(int frame)
{
    QString s;
    if (frame & FrameLeft) s += QLatin1Char('L');
    if (frame & FrameTop) s += QLatin1Char('T');
    if (frame & FrameRight) s += QLatin1Char('R');
    if (frame & FrameBottom) s += QLatin1Char('B');
    return s;
}

// Accepts true for a full frame and false for none, or letters in either case and in free order:
// "rl" gives 4 | 1 = 5. Other letters are ignored, and a value that is neither bool nor string,
// such as a number or a missing key, gives no frame.
int FrameFromJson(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool() ? FrameAll : 0;
    const QString s = v.toString().toUpper();
    int frame = 0;
    if (s.contains(QLatin1Char('L'))) frame |= FrameLeft;
    if (s.contains(QLatin1Char('T'))) frame |= FrameTop;
    if (s.contains(QLatin1Char('R'))) frame |= FrameRight;
    if (s.contains(QLatin1Char('B'))) frame |= FrameBottom;
    return frame;
}

// The size is written even at its default; the family and the style flags only when set, as their
// absence already reads back as empty and false.
QJsonObject FontToJson(const FontSpec& f)
{
    QJsonObject o;
    if (!f.family.isEmpty()) o[QStringLiteral("family")] = f.family;
    o[QStringLiteral("size")] = f.size;
    if (f.bold) o[QStringLiteral("bold")] = true;
    if (f.italic) o[QStringLiteral("italic")] = true;
    if (f.underline) o[QStringLiteral("underline")] = true;
    return o;
}

FontSpec FontFromJson(const QJsonObject& o)
{
    FontSpec f;
    f.family = o.value(QStringLiteral("family")).toString();
    // A missing or non-numeric size keeps the 9 points of a new FontSpec.
    f.size = o.value(QStringLiteral("size")).toDouble(f.size);
    f.bold = o.value(QStringLiteral("bold")).toBool();
    f.italic = o.value(QStringLiteral("italic")).toBool();
    f.underline = o.value(QStringLiteral("underline")).toBool();
    return f;
}

} // namespace

// Type, position and size are written in full; most other keys only when they differ from a fresh
// ReportObject. Changing a default in the header therefore changes what saved files without that
// key mean.
QJsonObject ObjectToJson(const ReportObject& ob)
{
    const ReportObject def;
    QJsonObject o;
    o[QStringLiteral("type")] = ObjectTypeName(ob.type);
    if (!ob.name.isEmpty()) o[QStringLiteral("name")] = ob.name;
    o[QStringLiteral("x")] = ob.x;
    o[QStringLiteral("y")] = ob.y;
    o[QStringLiteral("w")] = ob.w;
    o[QStringLiteral("h")] = ob.h;
    if (!ob.text.isEmpty())
        o[ob.type == ObjectType::Text ? QStringLiteral("text") : QStringLiteral("expr")] = ob.text;
    // Types that draw characters get their font written even if it is the default; an image or
    // line only when it differs.
    if (ob.type == ObjectType::Text || ob.type == ObjectType::Field || ob.type == ObjectType::Barcode
        || !(ob.font == def.font))
        o[QStringLiteral("font")] = FontToJson(ob.font);
    if (ob.align != def.align) o[QStringLiteral("align")] = HAlignName(ob.align);
    if (ob.valign != def.valign) o[QStringLiteral("valign")] = VAlignName(ob.valign);
    if (ob.wrap) o[QStringLiteral("wrap")] = true;
    if (ob.frame) o[QStringLiteral("frame")] = FrameText(ob.frame);
    if (ob.lineWidth != def.lineWidth) o[QStringLiteral("lineWidth")] = ob.lineWidth;
    if (ob.color != def.color) o[QStringLiteral("color")] = ob.color.name();
    // An invalid colour means transparent and is left out, so the reader leaves the background
    // invalid as well.
    if (ob.background.isValid()) o[QStringLiteral("background")] = ob.background.name();
    if (!ob.format.isEmpty()) o[QStringLiteral("format")] = ob.format;
    if (!ob.symbology.isEmpty()) o[QStringLiteral("symbology")] = ob.symbology;
    if (ob.showText != def.showText) o[QStringLiteral("showText")] = ob.showText;
    // The picture's bytes travel as base64, since JSON strings cannot hold raw binary data.
    if (!ob.image.isEmpty()) o[QStringLiteral("image")] = QString::fromLatin1(ob.image.toBase64());
    if (ob.keepAspect != def.keepAspect) o[QStringLiteral("keepAspect")] = ob.keepAspect;
    return o;
}

// Only an unknown or missing type fails, with the reason in error if given. Other keys fall back:
// an object with just a type comes out at 0, 0 with a size of 30 by 6 mm.
std::optional<ReportObject> ObjectFromJson(const QJsonObject& o, QString* error)
{
    ReportObject ob;
    const auto type = ObjectTypeFromName(o.value(QStringLiteral("type")).toString());
    if (!type) {
        if (error)
            *error = QStringLiteral("未知的对象类型“%1”").arg(o.value(QStringLiteral("type")).toString());
        return std::nullopt;
    }
    ob.type = *type;
    ob.name = o.value(QStringLiteral("name")).toString();
    ob.x = o.value(QStringLiteral("x")).toDouble();
    ob.y = o.value(QStringLiteral("y")).toDouble();
    ob.w = o.value(QStringLiteral("w")).toDouble(ob.w);
    ob.h = o.value(QStringLiteral("h")).toDouble(ob.h);
    // Both keys are accepted whatever the type; "text" wins if both are there.
    ob.text = o.contains(QStringLiteral("text")) ? o.value(QStringLiteral("text")).toString()
                                                 : o.value(QStringLiteral("expr")).toString();
    if (o.contains(QStringLiteral("font")))
        ob.font = FontFromJson(o.value(QStringLiteral("font")).toObject());
    const QString align = o.value(QStringLiteral("align")).toString();
    // Unknown or missing words give Left, and Middle below. These must match the defaults in
    // ReportObject, because ObjectToJson leaves out an alignment equal to the default.
    ob.align = align == QLatin1String("center") ? HAlign::Center
             : align == QLatin1String("right")  ? HAlign::Right
                                                : HAlign::Left;
    const QString valign = o.value(QStringLiteral("valign")).toString();
    ob.valign = valign == QLatin1String("top")      ? VAlign::Top
              : valign == QLatin1String("bottom") ? VAlign::Bottom
                                                  : VAlign::Middle;
    ob.wrap = o.value(QStringLiteral("wrap")).toBool();
    ob.frame = FrameFromJson(o.value(QStringLiteral("frame")));
    ob.lineWidth = o.value(QStringLiteral("lineWidth")).toDouble(ob.lineWidth);
    // Without the key the colour stays black; the check prevents an empty string from making it
    // invalid.
    if (o.contains(QStringLiteral("color")))
        ob.color = QColor(o.value(QStringLiteral("color")).toString());
    if (o.contains(QStringLiteral("background")))
        ob.background = QColor(o.value(QStringLiteral("background")).toString());
    ob.format = o.value(QStringLiteral("format")).toString();
    ob.symbology = o.value(QStringLiteral("symbology")).toString();
    ob.showText = o.value(QStringLiteral("showText")).toBool(ob.showText);
    ob.image = QByteArray::fromBase64(o.value(QStringLiteral("image")).toString().toLatin1());
    ob.keepAspect = o.value(QStringLiteral("keepAspect")).toBool(ob.keepAspect);
    return ob;
}

// Width and height go out for named sizes too, and as the paper is fed, before turning; the
// orientation is stored separately.
QJsonObject PageToJson(const PageSetup& page)
{
    QJsonObject pg;
    pg[QStringLiteral("size")] = page.size;
    pg[QStringLiteral("width")] = page.width;
    pg[QStringLiteral("height")] = page.height;
    pg[QStringLiteral("orientation")] = page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    pg[QStringLiteral("margins")] = QJsonObject{{QStringLiteral("left"), page.marginLeft},
                                                {QStringLiteral("top"), page.marginTop},
                                                {QStringLiteral("right"), page.marginRight},
                                                {QStringLiteral("bottom"), page.marginBottom}};
    return pg;
}

// Values are laid over each other in order: the defaults, then the size named, then explicit width
// and height. "A5" alone gives 148 by 210; with "width": 150 it gives 150 by 210. "Custom" is not
// in the table, so without numbers it keeps the default 210 by 297.
PageSetup PageFromJson(const QJsonObject& pg)
{
    PageSetup page;
    page.size = pg.value(QStringLiteral("size")).toString(page.size);
    if (const auto paper = PaperSize(page.size)) {
        page.width = paper->first;
        page.height = paper->second;
    }
    page.width = pg.value(QStringLiteral("width")).toDouble(page.width);
    page.height = pg.value(QStringLiteral("height")).toDouble(page.height);
    // Only the exact word "landscape" turns the page; anything else is portrait.
    page.landscape = pg.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape");
    const QJsonObject m = pg.value(QStringLiteral("margins")).toObject();
    page.marginLeft = m.value(QStringLiteral("left")).toDouble(page.marginLeft);
    page.marginTop = m.value(QStringLiteral("top")).toDouble(page.marginTop);
    page.marginRight = m.value(QStringLiteral("right")).toDouble(page.marginRight);
    page.marginBottom = m.value(QStringLiteral("bottom")).toDouble(page.marginBottom);
    return page;
}

// A4 turned to landscape is 297 wide and 210 high, though width stays 210 and height 297.
double PageSetup::pageWidth() const
{
    return landscape ? height : width;
}

double PageSetup::pageHeight() const
{
    return landscape ? width : height;
}

QJsonObject Template::toJson() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = FormatTag;
    root[QStringLiteral("version")] = FormatVersion;
    if (!name.isEmpty())
        root[QStringLiteral("name")] = name;
    root[QStringLiteral("page")] = PageToJson(page);
    QJsonArray bandArray;
    for (const Band& b : bands) {
        QJsonObject bo;
        bo[QStringLiteral("type")] = BandTypeName(b.type);
        bo[QStringLiteral("height")] = b.height;
        if (!b.dataset.isEmpty()) bo[QStringLiteral("dataset")] = b.dataset;
        if (!b.groupBy.isEmpty()) bo[QStringLiteral("groupBy")] = b.groupBy;
        if (b.newPage) bo[QStringLiteral("newPage")] = true;
        // Bands and objects are arrays rather than keyed objects, so their order survives saving
        // and loading.
        QJsonArray objects;
        for (const ReportObject& ob : b.objects)
            objects.append(ObjectToJson(ob));
        bo[QStringLiteral("objects")] = objects;
        bandArray.append(bo);
    }
    root[QStringLiteral("bands")] = bandArray;
    if (!variables.isEmpty())
        root[QStringLiteral("variables")] = QJsonObject::fromVariantMap(variables);
    return root;
}

// Checks tag and version before reading on. The template is built in a local and returned only
// when complete, so a bad band or object never leaves half a template. Missing bands are no error
// and give an empty template.
std::optional<Template> Template::fromJson(const QJsonObject& root, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<Template> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (root.value(QStringLiteral("format")).toString() != FormatTag)
        return fail(QStringLiteral("不是报表模板"));
    // A missing version reads as 0 and is refused, as is one newer than FormatVersion.
    const int version = root.value(QStringLiteral("version")).toInt();
    if (version < 1 || version > FormatVersion)
        return fail(QStringLiteral("不支持第 %1 版的报表模板").arg(version));

    Template t;
    t.name = root.value(QStringLiteral("name")).toString();
    t.page = PageFromJson(root.value(QStringLiteral("page")).toObject());

    for (const QJsonValue& bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject bo = bv.toObject();
        const auto type = BandTypeFromName(bo.value(QStringLiteral("type")).toString());
        if (!type)
            return fail(QStringLiteral("未知的栏类型“%1”").arg(bo.value(QStringLiteral("type")).toString()));
        Band b;
        b.type = *type;
        b.height = bo.value(QStringLiteral("height")).toDouble(b.height);
        b.dataset = bo.value(QStringLiteral("dataset")).toString();
        b.groupBy = bo.value(QStringLiteral("groupBy")).toString();
        b.newPage = bo.value(QStringLiteral("newPage")).toBool();
        for (const QJsonValue& ov : bo.value(QStringLiteral("objects")).toArray()) {
            auto ob = ObjectFromJson(ov.toObject(), error);
            // ObjectFromJson has already put the reason in error, so fail is not used, which would
            // overwrite it.
            if (!ob)
                return std::nullopt;
            b.objects.push_back(std::move(*ob));
        }
        t.bands.push_back(std::move(b));
    }
    t.variables = root.value(QStringLiteral("variables")).toObject().toVariantMap();
    return t;
}

QByteArray Template::toBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

std::optional<Template> Template::fromBytes(const QByteArray& bytes, QString* error)
{
    // Blank content counts as a new, undesigned template, not as a parse error; this must come
    // before the parser, which rejects empty input.
    if (bytes.trimmed().isEmpty())
        return Template();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    // True for broken JSON and also for valid JSON with an array at the top. The second case has
    // no parse error to quote, hence the fixed message.
    if (!doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("不是报表模板");
        return std::nullopt;
    }
    return fromJson(doc.object(), error);
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
// leaves an existing template as it was. The three steps are chained so that the first failure
// stops the rest and errorString tells its reason.
bool Template::saveFile(const QString& path, QString* error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toBytes()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

std::optional<Template> Template::loadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return fromBytes(f.readAll(), error);
}

// The value indexes the table unchecked, so it must be one of the enumerators.
QString BandTypeName(BandType type)
{
    return QString::fromLatin1(BandNames[int(type)].name);
}

// The row found is the enum value: "MasterData" matches row 3 regardless of case. No match gives
// nothing, which fromJson reports as an unknown band.
std::optional<BandType> BandTypeFromName(const QString& name)
{
    for (int i = 0; i < int(std::size(BandNames)); ++i)
        if (name.compare(QLatin1String(BandNames[i].name), Qt::CaseInsensitive) == 0)
            return BandType(i);
    return std::nullopt;
}

QString BandTypeCaption(BandType type)
{
    // Captions are Chinese and need decoding as UTF-8, whereas the stored names are plain ASCII.
    return QString::fromUtf8(BandNames[int(type)].caption);
}

QString ObjectTypeName(ObjectType type)
{
    return QString::fromLatin1(ObjectNames[int(type)].name);
}

// Ignores case like BandTypeFromName, and relies on the rows of ObjectNames following the enum.
std::optional<ObjectType> ObjectTypeFromName(const QString& name)
{
    for (int i = 0; i < int(std::size(ObjectNames)); ++i)
        if (name.compare(QLatin1String(ObjectNames[i].name), Qt::CaseInsensitive) == 0)
            return ObjectType(i);
    return std::nullopt;
}

QString ObjectTypeCaption(ObjectType type)
{
    return QString::fromUtf8(ObjectNames[int(type)].caption);
}

// Ignores case: "letter" gives 215.9 by 279.4. PageFromJson relies on the empty result to leave
// width and height alone for names not in the table.
std::optional<std::pair<double, double>> PaperSize(const QString& name)
{
    for (const Paper& p : Papers)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return std::make_pair(p.w, p.h);
    return std::nullopt;
}

QStringList PaperSizeNames()
{
    QStringList names;
    for (const Paper& p : Papers)
        names << QString::fromLatin1(p.name);
    // Offered last and not part of Papers, so PaperSize returns nothing for it and the dimensions
    // must come from the page setup itself.
    names << QStringLiteral("Custom");
    return names;
}

} // namespace tarn::report
