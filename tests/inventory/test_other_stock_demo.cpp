// The demo company's other stock documents and the sample workbook of stock-in lines
// (docs/samples/stock_in_lines.xlsx), on both databases.
#include "DemoBasics.h"
#include "DemoOtherStock.h"
#include "DmTest.h"
#include "inventory/OtherStockDocs.h"
#include "platform/db/Connection.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tarn;

namespace {

// Relative to the source tree; test::SourcePath makes a usable path of it. Both workbook tests
// start from this sample, and the first one can also write it.
const char* const StockInSample = "docs/samples/stock_in_lines.xlsx";

// Gives each test a database with the demo company's basics. The first test adds the demo
// documents and checks what they left behind, the other two feed the sample workbook to a stock-in
// document.
class DemoOtherStock : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(DemoOtherStock, FoundGoodsTakenInPartGivenToBeSplitOneLocationMoved)
{
    // Called twice on purpose: the second call has to find the documents there and add nothing, or
    // the counts below would double.
    AddDemoOtherStock(c());
    AddDemoOtherStock(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'OTHER' "
                                   "AND CUR_STATE = '8' AND OPERATE_DOC_CODE IN ('PY-2405-01', 'CJ-2405-01')")), // the demo day is pinned to 2024-05-16
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_Split_Main WHERE opState = 'NEW'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION_MOVE")), 1);
    // Source type 32 is the voucher of a stock-in and 31 that of a stock-out, so each of the two
    // posted documents has its own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType IN ('31', '32')")), 2);
    // Every voucher balances.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main_id FROM FS_finance_pz_Detail GROUP BY Main_id HAVING "
                                   "ABS(SUM(COALESCE(JF_MONEY, 0)) - SUM(COALESCE(DF_MONEY, 0))) > 0.001) x")),
              0);
    // The lots still open lie where the goods are.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                   "ON m.ID = d.doc_ID JOIN inv_warehouse_LOCATION l ON l.CODE = d.WAREHOUSE_AREA_LOCATION_CODE "
                                   "WHERE m.OPERATE_TYPE = 'OTHER' AND m.Transaction_type = 'I' AND d.Qty_LotCanUse > 0 AND "
                                   "ABS(l.current_Number - d.Qty_LotCanUse) > 0.0001")),
              0);
}

TEST_F(DemoOtherStock, TheSampleWorkbookImportsItsLinesOnce)
{
    const QString path = test::SourcePath(QString::fromLatin1(StockInSample));
    // With this variable set, the test writes the sample anew into the source tree before it reads
    // it; without it the stored workbook is only read.
    if (qEnvironmentVariableIsSet("TARN_WRITE_STOCK_IN_SAMPLE")) {
        sheet::WorkbookWriter book;
        ASSERT_TRUE(book.open(path) && book.addSheet(QStringLiteral("入库明细")));
        book.writeTitleRow(0, {QStringLiteral("物料编码"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                               QStringLiteral("备注"), QStringLiteral("不含税单价"), QStringLiteral("入库数量"),
                               QStringLiteral("导入标记")});
        db::DataSet items;
        // Only items with a stock price are taken, and sorting by code gives the same three items
        // on each run with the same demo data.
        items.load(c(), QStringLiteral("SELECT CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE FROM inv_items WHERE "
                                       "COALESCE(INV_PRICE_UNIT, 0) > 0 ORDER BY CODE"));
        ASSERT_GE(items.rowCount(), 3);
        // Row 0 holds the titles, so item r goes to row r + 1, with prices 2.5, 5 and 7.5 and
        // quantities 10, 20 and 30. Column 4, the remark, stays empty.
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col)
                book.writeString(r + 1, col, items.value(r, col).toString().trimmed());
            book.writeNumber(r + 1, 5, 2.5 * (r + 1));
            book.writeNumber(r + 1, 6, 10 * (r + 1));
        }
        // A row imported before.
        for (int col = 0; col < 4; ++col)
            book.writeString(4, col, items.value(0, col).toString().trimmed());
        book.writeNumber(4, 5, 1);
        book.writeNumber(4, 6, 99);
        // The mark in column 7 makes the import skip this row, so four data rows give three lines.
        book.writeString(4, 7, QStringLiteral("已导入"));
        book.setColumnWidth(0, 7, 14);
        ASSERT_TRUE(book.close()) << book.errorString().toStdString();
    }
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    const sheet::Sheet sheet = reader.sheet(0);
    ASSERT_TRUE(sheet.isValid());
    dm->GlobalParams().SetCanEdit(true);
    inventory::OtherStockIn doc(*dm);
    doc.Start();
    basedata::ImportCells marks;
    // The import sees the sheet only through this callback and the row count. It returns the
    // number of lines taken and fills marks with one cell for each.
    EXPECT_EQ(doc.ImportRows([&sheet](int r, int col) { return sheet.text(r, col); }, sheet.rowCount(), marks), 3);
    EXPECT_EQ(marks.size(), 3u);
    EXPECT_DOUBLE_EQ(CellNum(doc.lines(), 2, "Trans_QUANTITY"), 30);
    EXPECT_DOUBLE_EQ(CellNum(doc.lines(), 2, "Price_of_Unit"), 7.5);
}

TEST_F(DemoOtherStock, TheImportButtonAsksTheLastRowAndWritesTheMarksIntoACopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The import puts its marked copy beside the workbook, so the sample is first copied to a
    // directory of its own and the source tree stays as it is.
    const QString book = dir.filePath(QStringLiteral("lines.xlsx"));
    ASSERT_TRUE(QFile::copy(test::SourcePath(QString::fromLatin1(StockInSample)), book));
    dm->GlobalParams().SetCanEdit(true);
    inventory::OtherStockIn doc(*dm);
    doc.Start();
    // A row count that is no number reads nothing.
    op.answerConfirm(true);
    // The answers follow the order of the questions: confirmation, path of the workbook, last row
    // to read.
    op.answerText(book);
    op.answerText(QStringLiteral("zehn"));
    // -1 says that nothing was read, as distinct from a count of lines.
    EXPECT_EQ(doc.ImportLinesFromSheet(), -1);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG24")));
    EXPECT_EQ(doc.lines().rowCount(), 0);
    // Rows 2 to 3: two lines, marked in the copy beside the workbook.
    op.answerConfirm(true);
    op.answerText(book);
    op.answerText(QStringLiteral("3"));
    // The operator counts rows from 1 with the titles in row 1, so a last row of 3 means rows 2
    // and 3.
    EXPECT_EQ(doc.ImportLinesFromSheet(), 2);
    EXPECT_EQ(doc.lines().rowCount(), 2);
    const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(copies.size(), 2) << copies.join(QLatin1Char(',')).toStdString();
    sheet::WorkbookReader reader;
    // The copy's name is not assumed: it is whichever of the two files is not the original.
    const QString copy = copies.at(0) == QLatin1String("lines.xlsx") ? copies.at(1) : copies.at(0);
    ASSERT_TRUE(reader.open(dir.filePath(copy)));
    const sheet::Sheet marked = reader.sheet(0);
    // text() counts rows from 0, so 1 and 2 are the sheet's rows 2 and 3. Index 3 was beyond the
    // row asked for and carries no mark.
    EXPECT_EQ(marked.text(1, 7), QStringLiteral("已导入"));
    EXPECT_EQ(marked.text(2, 7), QStringLiteral("已导入"));
    EXPECT_TRUE(marked.text(3, 7).isEmpty());
}

} // namespace
