// Workbooks from other producers, hand-made packages with the oddities found in the wild,
// and files that are no workbook at all.
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace tarn::sheet;

namespace {

// One entry of the zip package: its path inside the archive and its bytes, which are written as
// given so that a test can also store broken XML.
struct Part {
    const char* name;
    QByteArray data;
};

// This is a whole attribute to paste into a tag, whereas RelNs is the bare address, since it
// serves both as a namespace and as the beginning of relationship types.
const QByteArray MainNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QByteArray RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray WorkbookXml(const QByteArray& inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + MainNs + " xmlns:r=\"" + RelNs + "\">"
           + inside + "</workbook>";
}

QByteArray SheetXml(const QByteArray& rows)
{
    return "<worksheet " + MainNs + "><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray Rels(const QByteArray& relationships)
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           + relationships + "</Relationships>";
}

// The kind is appended to RelNs to form the full type, so "worksheet" ends up as
// ".../relationships/worksheet". Targets are written as given, relative or absolute.
QByteArray Rel(const char* id, const char* kind, const char* target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + RelNs + "/" + kind + "\" Target=\"" + target
           + "\"/>";
}

// A package of one sheet, with a string table and styles when given.
std::vector<Part> OneSheetBook(const QByteArray& sheet, const QByteArray& shared = {},
                               const QByteArray& styles = {}, const QByteArray& workbookPr = {})
{
    // The part order matters, as tests change parts by position: 0 is the root relationships, 1
    // the workbook, then the optional string table and styles, then the workbook relationships,
    // and last the sheet.
    QByteArray rels = Rel("rId1", "worksheet", "worksheets/sheet1.xml");
    std::vector<Part> parts = {
        {"_rels/.rels", Rels(Rel("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/workbook.xml",
         WorkbookXml(workbookPr + "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets>")},
    };
    // With no strings given, both the part and its relationship are left out, so the package stays
    // consistent.
    if (!shared.isEmpty()) {
        rels += Rel("rId2", "sharedStrings", "sharedStrings.xml");
        parts.push_back({"xl/sharedStrings.xml", "<sst " + MainNs + ">" + shared + "</sst>"});
    }
    if (!styles.isEmpty()) {
        // The leading slash makes this target absolute within the package, while the string
        // table's is relative to xl/. Both forms have to be resolved.
        rels += Rel("rId3", "styles", "/xl/styles.xml");
        parts.push_back({"xl/styles.xml", "<styleSheet " + MainNs + ">" + styles + "</styleSheet>"});
    }
    // Written only now because the optional parts above add their relationships to rels.
    parts.push_back({"xl/_rels/workbook.xml.rels", Rels(rels)});
    parts.push_back({"xl/worksheets/sheet1.xml", SheetXml(sheet)});
    return parts;
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QString writeZip(const QString& name, const std::vector<Part>& parts) const
    {
        const QString file = path(name);
        zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        for (const Part& part : parts) {
            EXPECT_EQ(zipOpenNewFileInZip(zip, part.name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            zipWriteInFileInZip(zip, part.data.constData(), unsigned(part.data.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        return file;
    }

    // Returning destroys the QFile, which flushes and closes it, so the caller gets the path of a
    // complete file.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The workbook made by openpyxl (see data/make_openpyxl_fixture.py), as a file.
    QString fixture() const
    {
        const QString file = path(QStringLiteral("openpyxl.xlsx"));
        // QFile::copy refuses to overwrite, so a second call within one test would fail without
        // this.
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(QStringLiteral(":/sheet/openpyxl.xlsx"), file));
        return file;
    }

    QTemporaryDir dir_;
};

TEST_F(WorkbookReaderTest, ReadsAWorkbookFromAnotherProducer)
{
    WorkbookReader book;
    ASSERT_TRUE(book.open(fixture())) << book.errorString().toStdString();
    EXPECT_EQ(book.sheetNames(),
              (QStringList{QStringLiteral("物料"), QStringLiteral("Second"), QStringLiteral("无引用")}));

    const Sheet items = book.sheet(QStringLiteral("物料"));
    ASSERT_TRUE(items.isValid()) << book.errorString().toStdString();
    // Sheet row 4 is blank but still counts, because a later row holds data.
    EXPECT_EQ(items.rowCount(), 5);
    EXPECT_EQ(items.columnCount(), 7);
    const QDateTime march5(QDate(2024, 3, 5), QTime(0, 0));
    struct Expect { int row; int col; QVariant value; const char16_t* text; };
    // Each cell is checked as a typed value and as text. The text does not follow the cell's
    // number format: the date styled with Chinese characters still reads 2024-03-05, and 3.14159
    // is not cut to two decimals. A midnight date drops its time, and a bare time drops its date.
    const Expect expects[] = {
        {0, 0, QStringLiteral("编码"), u"编码"},                     // inline string
        {0, 1, QStringLiteral("名称"), u"名称"},                     // shared string
        {1, 1, QStringLiteral("螺栓"), u"螺栓"},
        {1, 2, QStringLiteral("M8×20"), u"M8×20"},
        {1, 3, 100.0, u"100"},
        {1, 4, march5, u"2024-03-05"},                                // yyyy"年"m"月"d"日"
        {1, 5, true, u"TRUE"},
        {1, 6, QStringLiteral("#N/A"), u"#N/A"},                     // error value
        {2, 0, 10023.0, u"10023"},                                   // a code typed as a number
        {2, 1, QStringLiteral("富文本 "), u"富文本 "},               // rich text, phonetic guide left out
        {2, 2, QVariant(), u""},
        {2, 3, 2.5, u"2.5"},
        {2, 4, QDateTime(QDate(2024, 3, 5), QTime(14, 30)), u"2024-03-05 14:30:00"},
        {2, 5, false, u"FALSE"},
        {2, 6, QVariant(), u""},                                     // formula without a saved result
        {3, 0, QVariant(), u""},
        {4, 0, QStringLiteral("行1\r\n行2 _x0041_"), u"行1\r\n行2 _x0041_"}, // escaped characters
        {4, 2, QDateTime(QDate(1900, 2, 28), QTime(0, 0)), u"1900-02-28"},  // built-in format 14
        {4, 3, QDateTime(QDate(1899, 12, 30), QTime(12, 0)), u"12:00:00"},  // built-in format 20
        {4, 4, 3.14159, u"3.14159"},                                        // "0.00" is no date
        {4, 5, 0.25, u"0.25"},
        {4, 6, 1234567.0, u"1234567"},
    };
    for (const Expect& e : expects) {
        EXPECT_EQ(items.cell(e.row, e.col), e.value) << e.row << "," << e.col;
        EXPECT_EQ(items.text(e.row, e.col), QString::fromUtf16(e.text)) << e.row << "," << e.col;
    }

    const Sheet second = book.sheet(1);
    EXPECT_EQ(second.rowCount(), 3);
    // The third row and column counted from 0, so this is C3.
    EXPECT_EQ(second.cell(2, 2), QVariant(-7.0));

    // Rows and cells without references follow the ones before them.
    const Sheet noRefs = book.sheet(2);
    ASSERT_TRUE(noRefs.isValid()) << book.errorString().toStdString();
    EXPECT_EQ(noRefs.rowCount(), 5);
    EXPECT_EQ(noRefs.columnCount(), 4);
    // Rows 2 and 3 are blank in between, and the gaps inside a row must keep their columns: 丁
    // belongs in column 2 even though column 1 before it is empty.
    const char16_t* layout[5][4] = {
        {u"甲", u"1", u"2", u""}, {u"乙", u"", u"3", u""}, {u"", u"", u"", u""},
        {u"", u"", u"", u""},     {u"丙", u"", u"丁", u"戊"},
    };
    for (int row = 0; row < 5; ++row) {
        // A whole row at once, also wider and narrower than the sheet, gives the same texts.
        const QStringList wide = noRefs.rowTexts(row, 5), narrow = noRefs.rowTexts(row, 2);
        ASSERT_EQ(wide.size(), 5);
        ASSERT_EQ(narrow.size(), 2);
        // The sheet has four columns, so the fifth text is padding, not a shift of the others.
        EXPECT_EQ(wide[4], QString());
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(noRefs.text(row, col), QString::fromUtf16(layout[row][col])) << row << "," << col;
            EXPECT_EQ(wide[col], QString::fromUtf16(layout[row][col])) << row << "," << col;
            if (col < 2) {
                EXPECT_EQ(narrow[col], wide[col]);
            }
        }
    }
    // Row 5 is one past the end. The result still has the requested three entries, all empty, so a
    // caller can index it without checking the row first.
    EXPECT_EQ(noRefs.rowTexts(5, 3), QStringList(3));
}

// What an import does to write its marks back: copy every cell into a new workbook.
TEST_F(WorkbookReaderTest, CopiedSheetsKeepTheirValues)
{
    WorkbookReader source;
    ASSERT_TRUE(source.open(fixture()));
    const QString copy = path(QStringLiteral("copy.xlsx"));
    {
        WorkbookWriter out;
        ASSERT_TRUE(out.open(copy));
        for (int i = 0; i < source.sheetCount(); ++i) {
            const Sheet s = source.sheet(i);
            // Cells go to the sheet added last, so each sheet has to be filled before the next one
            // is added.
            ASSERT_TRUE(out.addSheet(s.name()));
            // Blank cells are passed on too, so writeValue must accept an empty QVariant without
            // reporting an error.
            for (int row = 0; row < s.rowCount(); ++row)
                for (int col = 0; col < s.columnCount(); ++col)
                    ASSERT_TRUE(out.writeValue(row, col, s.cell(row, col))) << out.errorString().toStdString();
        }
        // The copy is complete only after close, which is why its result is checked before the
        // file is read back.
        ASSERT_TRUE(out.close()) << out.errorString().toStdString();
    }
    WorkbookReader copied;
    ASSERT_TRUE(copied.open(copy));
    ASSERT_EQ(copied.sheetNames(), source.sheetNames());
    for (int i = 0; i < source.sheetCount(); ++i) {
        const Sheet a = source.sheet(i), b = copied.sheet(i);
        // The sizes are compared first, since a lost last row or column would otherwise go
        // unnoticed in the part of the loop that still matches.
        ASSERT_EQ(b.rowCount(), a.rowCount());
        ASSERT_EQ(b.columnCount(), a.columnCount());
        // The fixture's harder values pass through here as well. A bare carriage return, for
        // instance, would come back as a line feed, because XML parsers normalize line ends.
        for (int row = 0; row < a.rowCount(); ++row)
            for (int col = 0; col < a.columnCount(); ++col)
                EXPECT_EQ(b.cell(row, col), a.cell(row, col)) << i << ":" << row << "," << col;
    }
}

TEST_F(WorkbookReaderTest, ReadsOdditiesOfHandMadePackages)
{
    // A cell's s attribute is an index into cellXfs alone. The xf under cellStyleXfs is there to
    // catch a reader that counts both lists: s="2" would then land on format 14 instead of 170,
    // and C2 would no longer be a date.
    const QByteArray styles = "<numFmts><numFmt numFmtId=\"14\" formatCode=\"0.0\"/>"
                              "<numFmt numFmtId=\"170\" formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;月&quot;\"/></numFmts>"
                              "<cellStyleXfs><xf numFmtId=\"22\"/></cellStyleXfs>"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/>"
                              "<xf numFmtId=\"31\"/></cellXfs>";
    // Cells with t="s" hold an index into the string table. A1 first points to entry 1 and then to
    // entry 0, so the text expected below is the one of the later cell.
    const QByteArray rows =
        "<row r=\"2\"><c r=\"B2\" s=\"1\"><v>45356</v></c>"           // id 14 redefined as "0.0"
        "<c r=\"C2\" s=\"2\"><v>43894</v></c>"                         // custom date, 1904 system
        "<c r=\"D2\" s=\"3\"><v>0</v></c>"                             // Chinese built-in date 31
        "<c r=\"E2\" t=\"d\"><v>2024-03-05T08:00:00</v></c>"           // ISO date cell
        "<c r=\"F2\" t=\"str\"><f>A1&amp;\"x\"</f><v>结果</v></c>"     // formula text result
        "<c r=\"G2\" s=\"99\"><v>7</v></c>"                            // style out of range
        "<c r=\"H2\"><v> 1.5E3 </v></c></row>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"A1\" t=\"s\"><v>0</v></c></row>"; // out of order, twice
    const QString file = writeZip(QStringLiteral("odd.xlsx"),
                                  OneSheetBook(rows, "<si><t>头</t></si><si><t>被覆盖</t></si>", styles,
                                               "<workbookPr date1904=\"true\"/>"));
    WorkbookReader book;
    ASSERT_TRUE(book.open(file)) << book.errorString().toStdString();
    const Sheet s = book.sheet(QStringLiteral("数据"));
    ASSERT_TRUE(s.isValid()) << book.errorString().toStdString();
    // The row numbered 1 comes last in the XML, so the count must follow the highest row number,
    // not the last one read.
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.columnCount(), 8);
    EXPECT_EQ(s.text(0, 0), QStringLiteral("头"));
    // Built-in format 14 is a date, but the file's own definition of that id takes precedence, so
    // the serial stays a number.
    EXPECT_EQ(s.cell(1, 1), QVariant(45356.0));
    // 43894 is 5 March 2024 only when counted from 1904, which proves that the workbook setting
    // reached the cell.
    EXPECT_EQ(s.cell(1, 2), QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
    // In the 1904 system serial 0 is a real day, so the text is a date and not a time.
    EXPECT_EQ(s.text(1, 3), QStringLiteral("1904-01-01"));
    EXPECT_EQ(s.cell(1, 4), QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))));
    EXPECT_EQ(s.text(1, 5), QStringLiteral("结果"));
    // The styles list has only four entries. An index beyond it leaves the cell a plain number
    // instead of failing the sheet.
    EXPECT_EQ(s.cell(1, 6), QVariant(7.0));
    // The spaces around the number are ignored and the exponent is worked out: 1.5E3 is 1500.
    EXPECT_EQ(s.text(1, 7), QStringLiteral("1500"));

    // A string table the relationships do not mention is still found beside the workbook.
    std::vector<Part> unlisted = OneSheetBook("<row><c t=\"s\"><v>0</v></c></row>", "<si><t>无关系</t></si>");
    // With strings but no styles, the workbook relationships are part 3. The new content drops the
    // string table's entry while the table itself stays in the package.
    unlisted[3].data = Rels(Rel("rId1", "worksheet", "worksheets/sheet1.xml"));
    // Guards the position used above, in case OneSheetBook comes to order its parts differently.
    ASSERT_STREQ(unlisted[3].name, "xl/_rels/workbook.xml.rels");
    WorkbookReader other;
    ASSERT_TRUE(other.open(writeZip(QStringLiteral("unlisted.xlsx"), unlisted))) << other.errorString().toStdString();
    EXPECT_EQ(other.sheet(0).text(0, 0), QStringLiteral("无关系"));
}

TEST_F(WorkbookReaderTest, NumberCellsThatAreNoFiniteNumberAreReadAsTheirText)
{
    // A hand-made package may hold what Qt would read as NaN or infinity in a number cell: the
    // cell is its text then, which an import refuses as no number.
    const QString file = writeZip(QStringLiteral("nonfinite.xlsx"),
                                  OneSheetBook("<row r=\"1\"><c r=\"A1\"><v>nan</v></c><c r=\"B1\"><v>inf</v></c>"
                                               "<c r=\"C1\"><v>-inf</v></c><c r=\"D1\"><v>1e999</v></c>"
                                               "<c r=\"E1\"><v>2.5</v></c></row>"));
    WorkbookReader book;
    ASSERT_TRUE(book.open(file)) << book.errorString().toStdString();
    const Sheet s = book.sheet(0);
    // The last one is written like an ordinary number but exceeds the range of a double and so
    // becomes infinite.
    const char* const texts[] = {"nan", "inf", "-inf", "1e999"};
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(s.cell(0, col), QVariant(QString::fromLatin1(texts[col]))) << col;
        EXPECT_EQ(s.text(0, col), QString::fromLatin1(texts[col])) << col;
    }
    // The finite cell in the same row is still a number, so the fallback to text applies cell by
    // cell.
    EXPECT_EQ(s.cell(0, 4), QVariant(2.5));
}

TEST_F(WorkbookReaderTest, FilesThatAreNoWorkbook)
{
    QString good = path(QStringLiteral("good.xlsx"));
    {
        // The writer goes out of scope after close, so the bytes read below are those of the
        // finished file.
        WorkbookWriter writer;
        ASSERT_TRUE(writer.open(good));
        for (int i = 0; i < 200; ++i)
            writer.writeString(i, 0, QStringLiteral("行%1").arg(i));
        ASSERT_TRUE(writer.close());
    }
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    // Half of these bytes serves as the truncated file. A zip keeps its directory at the end, so
    // the cut removes the list of entries.
    const QByteArray goodBytes = goodFile.readAll();

    const std::vector<Part> noSheets = {
        {"xl/workbook.xml", WorkbookXml("<sheets/>")},
        {"xl/_rels/workbook.xml.rels", Rels({})},
    };
    std::vector<Part> missingSheetPart = OneSheetBook({});
    // The sheet is the last part. The workbook and its relationships still name it, so the gap
    // shows only when the target is looked up.
    missingSheetPart.pop_back();
    std::vector<Part> noRels = OneSheetBook({});
    // Without strings and styles, part 2 is the workbook relationships, so the sheet's r:id leads
    // nowhere.
    noRels.erase(noRels.begin() + 2);
    std::vector<Part> brokenWorkbook = OneSheetBook({});
    // Ends inside a tag, so the XML reader meets an early end of the document.
    brokenWorkbook[1].data = "<workbook><sheets><sheet name=\"x\"";

    // Besides broken packages the list has a path that does not exist, an empty file, plain text,
    // a zip with other content and, last, a directory.
    const QString files[] = {
        path(QStringLiteral("missing.xlsx")),
        writeFile(QStringLiteral("empty.xlsx"), {}),
        writeFile(QStringLiteral("text.xlsx"), QStringLiteral("这不是工作簿").toUtf8()),
        writeFile(QStringLiteral("truncated.xlsx"), goodBytes.left(goodBytes.size() / 2)),
        writeZip(QStringLiteral("other.zip"), {{"readme.txt", "hello"}}),
        writeZip(QStringLiteral("nosheets.xlsx"), noSheets),
        writeZip(QStringLiteral("nosheetpart.xlsx"), missingSheetPart),
        writeZip(QStringLiteral("norels.xlsx"), noRels),
        writeZip(QStringLiteral("brokenworkbook.xlsx"), brokenWorkbook),
        dir_.path(),
    };
    // A failed open must leave an object that can still be asked: it has a message, counts as
    // closed, lists no sheets and hands out an invalid sheet.
    for (const QString& file : files) {
        WorkbookReader book;
        EXPECT_FALSE(book.open(file)) << file.toStdString();
        EXPECT_FALSE(book.errorString().isEmpty()) << file.toStdString();
        EXPECT_FALSE(book.isOpen());
        EXPECT_TRUE(book.sheetNames().isEmpty());
        EXPECT_FALSE(book.sheet(0).isValid());
    }
}

TEST_F(WorkbookReaderTest, DamagedSheetsFailAlone)
{
    QByteArray bigRows; // enough deflated data that damage in the middle of the file hits it
    // The multiplication modulo 10007 scatters the values, 7919, 5831 and so on, so that they
    // compress less well than a plain count would and the sheet's data stays large.
    for (int i = 1; i <= 3000; ++i)
        bigRows += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"A" + QByteArray::number(i) + "\"><v>"
                   + QByteArray::number((i * 7919) % 10007) + "</v></c></row>";
    const QString damaged = writeZip(QStringLiteral("damaged.xlsx"), OneSheetBook(bigRows));
    {
        // ReadWrite keeps the existing content, so only 64 bytes in the middle are replaced and
        // the size stays the same. The sheet is by far the largest part, so they fall into its
        // data, while the directory at the end remains whole and the package still opens.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(64, '\x55'));
    }
    struct Case { const char* name; QString file; };
    // Each package is sound apart from its sheet. The string index 5 exceeds a table of one entry,
    // A0 names a row below 1, and the row number x is no number.
    const Case cases[] = {
        {"damaged data", damaged},
        {"malformed xml", writeZip(QStringLiteral("malformed.xlsx"), OneSheetBook("<row><c><v>1</c></row>"))},
        {"shared string missing",
         writeZip(QStringLiteral("sst.xlsx"), OneSheetBook("<row><c t=\"s\"><v>5</v></c></row>", "<si><t>a</t></si>"))},
        {"bad reference", writeZip(QStringLiteral("ref.xlsx"), OneSheetBook("<row><c r=\"A0\"><v>1</v></c></row>"))},
        {"bad row", writeZip(QStringLiteral("row.xlsx"), OneSheetBook("<row r=\"x\"><c><v>1</v></c></row>"))},
    };
    for (const Case& c : cases) {
        WorkbookReader book;
        // Opening must succeed although the sheet is bad. The damage is reported only when that
        // sheet is asked for, so one bad sheet does not cost the whole workbook.
        ASSERT_TRUE(book.open(c.file)) << c.name << ": " << book.errorString().toStdString();
        EXPECT_FALSE(book.sheet(0).isValid()) << c.name;
        // The message has to name the damaged part, so that a user can tell which sheet failed.
        EXPECT_TRUE(book.errorString().contains(QStringLiteral("xl/worksheets/sheet1.xml")))
            << c.name << ": " << book.errorString().toStdString();
    }
}

} // namespace
