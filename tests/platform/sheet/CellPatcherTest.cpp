// Workbooks copied with chosen cells patched, read back by WorkbookReader; the raw package
// shows what stayed as it was.
#include "platform/sheet/CellPatcher.h"
#include "platform/sheet/CellRef.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/sheet/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

namespace cell_patcher_test {

using namespace tarn::sheet;


// A workbook package of the given parts, as another program would write it.
bool WriteRawWorkbook(const QString& path, const QList<QPair<const char*, QString>>& parts)
{
    // Minizip takes a narrow path, so the Qt string goes through the file system's own encoding
    // first.
    const QByteArray name = QFile::encodeName(path);
    const zipFile z = zipOpen64(name.constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    // Once a call fails, ok stays false and the && chain skips the zip calls for the remaining
    // parts. The loop still runs out, so the archive is closed on that path too.
    bool ok = true;
    for (const auto& [part, text] : parts) {
        const QByteArray data = text.toUtf8();
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(z, part, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) == ZIP_OK
             && zipWriteInFileInZip(z, data.constData(), unsigned(data.size())) == ZIP_OK && zipCloseFileInZip(z) == ZIP_OK;
    }
    // zipClose stands first so that it runs even when ok is already false. The other way round,
    // the short circuit would leave the archive open after a failed part.
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// The package's root relationships. The target is relative to the package root and leads to
// xl/workbook.xml.
const char* const RawRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// This target is relative to xl/, the folder of the workbook part, so it resolves to
// xl/worksheets/sheet1.xml. Its id has to match the r:id of the sheet element in RawWorkbookHead.
const char* const RawWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";
// Left without its closing tag on purpose: each case appends a tail that holds what follows the
// sheets and then ends the workbook element.
const char* const RawWorkbookHead =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";

// Googletest builds a new fixture object for each test, so each one works in its own empty
// directory and file names can repeat between tests.
class CellPatcherTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Two sheets: a report with a date, a formatted number, a text and gaps; a second sheet.
    QString writeTemplate()
    {
        // Rows and columns count from 0: (0, 1) is B1, (2, 2) is C3, (2, 16) is Q3 and (5, 0) is
        // A6. Nothing is written to rows 2, 4 and 5 of the sheet, which leaves room to insert a
        // row between existing ones.
        const QString file = path(QStringLiteral("template.xlsx"));
        WorkbookWriter book;
        // EXPECT is used here because the ASSERT macros return without a value and so do not
        // compile in a function that returns a QString.
        EXPECT_TRUE(book.open(file));
        EXPECT_TRUE(book.addSheet(QStringLiteral("资产负债表")));
        EXPECT_TRUE(book.writeString(0, 0, QStringLiteral("项目")));
        EXPECT_TRUE(book.writeDate(0, 1, QDate(2024, 2, 29)));
        EXPECT_TRUE(book.writeString(2, 0, QStringLiteral("货币资金")));
        // The explicit format gives C3 a style of its own, which the patch test looks for again in
        // the output.
        EXPECT_TRUE(book.writeNumber(2, 2, 7, QStringLiteral("0.00")));
        EXPECT_TRUE(book.writeString(2, 16, QStringLiteral("1002")));
        EXPECT_TRUE(book.writeString(5, 0, QStringLiteral("合计")));
        EXPECT_TRUE(book.addSheet(QStringLiteral("说明")));
        EXPECT_TRUE(book.writeString(0, 0, QStringLiteral("不变")));
        EXPECT_TRUE(book.close()) << book.errorString().toStdString();
        return file;
    }
    // Lists the cells of a sheet part in document order as "reference/style" entries, each
    // followed by a space, such as "A1/0 C3/2 ". It reads the raw XML because cell order and style
    // indexes do not show through WorkbookReader. A cell without a style gives "A1/ ".
    QString sheetXml(const QString& file, const QString& part)
    {
        detail::ZipArchive zip;
        QString error, xml;
        EXPECT_TRUE(zip.open(file, &error));
        EXPECT_TRUE(zip.parseXml(part, [&](QXmlStreamReader& r) {
            while (!r.atEnd()) {
                r.readNext();
                if (r.isStartElement() && r.name() == QLatin1String("c"))
                    xml += r.attributes().value(QLatin1String("r")).toString() + QLatin1Char('/')
                           + r.attributes().value(QLatin1String("s")).toString() + QLatin1Char(' ');
            }
        }, &error)) << error.toStdString();
        return xml;
    }
    // The fullCalcOnLoad attribute of the workbook's calculation properties ("" without).
    QString fullCalc(const QString& file)
    {
        detail::ZipArchive zip;
        QString error, value;
        EXPECT_TRUE(zip.open(file, &error));
        // The value stays empty when there is no calcPr element or when the element lacks the
        // attribute, so the two cases look alike to the caller.
        EXPECT_TRUE(zip.parseXml(QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader& r) {
            while (!r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("calcPr"))
                    value = r.attributes().value(QLatin1String("fullCalcOnLoad")).toString();
        }, &error)) << error.toStdString();
        return value;
    }
    QTemporaryDir dir_;
};

TEST_F(CellPatcherTest, ReplacesAndAddsCellsKeepingFormatsAndOtherParts)
{
    const QString source = writeTemplate();
    const QString target = path(QStringLiteral("out.xlsx"));
    // Each patch is sheet, row, column and value, all counted from 0. The rows come as 2, 2, 2, 1,
    // 9, 0, so the right order in the output cannot come from simply following the list.
    const QList<CellPatch> cells{
        {0, 2, 2, 1250.5},                          // an existing formatted number
        {0, 2, 1, -3.25},                           // a new cell before an existing one
        {0, 2, 20, QStringLiteral("末尾<&>")},      // after the row's last cell, text to escape
        {0, 1, 3, 42},                              // a row that is not there, between two
        {0, 9, 0, 1e-7},                            // after the last row
        {0, 0, 1, 99.0},                            // a date cell keeps its date format
    };
    QString error;
    ASSERT_TRUE(PatchWorkbook(source, target, cells, &error)) << error.toStdString();

    WorkbookReader book;
    ASSERT_TRUE(book.open(target)) << book.errorString().toStdString();
    ASSERT_EQ(book.sheetNames(), QStringList({QStringLiteral("资产负债表"), QStringLiteral("说明")}));
    const Sheet s = book.sheet(0);
    EXPECT_EQ(s.cell(2, 2).toDouble(), 1250.5);
    EXPECT_EQ(s.cell(2, 1).toDouble(), -3.25);
    EXPECT_EQ(s.text(2, 20), QStringLiteral("末尾<&>"));
    EXPECT_EQ(s.cell(1, 3).toDouble(), 42);
    EXPECT_EQ(s.cell(9, 0).toDouble(), 1e-7);
    // The patch passes a plain 99.0. It reads back as a date only if the cell kept its style,
    // since the file itself stores dates as numbers.
    EXPECT_EQ(s.cell(0, 1).typeId(), QMetaType::QDateTime); // still in its date format
    // These texts were not patched. They would change or go missing if the string table were
    // rebuilt with other indexes.
    EXPECT_EQ(s.text(2, 0), QStringLiteral("货币资金"));   // shared strings untouched
    EXPECT_EQ(s.text(2, 16), QStringLiteral("1002"));
    EXPECT_EQ(s.text(5, 0), QStringLiteral("合计"));
    EXPECT_EQ(book.sheet(1).text(0, 0), QStringLiteral("不变"));

    // Cells in row and column order, each patched one with the style it had.
    const QString before = sheetXml(source, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString after = sheetXml(target, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Takes what follows "C3/" up to the next space: from "A1/0 C3/2 Q3/0 " the first section call
    // leaves "2 Q3/0 " and the second leaves "2".
    const QString styleOfC3 = before.section(QStringLiteral("C3/"), 1).section(u' ', 0, 0);
    // Without a style on C3 in the source, the comparison below would hold for a patcher that
    // drops styles.
    EXPECT_FALSE(styleOfC3.isEmpty());
    // The space at the end closes the entry, so style 2 is not taken for found in "C3/21".
    EXPECT_TRUE(after.contains(QStringLiteral("C3/") + styleOfC3 + u' ')) << after.toStdString();
    EXPECT_TRUE(after.startsWith(QStringLiteral("A1/"))) << after.toStdString();
    // D2 is the cell of the new row 2, which has to land between the existing rows 1 and 3.
    EXPECT_LT(after.indexOf(QStringLiteral("D2/")), after.indexOf(QStringLiteral("A3/")));
    EXPECT_LT(after.indexOf(QStringLiteral("B3/")), after.indexOf(QStringLiteral("C3/")));
    EXPECT_LT(after.indexOf(QStringLiteral("Q3/")), after.indexOf(QStringLiteral("U3/")));
    // Rows must be ordered by number. Compared as text, A10 would come before A6.
    EXPECT_LT(after.indexOf(QStringLiteral("A6/")), after.indexOf(QStringLiteral("A10/")));
    // Saved formula results may rest on the old cell values, so the flag asks the spreadsheet
    // program to compute them again when it loads the file.
    EXPECT_EQ(fullCalc(target), QStringLiteral("1")); // formulas over patched cells recalculate
    // The second sheet's part is the same XML.
    EXPECT_EQ(sheetXml(source, QStringLiteral("xl/worksheets/sheet2.xml")),
              sheetXml(target, QStringLiteral("xl/worksheets/sheet2.xml")));
}

TEST_F(CellPatcherTest, WorkbooksOfOtherProgramsRecalculateOnOpen)
{
    // The cases differ in both the workbook tail and the cell data. First a calcPr without the
    // flag and a self-closed sheetData, which must be opened up to take a row; then no calcPr at
    // all, with defined names in its place and an empty row element; last a flag explicitly set to
    // 0 and a formula in B2.
    const struct {
        const char* tail;     // of workbook.xml after the sheets
        const char* sheet;    // the cell data
        const char* expected; // fullCalcOnLoad after the patch
    } cases[] = {
        {"<calcPr calcId=\"191029\"/></workbook>", "<sheetData/>", "1"},
        {"<definedNames><definedName name=\"x\">S!$A$1</definedName></definedNames></workbook>",
         "<sheetData><row r=\"2\"/></sheetData>", "1"},
        {"<calcPr calcId=\"191029\" fullCalcOnLoad=\"0\"/></workbook>",
         "<sheetData><row r=\"2\"><c r=\"B2\" s=\"0\"><f>1+1</f><v>2</v></c></row></sheetData>", "1"},
    };
    for (const auto& t : cases) {
        const QString source = path(QStringLiteral("raw.xlsx")), target = path(QStringLiteral("raw_out.xlsx"));
        // Both file names are reused for each case. The source starts afresh, while the target is
        // left in place, so from the second case on the patcher must also replace an existing
        // output.
        QFile::remove(source);
        ASSERT_TRUE(WriteRawWorkbook(
            source, {{"_rels/.rels", QString::fromLatin1(RawRels)},
                     {"xl/workbook.xml", QString::fromLatin1(RawWorkbookHead) + QString::fromLatin1(t.tail)},
                     {"xl/_rels/workbook.xml.rels", QString::fromLatin1(RawWorkbookRels)},
                     {"xl/worksheets/sheet1.xml",
                      QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%1"
                                     "</worksheet>").arg(QString::fromLatin1(t.sheet))}}));
        QString error;
        // The patches go to B2 and then A2, right to left within one row. In the last case A2 must
        // also be placed before the B2 cell that is already there.
        ASSERT_TRUE(PatchWorkbook(source, target, {{0, 1, 1, 12.5}, {0, 1, 0, QStringLiteral("前")}}, &error))
            << t.sheet << error.toStdString();
        EXPECT_EQ(fullCalc(target), QLatin1String(t.expected)) << t.tail;
        WorkbookReader book;
        ASSERT_TRUE(book.open(target)) << book.errorString().toStdString();
        EXPECT_EQ(book.sheet(0).cell(1, 1).toDouble(), 12.5) << t.sheet; // a formula gives way to the value
        EXPECT_EQ(book.sheet(0).text(1, 0), QStringLiteral("前")) << t.sheet;
    }
}

// An empty patch list is a valid request and succeeds with a readable workbook at the target.
TEST_F(CellPatcherTest, NoPatchesGiveACopy)
{
    const QString source = writeTemplate();
    const QString target = path(QStringLiteral("copy.xlsx"));
    QString error;
    ASSERT_TRUE(PatchWorkbook(source, target, {}, &error)) << error.toStdString();
    WorkbookReader book;
    ASSERT_TRUE(book.open(target));
    EXPECT_EQ(book.sheet(0).cell(2, 2).toDouble(), 7);
    // With no cell changed the saved results still hold, so the flag keeps whatever state the
    // source had instead of being forced to 1.
    EXPECT_EQ(fullCalc(target), fullCalc(source));
}

TEST_F(CellPatcherTest, RefusalsLeaveTheTargetAlone)
{
    const QString source = writeTemplate();
    const QString target = path(QStringLiteral("kept.xlsx"));
    {
        // The braces close this file before any patching, so its bytes are on disk and the handle
        // is gone when the target is checked.
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("before");
    }
    QFile junk(path(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip");
    // Closed explicitly because junk lives to the end of the test, and unflushed bytes would leave
    // the patcher looking at an empty file.
    junk.close();
    // Indexes count from 0, so sheet 2 is one past the template's two sheets and MaxColumns is the
    // first column outside. The missing source comes with an empty list: having nothing to patch
    // must not hide that there is nothing to copy.
    const struct { QString source; QList<CellPatch> cells; } cases[] = {
        {source, {{2, 0, 0, 1.0}}},                         // no third sheet
        {source, {{0, -1, 0, 1.0}}},                        // outside the sheet
        {source, {{0, 0, MaxColumns, 1.0}}},
        {junk.fileName(), {{0, 0, 0, 1.0}}},                // not a workbook
        {path(QStringLiteral("missing.xlsx")), {}},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(PatchWorkbook(c.source, target, c.cells, &error));
        EXPECT_FALSE(error.isEmpty());
        // Opened anew for each case, so the refusal that touched the target is the one reported.
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("before"));
    }
    QString error;
    // Here the source is good and the list is empty, so the missing target folder is the only
    // reason left to fail.
    EXPECT_FALSE(PatchWorkbook(source, path(QStringLiteral("no/such/folder/out.xlsx")), {}, &error));
}

} // namespace cell_patcher_test
