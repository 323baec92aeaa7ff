// A report template: page setup, bands and the objects on them, in millimetres.
// Stored as versioned JSON ("tarn-report", version 1): as the blob of a template row and as a
// file in the report folder.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace tarn::report {

// The family used when a font names none: it has the Chinese glyphs and is embedded in PDFs.
inline constexpr char DefaultFontFamily[] = "Noto Sans CJK SC";

enum class BandType { Title, PageHeader, GroupHeader, MasterData, GroupFooter, PageFooter, Summary };
enum class ObjectType { Text, Field, Image, Line, Barcode };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct FontSpec {
    QString family; // empty: DefaultFontFamily
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Frame sides of an object.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectType type = ObjectType::Text;
    QString name;
    double x = 0, y = 0, w = 30, h = 6; // mm; relative to the band's top left, inside the margins
    // Text: literal text with embedded [expression] parts. Field, barcode and image: one
    // expression (brackets optional). A barcode may also hold a text with [..] parts.
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = false;
    int frame = 0;          // FrameSide bits
    double lineWidth = 0.2; // mm: frame and line objects
    QColor color = Qt::black;
    QColor background;      // invalid: transparent
    QString format;         // numbers "#,##0.00" (sections "pos;neg;zero"), dates "yyyy-MM-dd"
    QString symbology;      // barcodes: "code128", "qr", "ean13", "code39", "datamatrix", "pdf417" ...
    bool showText = true;   // barcodes: human-readable text under linear symbols
    QByteArray image;       // image objects: the picture file's bytes (PNG, JPEG ...)
    bool keepAspect = true; // image objects

    bool operator==(const ReportObject&) const = default;
};

struct Band {
    BandType type = BandType::MasterData;
    double height = 8;  // mm
    QString dataset;    // master data: the dataset iterated (empty: the first of the data source)
    QString groupBy;    // group header and footer: the expression whose change starts a group
    bool newPage = false; // group header: every group starts on a new page
    std::vector<ReportObject> objects;

    bool operator==(const Band&) const = default;
};

struct PageSetup {
    QString size = QStringLiteral("A4"); // A3, A4, A5, B5, Letter, Custom
    double width = 210, height = 297;    // mm, as the paper is fed (any shape for Custom)
    bool landscape = false;              // turned: width and height change places
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    // The page as printed, in mm: the orientation applied.
    double pageWidth() const;
    double pageHeight() const;
    bool operator==(const PageSetup&) const = default;
};

class Template {
public:
    static constexpr int FormatVersion = 1;

    QString name;
    PageSetup page;
    std::vector<Band> bands;
    QVariantMap variables; // defaults; the data source's variables take precedence

    bool isEmpty() const { return bands.empty(); }
    bool operator==(const Template&) const = default;

    QJsonObject toJson() const;
    // Nothing, with a reason in *error, when the object is not a template of a known version.
    static std::optional<Template> fromJson(const QJsonObject& json, QString* error = nullptr);

    // The blob / file content. An empty blob is an empty template (a template row or file that
    // was created before anything was designed).
    QByteArray toBytes() const;
    static std::optional<Template> fromBytes(const QByteArray& bytes, QString* error = nullptr);

    bool saveFile(const QString& path, QString* error = nullptr) const;
    static std::optional<Template> loadFile(const QString& path, QString* error = nullptr);
};

// Names used in the JSON and shown by the designer.
QString BandTypeName(BandType type);          // "masterData" ...
std::optional<BandType> BandTypeFromName(const QString& name);
QString BandTypeCaption(BandType type);       // "主数据" ...
QString ObjectTypeName(ObjectType type);      // "field" ...
std::optional<ObjectType> ObjectTypeFromName(const QString& name);
QString ObjectTypeCaption(ObjectType type);   // "字段" ...
// The paper sizes the page setup knows, in mm (portrait); nothing for an unknown name.
std::optional<std::pair<double, double>> PaperSize(const QString& name);
QStringList PaperSizeNames();

// Parts of the JSON form, shared with saved prepared reports.
QJsonObject PageToJson(const PageSetup& page);
PageSetup PageFromJson(const QJsonObject& json);
QJsonObject ObjectToJson(const ReportObject& object);
std::optional<ReportObject> ObjectFromJson(const QJsonObject& json, QString* error = nullptr);

} // namespace tarn::report
