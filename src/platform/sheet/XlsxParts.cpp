/*
 * Turns the XML parts of an .xlsx package into plain structures: relationships, the sheet list,
 * shared strings, the date kind of each cell style and the cells of a sheet. Each parser pulls
 * tokens from a stream reader and picks out elements by local name. The results build on each
 * other: a sheet's relationship id leads to an entry from ParseRelationships(), and
 * ParseWorksheet() needs the style kinds and, in its data argument, the shared strings and the
 * date system. Errors stay on the reader, where malformed XML ends the loops, so a result counts
 * only after the reader has been checked.
 */
#include "platform/sheet/XlsxParts.h"
#include "platform/os/FiniteNumber.h"
#include "platform/sheet/CellRef.h"
#include "platform/sheet/ExcelDate.h"
#include "platform/sheet/SheetData.h"
#include <QDir>
#include <QXmlStreamReader>
#include <algorithm>

namespace tarn::sheet::detail {

namespace {

// Answers -1 for anything that is not a hexadecimal digit, which makes DecodeEscapes() keep the
// characters as they are.
int HexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Workbook strings carry characters that XML cannot hold as "_xHHHH_" ("_x005F_" is the
// escaped underscore itself).
QString DecodeEscapes(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven units long, so the one at i + 6 must still lie within the text.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                const int digit = HexDigit(text[i + k]);
                hex = digit >= 0;
                code = code * 16 + digit;
            }
            // "_x000A_" gives 10, a line feed. The loop's own ++i steps over the seventh unit.
            // Decoded characters are not looked at again in this pass, so "_x005F_x0041_" becomes
            // "_x0041_" and not "A".
            if (hex) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a string item (<si> or <is>, the reader on its start tag): its <t>, or the
// <t> of its rich-text runs, without phonetic guides.
QString ReadStringItem(QXmlStreamReader& xml)
{
    QString text;
    // Counts the open elements, beginning with the item itself; a run raises it and its end tag
    // lowers it. readElementText() and skipCurrentElement() consume the matching end tag
    // themselves, so those branches leave it alone.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"t")
                text += xml.readElementText();
            else if (xml.name() == u"rPh" || xml.name() == u"rPr" || xml.name() == u"phoneticPr")
                xml.skipCurrentElement();
            else
                ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return DecodeEscapes(text);
}

// The view points into the attributes' data, so callers either keep the attribute list in a
// variable or use the view within the same expression.
QStringView Attr(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1StringView(name));
}

// An absent attribute gives an empty view and therefore false.
bool IsTrue(QStringView value)
{
    return value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
}

// Keeps the slash so that a target can be appended directly: "xl/workbook.xml" gives "xl/", and a
// part at the top level gives an empty text.
QString FolderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Reads a cell's <v> and <is> (the reader on <c>), skipping formulas and extensions.
struct RawCell {
    QString value;
    bool hasValue = false;
};

RawCell ReadCellContent(QXmlStreamReader& xml)
{
    RawCell raw;
    // Child elements are consumed together with their end tags, so the first end tag named c met
    // here is the cell's own.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"v") {
            raw.value = xml.readElementText();
            raw.hasValue = true;
        } else if (xml.name() == u"is") {
            raw.value = ReadStringItem(xml);
            raw.hasValue = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    return raw;
}

} // namespace

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty name gives "_rels/.rels", the
// relationships of the package itself.
QString RelsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1)
           + QStringLiteral(".rels");
}

// Compares only the last segment of the type, because the URI before it differs between the
// transitional and strict forms of the format. The slash test demands a whole segment: "sheet"
// does not match a type ending in "/worksheet".
bool IsRelType(const Relationship& rel, QStringView kind)
{
    return rel.type.size() > kind.size() && rel.type.endsWith(kind, Qt::CaseInsensitive)
           && rel.type[rel.type.size() - kind.size() - 1] == u'/';
}

std::vector<Relationship> ParseRelationships(QXmlStreamReader& xml, const QString& sourcePart)
{
    std::vector<Relationship> rels;
    const QString folder = FolderOf(sourcePart);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const auto a = xml.attributes();
        // External targets lie outside the package and name no part of it.
        if (Attr(a, "TargetMode").compare(u"External", Qt::CaseInsensitive) == 0)
            continue;
        QString target = Attr(a, "Target").toString();
        // Part names carry no leading slash, and relative targets count from the source part's
        // folder: for "xl/worksheets/sheet1.xml", "../drawings/drawing1.xml" becomes
        // "xl/drawings/drawing1.xml".
        target = target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(folder + target);
        rels.push_back({Attr(a, "Id").toString(), Attr(a, "Type").toString(), target});
    }
    return rels;
}

WorkbookInfo ParseWorkbook(QXmlStreamReader& xml)
{
    WorkbookInfo info;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            info.date1904 = IsTrue(Attr(xml.attributes(), "date1904"));
        } else if (xml.name() == u"sheet") {
            SheetEntry entry;
            // The relationship id is told from other attributes by having a namespace. Neither its
            // prefix nor its URI is compared, as both can differ between files.
            for (const auto& a : xml.attributes()) {
                if (a.name() == u"name" && a.namespaceUri().isEmpty())
                    entry.name = a.value().toString();
                else if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                    entry.relId = a.value().toString();
            }
            info.sheets.push_back(entry);
        }
    }
    return info;
}

QStringList ParseSharedStrings(QXmlStreamReader& xml)
{
    QStringList strings;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() == u"sst") {
                // Only a hint from the file: the reservation stops at 1,048,576 entries so that a
                // wrong count cannot claim excessive memory, and the list can still grow beyond
                // that.
                const int count = Attr(xml.attributes(), "uniqueCount").toInt();
                if (count > 0)
                    strings.reserve(qMin(count, 1 << 20));
            } else if (xml.name() == u"si") {
                // An empty item is added too, because cells refer to strings by position and a gap
                // would shift the ones after it.
                strings.append(ReadStringItem(xml));
            }
        }
    }
    return strings;
}

// The result is indexed by a cell's style number, which is the position of its <xf> within
// <cellXfs>.
std::vector<DateKind> ParseStyles(QXmlStreamReader& xml)
{
    QHash<int, QString> formatCodes;
    std::vector<int> xfFormats;
    // <cellStyleXfs> contains <xf> elements as well; counting those would shift the style numbers.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"numFmt")
            formatCodes.insert(Attr(a, "numFmtId").toInt(), Attr(a, "formatCode").toString());
        else if (xml.name() == u"cellXfs")
            inCellXfs = true;
        else if (xml.name() == u"xf" && inCellXfs)
            xfFormats.push_back(Attr(a, "numFmtId").toInt());
    }
    std::vector<DateKind> kinds;
    kinds.reserve(xfFormats.size());
    // Resolved once the whole part has been read, so the order of its sections does not matter. A
    // code defined in the file goes before the built-in meaning of the same number.
    for (int id : xfFormats) {
        const auto code = formatCodes.constFind(id);
        kinds.push_back(code != formatCodes.cend() ? ClassifyFormatCode(*code)
                                                    : ClassifyBuiltinFormat(id));
    }
    return kinds;
}

// Fills data with the cells that have a value, ordered by row and column, with each position once.
// When it raises an error it returns at once: the cells read so far remain, but the sorting and
// the row and column counts are left out.
void ParseWorksheet(QXmlStreamReader& xml, const std::vector<DateKind>& styles, SheetData& data)
{
    std::vector<CellData>& cells = data.cells;
    // Without a string table the count is 0, so any shared index is reported as missing.
    const qsizetype sharedCount = data.sharedStrings ? data.sharedStrings->size() : 0;
    int row = -1; // the current row; cells without a reference follow the previous one
    int col = -1;
    bool sorted = true;
    int maxRow = -1, maxCol = -1;

    // Answers the index of the text just added, which the cell keeps in place of the text. Equal
    // texts are not merged.
    auto addInline = [&data](const QString& text) {
        data.inlineStrings.append(text);
        return qint32(data.inlineStrings.size() - 1);
    };

    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const auto attributes = xml.attributes();
            const QStringView r = Attr(attributes, "r");
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const int number = r.toInt(&ok);
                if (!ok || number < 1 || number > MaxRows) {
                    xml.raiseError(QStringLiteral("bad row number %1").arg(r));
                    return;
                }
                row = number - 1;
            }
            // Lets the first cell without a reference land in column 0.
            col = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;

        const auto a = xml.attributes();
        const QStringView ref = Attr(a, "r");
        // Copied, as it is still needed after ReadCellContent() has moved the reader on.
        const QString type = Attr(a, "t").toString();
        const int style = Attr(a, "s").toInt(); // 0, the default format, when absent
        // Position of a cell without a reference: the column after the previous cell in the
        // current row, or in row 0 if no row has begun. After C5 it is D5.
        int cellRow = qMax(row, 0), cellCol = col + 1;
        if (!ref.isEmpty() && !ParseCellRef(ref, &cellRow, &cellCol)) {
            xml.raiseError(QStringLiteral("bad cell reference %1").arg(ref));
            return;
        }
        if (cellCol >= MaxColumns) {
            xml.raiseError(QStringLiteral("too many cells in row %1").arg(cellRow + 1));
            return;
        }
        // Updated before the content is looked at, so an empty cell still takes its place in the
        // count for the cells that follow.
        row = cellRow;
        col = cellCol;

        const RawCell raw = ReadCellContent(xml);
        if (!raw.hasValue || raw.value.isEmpty())
            continue; // formatting only

        CellData cell;
        cell.row = quint32(cellRow);
        cell.col = quint32(cellCol);
        if (type == u"s") {
            bool ok = false;
            const int index = QStringView(raw.value).trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= sharedCount) {
                xml.raiseError(QStringLiteral("shared string %1 missing").arg(raw.value));
                return;
            }
            cell.kind = CellKind::Shared;
            cell.str = index;
        } else if (type == u"inlineStr" || type == u"str") {
            cell.kind = CellKind::Inline;
            cell.str = addInline(DecodeEscapes(raw.value));
        } else if (type == u"b") {
            cell.kind = CellKind::Bool;
            cell.number = IsTrue(QStringView(raw.value).trimmed()) ? 1 : 0;
        } else if (type == u"e") {
            cell.kind = CellKind::Error;
            cell.str = addInline(raw.value);
        } else if (type == u"d") { // an ISO 8601 date, written by a few producers
            // Workbooks know no time zones: keep the wall-clock date and time as written.
            const QDateTime parsed = QDateTime::fromString(raw.value.trimmed(), Qt::ISODate);
            const QDateTime dt(parsed.date(), parsed.time());
            const auto serial = ToExcelSerial(dt, data.date1904);
            if (serial) {
                cell.number = *serial;
                // A value without a time and one at 00:00:00 both count as a plain date.
                cell.date = dt.time() == QTime(0, 0) ? DateKind::Date : DateKind::DateTime;
            } else {
                cell.kind = CellKind::Inline;
                cell.str = addInline(raw.value);
            }
        } else { // "n" or no type: a number
            bool ok = false;
            cell.number = os::ReadFiniteNumber(raw.value, &ok);
            if (ok) {
                // The style alone tells a date from a plain number; a style number beyond the
                // table leaves the cell's default. Text that is no finite number is kept as text
                // below.
                if (style >= 0 && size_t(style) < styles.size())
                    cell.date = styles[size_t(style)];
            } else {
                cell.kind = CellKind::Inline;
                cell.str = addInline(raw.value);
            }
        }
        // Comparing neighbours is enough to prove the order. An equal position also clears the
        // flag, so that repeats are removed below.
        if (!cells.empty()
            && std::make_pair(cell.row, cell.col) <= std::make_pair(cells.back().row, cells.back().col))
            sorted = false;
        cells.push_back(cell);
        maxRow = qMax(maxRow, cellRow);
        maxCol = qMax(maxCol, cellCol);
    }

    if (!sorted) { // out of order or repeated: order them, the last of a repeated cell wins
        // The stable sort keeps repeats in file order, which the rule relies on: A1=1, B1=2, A1=3
        // sorts to A1=1, A1=3, B1=2 and ends as A1=3, B1=2.
        std::stable_sort(cells.begin(), cells.end(), [](const CellData& x, const CellData& y) {
            return std::make_pair(x.row, x.col) < std::make_pair(y.row, y.col);
        });
        std::vector<CellData> unique;
        unique.reserve(cells.size());
        for (const CellData& c : cells) {
            if (!unique.empty() && unique.back().row == c.row && unique.back().col == c.col)
                unique.back() = c;
            else
                unique.push_back(c);
        }
        cells.swap(unique);
    }
    // Taken from the last row and column that hold a value, so formatted empty cells beyond them
    // do not count, and a sheet without values is 0 by 0.
    data.rowCount = maxRow + 1;
    data.columnCount = maxCol + 1;
}

} // namespace tarn::sheet::detail
