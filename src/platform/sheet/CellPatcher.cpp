/*
 * Writes a copy of an xlsx workbook with chosen cells set to new values, editing the sheet XML as
 * text so that what is not patched keeps its form. Sheet indexes are first resolved to zip part
 * names through the relationship parts, and the patches are grouped by part, row and column. The
 * archive is then copied entry by entry into a temporary file beside the target: patched
 * worksheets are rewritten on the way, and the workbook part is told to recalculate on load. The
 * temporary file takes the target's name only after the archive has been completely written.
 */
#include "platform/sheet/CellPatcher.h"
#include "platform/sheet/CellRef.h"
#include "platform/sheet/XlsxParts.h"
#include "platform/sheet/ZipArchive.h"
#include <QFile>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>
#include <algorithm>
#include <unzip.h>
#include <zip.h>

namespace tarn::sheet {

namespace {

using detail::IsRelType;
using detail::Relationship;

// The worksheet part of each sheet, in workbook order (empty for a chart sheet).
bool SheetParts(const QString& path, QStringList* parts, QString* workbook, QString* error)
{
    detail::ZipArchive zip;
    if (!zip.open(path, error))
        return false;
    // This conventional name stands only when the package relationships are absent or name no
    // office document.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (zip.contains(QStringLiteral("_rels/.rels"))) {
        std::vector<Relationship> rels;
        if (!zip.parseXml(QStringLiteral("_rels/.rels"),
                          [&](QXmlStreamReader& xml) { rels = detail::ParseRelationships(xml, {}); }, error))
            return false;
        for (const Relationship& rel : rels)
            if (IsRelType(rel, u"officeDocument"))
                workbookPart = rel.target;
    }
    *workbook = workbookPart;
    detail::WorkbookInfo info;
    if (!zip.parseXml(workbookPart, [&](QXmlStreamReader& xml) { info = detail::ParseWorkbook(xml); }, error))
        return false;
    // A sheet entry holds just a relationship id, so the workbook's own relationships are needed
    // to turn it into a part name.
    std::vector<Relationship> rels;
    if (!zip.parseXml(detail::RelsPartOf(workbookPart),
                      [&](QXmlStreamReader& xml) { rels = detail::ParseRelationships(xml, workbookPart); }, error))
        return false;
    for (const detail::SheetEntry& entry : info.sheets) {
        // An entry without a worksheet relationship still adds its empty name, so that positions
        // in the list stay equal to the sheet indexes the patches use.
        QString part;
        for (const Relationship& rel : rels)
            if (rel.id == entry.relId && IsRelType(rel, u"worksheet"))
                part = rel.target;
        *parts << part;
    }
    return true;
}

// Quotes are escaped as well as angle brackets and ampersands, so the result fits both element
// text and a double-quoted attribute.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The attributes of a cell's start tag other than its type, as written ( r="C3" s="4").
QString KeptAttributes(const QXmlStreamAttributes& attributes)
{
    // The type must go because CellXml decides it anew: on a cell that was a shared string
    // (t="s"), a new number would be read as an index into the string table.
    QString kept;
    for (const QXmlStreamAttribute& a : attributes)
        if (a.qualifiedName() != QLatin1String("t"))
            kept += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName().toString(), Escaped(a.value().toString()));
    return kept;
}

// Builds a complete cell element; a non-empty `attributes` brings its own leading space. The
// listed numeric types become a plain value with 15 significant digits, so 0.1 + 0.2 is written as
// 0.3 and not 0.30000000000000004. Any other type, booleans and dates included, is written as the
// text its toString() gives.
QString CellXml(const QString& attributes, const QVariant& value)
{
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
        || type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong)
        return QStringLiteral("<c%1><v>%2</v></c>").arg(attributes, QString::number(value.toDouble(), 'g', 15));
    // Inline text leaves the shared string table as the template has it.
    return QStringLiteral("<c%1 t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
        .arg(attributes, Escaped(value.toString()));
}

// A half-open range of character offsets into the decoded text, not of bytes in the UTF-8 input.
struct Span {
    qint64 start = 0, end = 0;
};

// What the scan remembers of one row. Both maps are keyed by the zero-based column, and their
// sorted order is what finds the neighbour a new cell goes in front of.
struct RowSeen {
    Span span;
    qint64 contentEnd = -1; // where the end tag begins; -1 for an empty element <row/>
    QString startTag;       // the start tag without its closing "/>" or ">"
    QMap<int, Span> cells;
    QMap<int, QXmlStreamAttributes> cellAttributes;
};

// Replaces the characters from start up to, not including, end; when the two are equal it is a
// pure insertion.
struct Edit {
    qint64 start, end;
    QString text;
    size_t order = 0;
};

// Rewrites one worksheet's XML with the cells of `cells` (row -> column -> value) replaced or
// added in their places; every other byte stays.
bool PatchSheetXml(const QByteArray& in, const QMap<int, QMap<int, QVariant>>& cells, QByteArray* out, QString* error)
{
    // The reader runs over this same decoded string, so its character offsets can be used directly
    // to cut and replace in it.
    const QString text = QString::fromUtf8(in);
    QXmlStreamReader xml(text);
    QMap<int, RowSeen> rows;
    qint64 dataStart = -1, dataContentEnd = -1, dataEnd = -1;
    QString dataTag;
    // Where the previous token ended, and so where the current one begins. A self-closing element
    // yields a start and an end token with no text between them, so at its end token after ==
    // before; that is how empty elements are told apart below.
    qint64 before = 0;
    int rowNumber = 0, cellColumn = -1;
    RowSeen* row = nullptr;
    qint64 cellStart = -1;
    QXmlStreamAttributes cellAttrs;
    // rowDepth is the depth of the open row, -1 outside one. Comparing with it accepts only direct
    // children of the row as cells, not a c element nested deeper.
    int depth = 0, rowDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const qint64 after = xml.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (name == QLatin1String("sheetData")) {
                dataStart = before;
                dataTag = text.mid(before, after - before);
            } else if (name == QLatin1String("row") && dataStart >= 0 && dataEnd < 0) {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                // The row number is optional in the format: a row without one follows its
                // predecessor. After row 5 it becomes 6 and is stored under the zero-based key 5.
                rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
                row = &rows[rowNumber - 1];
                row->span.start = before;
                row->startTag = text.mid(before, after - before);
                cellColumn = -1;
                rowDepth = depth;
            } else if (name == QLatin1String("c") && row && depth == rowDepth + 1) {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                int rr = 0, cc = 0;
                // A cell without a usable reference takes the next column: after C3 (column 2) it
                // gets 3, and the first cell of a row gets 0. The row always comes from the
                // enclosing element.
                cellColumn = (!r.isEmpty() && ParseCellRef(r, &rr, &cc)) ? cc : cellColumn + 1;
                cellStart = before;
                cellAttrs = xml.attributes();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == QLatin1String("c") && row && depth == rowDepth + 1) {
                row->cells.insert(cellColumn, {cellStart, after});
                row->cellAttributes.insert(cellColumn, cellAttrs);
            } else if (name == QLatin1String("row") && row && depth == rowDepth) {
                row->span.end = after;
                row->contentEnd = after == before ? -1 : before;
                row = nullptr;
                rowDepth = -1;
            } else if (name == QLatin1String("sheetData")) {
                dataEnd = after;
                dataContentEnd = after == before ? -1 : before;
            }
            --depth;
        }
        before = after;
    }
    if (xml.hasError() || dataStart < 0) {
        *error = xml.hasError() ? xml.errorString() : QStringLiteral("worksheet without cell data");
        return false;
    }

    std::vector<Edit> edits;
    // The maps iterate by ascending row and column, so edits that share an offset are queued in
    // sheet order, which the tie-break of the sort relies on.
    for (auto r = cells.begin(); r != cells.end(); ++r) {
        const int rowIndex = r.key();
        auto seen = rows.find(rowIndex);
        if (seen == rows.end()) {
            // A new row, before the first row below it or at the end of the cell data.
            QString added = QStringLiteral("<row r=\"%1\">").arg(rowIndex + 1);
            for (auto c = r->begin(); c != r->end(); ++c)
                added += CellXml(QStringLiteral(" r=\"%1\"").arg(CellRefName(rowIndex, c.key())), c.value());
            added += QStringLiteral("</row>");
            auto next = rows.upperBound(rowIndex);
            if (next != rows.end())
                edits.push_back({next->span.start, next->span.start, added});
            else if (dataContentEnd >= 0)
                edits.push_back({dataContentEnd, dataContentEnd, added});
            else // <sheetData/>
                edits.push_back({dataStart, dataEnd,
                                 dataTag.left(dataTag.lastIndexOf(u'/')) + QStringLiteral(">") + added
                                     + QStringLiteral("</sheetData>")});
            continue;
        }
        QString appended; // cells after the row's last, or of an empty row
        for (auto c = r->begin(); c != r->end(); ++c) {
            const int col = c.key();
            auto existing = seen->cells.find(col);
            if (existing != seen->cells.end()) {
                // The whole element is replaced, so an old formula and its saved result go with
                // it, while the reference and the style survive as kept attributes.
                edits.push_back({existing->start, existing->end,
                                 CellXml(KeptAttributes(seen->cellAttributes.value(col)), c.value())});
                continue;
            }
            const QString cell = CellXml(QStringLiteral(" r=\"%1\"").arg(CellRefName(rowIndex, col)), c.value());
            // Cells must stand in column order. With A and D present, a patch for B (column 1)
            // finds D (column 3) and is inserted where D starts.
            auto next = seen->cells.upperBound(col);
            if (next != seen->cells.end())
                edits.push_back({next->start, next->start, cell});
            else
                appended += cell;
        }
        if (appended.isEmpty())
            continue;
        // A row with an end tag takes the new cells just before it. A self-closing row is
        // rewritten instead: its start tag is cut at the last slash, since an attribute value may
        // hold an earlier one, and gets a real end tag.
        if (seen->contentEnd >= 0)
            edits.push_back({seen->contentEnd, seen->contentEnd, appended});
        else
            edits.push_back({seen->span.start, seen->span.end,
                             seen->startTag.left(seen->startTag.lastIndexOf(u'/')) + QStringLiteral(">") + appended
                                 + QStringLiteral("</row>")});
    }
    // Back to front, so that the offsets before each edit stay valid; of the edits at one
    // place the later one goes first, so that what is inserted there keeps its order.
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i].order = i;
    // For example, new rows 3 and 4 in front of an existing row 7 both start at row 7's offset.
    // Row 4 is inserted first, then row 3 at the same offset, which pushes row 4 behind it.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.start != b.start ? a.start > b.start : a.order > b.order;
    });
    QString result = text;
    for (const Edit& e : edits)
        result.replace(e.start, e.end - e.start, e.text);
    *out = result.toUtf8();
    return true;
}

// Reads the current entry whole into memory, replacing what `data` held.
bool ReadEntry(unzFile zip, QByteArray* data)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    data->clear();
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data->append(buffer, n);
    // Closing comes first so that it also happens after a failed read. It reports a checksum
    // mismatch, while a negative n means the data could not be unpacked; either one fails the
    // entry.
    return unzCloseCurrentFile(zip) == UNZ_OK && n == 0;
}

// Asks the spreadsheet program to recalculate every formula when it opens the copy: formulas
// of the template over patched cells still hold the results saved with the template.
QByteArray WithFullCalcOnLoad(const QByteArray& xml)
{
    QString text = QString::fromUtf8(xml);
    // An existing calcPr is edited in place. A missing attribute goes 7 characters in, the length
    // of the text searched for, and so ahead of the attributes already there.
    const qsizetype calc = text.indexOf(QLatin1String("<calcPr"));
    if (calc >= 0) {
        const qsizetype end = text.indexOf(u'>', calc);
        if (end < 0)
            return xml;
        const QString tag = text.mid(calc, end - calc);
        if (tag.contains(QLatin1String("fullCalcOnLoad=")))
            text.replace(calc, tag.size(), QString(tag).replace(QLatin1String("fullCalcOnLoad=\"0\""),
                                                                 QLatin1String("fullCalcOnLoad=\"1\"")));
        else
            text.insert(calc + 7, QLatin1String(" fullCalcOnLoad=\"1\""));
        return text.toUtf8();
    }
    // calcPr follows the sheets and what may stand after them up to the defined names.
    qsizetype at = -1;
    // The furthest of these end tags wins, because the schema fixes the order of the elements:
    // with both sheets and defined names present, calcPr goes after the defined names.
    for (const char* close : {"</sheets>", "</functionGroups>", "</externalReferences>", "</definedNames>"}) {
        const qsizetype p = text.indexOf(QLatin1String(close));
        if (p >= 0)
            at = qMax(at, p + qsizetype(qstrlen(close)));
    }
    // None of the end tags was found, so there is no known place for the element and the part
    // stays as it is.
    if (at < 0)
        return xml;
    text.insert(at, QLatin1String("<calcPr fullCalcOnLoad=\"1\"/>"));
    return text.toUtf8();
}

} // namespace

bool PatchWorkbook(const QString& source, const QString& target, const QList<CellPatch>& patches, QString* error)
{
    QStringList parts;
    QString workbookPart;
    if (!SheetParts(source, &parts, &workbookPart, error))
        return false;
    QHash<QString, QMap<int, QMap<int, QVariant>>> bySheet; // part name, lower case
    for (const CellPatch& p : patches) {
        // Patches are checked before the temporary file is created, so a bad one fails without
        // anything being written. An empty part name means the sheet exists but is not a
        // worksheet.
        if (p.sheet < 0 || p.sheet >= parts.size() || parts.at(p.sheet).isEmpty()) {
            *error = QStringLiteral("the workbook has no worksheet %1").arg(p.sheet + 1);
            return false;
        }
        if (p.row < 0 || p.row >= MaxRows || p.col < 0 || p.col >= MaxColumns) {
            *error = QStringLiteral("cell outside the sheet: row %1, column %2").arg(p.row + 1).arg(p.col + 1);
            return false;
        }
        // Entry names are lowered the same way when looked up, so differences in case between
        // relationships and archive do not matter. Of two patches for one cell, the later in the
        // list wins.
        bySheet[parts.at(p.sheet).toLower()][p.row][p.col] = p.value;
    }

    const QByteArray sourceName = QFile::encodeName(source);
    const unzFile in = unzOpen64(sourceName.constData());
    if (!in) {
        *error = QStringLiteral("not a workbook (no zip archive): %1").arg(source);
        return false;
    }
    // Writing under another name keeps an existing target whole while the copy is made, and lets
    // source and target be the same file, as the source is read to the end of the loop.
    const QString temporary = target + QStringLiteral(".part");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const zipFile out = zipOpen64(temporaryName.constData(), APPEND_STATUS_CREATE);
    if (!out) {
        unzClose(in);
        *error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    bool ok = true;
    for (int r = unzGoToFirstFile(in); ok && r == UNZ_OK; r = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        QByteArray data;
        if (!ReadEntry(in, &data)) {
            *error = QStringLiteral("workbook part damaged: %1").arg(QString::fromUtf8(name));
            ok = false;
            break;
        }
        const auto patch = bySheet.constFind(QString::fromUtf8(name).toLower());
        if (patch != bySheet.constEnd()) {
            QByteArray patched;
            if (!PatchSheetXml(data, *patch, &patched, error)) {
                *error = QStringLiteral("workbook part %1: %2").arg(QString::fromUtf8(name), *error);
                ok = false;
                break;
            }
            data = patched;
        } else if (!patches.isEmpty() && QString::fromUtf8(name).compare(workbookPart, Qt::CaseInsensitive) == 0) {
            // With an empty patch list this is skipped too, and the contents of every part are
            // copied unchanged.
            data = WithFullCalcOnLoad(data);
        }
        // The entry's date and file attributes are carried over from the source.
        zip_fileinfo zi{};
        zi.dosDate = info.dosDate;
        zi.external_fa = info.external_fa;
        // Every entry is compressed anew, unpatched ones included, so the packed bytes may differ
        // from the source even where the contents do not. Each call runs only if the one before it
        // succeeded.
        ok = zipOpenNewFileInZip64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                   data.size() >= 0xffffffffLL ? 1 : 0) == ZIP_OK
             && zipWriteInFileInZip(out, data.constData(), unsigned(data.size())) == ZIP_OK
             && zipCloseFileInZip(out) == ZIP_OK;
        if (!ok)
            *error = QStringLiteral("cannot write %1").arg(target);
    }
    // The source is closed before the target is replaced; when both are one file, Windows would
    // not let it be removed while open.
    unzClose(in);
    // Closing writes the archive's central directory, without which the file cannot be read, so
    // its result counts. It also runs after an earlier failure, to free the handle, and then
    // leaves the first error message in place.
    if (zipClose(out, nullptr) != ZIP_OK && ok) {
        *error = QStringLiteral("cannot write %1").arg(target);
        ok = false;
    }
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old target has to go first.
        QFile::remove(target);
        if (!QFile::rename(temporary, target)) {
            *error = QStringLiteral("cannot write %1").arg(target);
            ok = false;
        }
    }
    // Whichever step failed, the partial file is not left behind.
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

} // namespace tarn::sheet
