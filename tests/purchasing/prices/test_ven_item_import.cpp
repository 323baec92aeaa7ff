// The workbook import of a vendor's price list on both databases.
#include "imports/ImportBook.h"
#include "VendorFixture.h"
#include "purchasing/vendors/prices/VenItemImport.h"
#include <QTemporaryDir>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Imports small workbooks into the price list of vendor 5 and checks the rows written, the lines
// reported and the error texts. book() writes the rows to a real file and reads them back, so the
// sheet goes through the same format as a user's. Import takes that sheet, the vendor, the last
// row number as typed and whether prices are taxed. It yields no result when the whole book is
// refused; otherwise its result lists each row as imported or skipped with a reason.
class VenItemImportTest : public test::VendorTest {
protected:
    void SetUp() override
    {
        VendorTest::SetUp();
        if (IsSkipped())
            return;
        // A-1 is bought in boxes at a rate of 2.5; the other two items have no unit of their own
        // and import as PCS at rate 1.
        item(1, QStringLiteral("A-1"), 2.5, QStringLiteral("BOX"));
        item(2, QStringLiteral("A-2"));
        item(3, QStringLiteral("A-3"));
        vendor(5, QStringLiteral("V05"), 13, 2);
    }
    sheet::Sheet book(const test::BookRows& rows)
    {
        const QString path = dir.filePath(QStringLiteral("prices.xlsx"));
        // The data starts in sheet row 2, below a title row, so a book of three rows has 4 as its
        // last row. Each call overwrites the file of the one before.
        test::WriteBook(path, rows);
        return test::ReadBook(path);
    }
    QTemporaryDir dir;
};

TEST_F(VenItemImportTest, BadLastRowOrBlankCodeWritesNothing)
{
    VenItemImport import(*dm);
    // The blank code stands between two good rows, so a check that stopped at the first row would
    // miss it.
    const sheet::Sheet sheet = book({{QStringLiteral("A-1")}, {QString(), QStringLiteral("无编码")}, {QStringLiteral("A-2")}});
    EXPECT_FALSE(import.Import(sheet, 5, QStringLiteral("2"), false));
    EXPECT_EQ(import.Error(), QStringLiteral("导入的行数不正确，不能导入！"));
    // Text that is no number gets a different message from a number that does not match the sheet.
    EXPECT_FALSE(import.Import(sheet, 5, QStringLiteral("x"), false));
    EXPECT_EQ(import.Error(), msg("frmItem_LoadIn", "MSG03"));
    // With the right last row the import gets as far as the codes and stops at the blank one.
    EXPECT_FALSE(import.Import(sheet, 5, QStringLiteral("4"), false));
    EXPECT_EQ(import.Error(), QStringLiteral("物料编码不能为空，请在主界面中，选择物料编码查询，可以使用批量查询的方式"));
    // The vendor's item code has 31 characters where 30 are allowed; the message names sheet row 2
    // and that limit.
    EXPECT_FALSE(import.Import(book({{QStringLiteral("A-1"), {}, {}, QString(31, u'码')}, {QStringLiteral("A-2")}}), 5,
                               QStringLiteral("3"), false));
    EXPECT_EQ(import.Error(), msg("frmVenItemLoadIn", "MSG03").arg(2).arg(30));
    // A-1 was valid in each attempt, so an empty table shows that one bad row holds back the whole
    // book.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items")), 0);
}

TEST_F(VenItemImportTest, ImportsNewItemsAndListsTheSkipped)
{
    // A-2 is already on the vendor's list, under key 9, and must be skipped.
    price(9, 5, 2, QStringLiteral("A-2"), 5);
    VenItemImport import(*dm);
    const std::optional<VenItemImport::Result> result =
        import.Import(book({{QStringLiteral("A-1"), QStringLiteral("名"), QStringLiteral("规格"), QStringLiteral("V-1"),
                             QStringLiteral("6"), QStringLiteral("4")},
                            {QStringLiteral("A-2"), {}, {}, {}, {}, QStringLiteral("1")},
                            {QStringLiteral("NONE"), {}, {}, {}, {}, QStringLiteral("1")},
                            {QStringLiteral("A-3"), {}, {}, {}, QStringLiteral("箱"), QStringLiteral("价")},
                            {QStringLiteral("A-1"), {}, {}, {}, {}, QStringLiteral("9")}}),
                      5, QStringLiteral("6"), false);
    ASSERT_TRUE(result.has_value()) << import.Error().toStdString();
    EXPECT_EQ(result->imported, 2);
    QStringList lines;
    for (const VenItemImport::Line& line : result->lines)
        lines << QStringLiteral("%1/%2/%3").arg(line.sheetRow).arg(line.itemCode, line.imported ? QStringLiteral("Y") : line.reason);
    // MSG01 covers an item already listed, whether from before (A-2) or from an earlier row of the
    // same book (the second A-1). An unknown code gets MSG02. A-3 is imported although its lot and
    // price are not numbers.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("2/A-1/Y"), QStringLiteral("3/A-2/") + msg("frmVenItemLoadIn", "MSG01"),
                                  QStringLiteral("4/NONE/") + msg("frmVenItemLoadIn", "MSG02"), QStringLiteral("5/A-3/Y"),
                                  QStringLiteral("6/A-1/") + msg("frmVenItemLoadIn", "MSG01")}));
    // Untaxed 4 per box of 2.5 at 13 %: 10 per piece, 11.3 taxed; the vendor lot as typed.
    EXPECT_EQ(cells(QStringLiteral("SELECT INV_ITEM_CODE, INV_ITEM_NAME, CODE, Ven_Item_Pay_Unit, VenUnitChgeRate, Ven_LOT_NUM, "
                                  "LOT_NUM1, Ven_Item_PRICE_Notax, Ven_Item_PRICE, PRICE1, PRICE1_tax FROM VENDOR_items "
                                  "WHERE ID <> 9 ORDER BY INV_ITEM_CODE")),
              (QStringList{QStringLiteral("A-1/物料A-1/V-1/BOX/2.5/6/1/4/4.52/10/11.3"),
                           QStringLiteral("A-3/物料A-3//PCS/1//1///0/0")}));
}

TEST_F(VenItemImportTest, TaxedPriceWorksOutTheUntaxed)
{
    VenItemImport import(*dm);
    const std::optional<VenItemImport::Result> result =
        import.Import(book({{QStringLiteral("A-2"), {}, {}, {}, QStringLiteral("5"), QStringLiteral("11.3")},
                            {QStringLiteral("A-3")}}),
                      5, QStringLiteral("3"), true);
    ASSERT_TRUE(result.has_value());
    // 11.3 / 1.13 = 10, and at rate 1 the stock prices equal the vendor's. The typed lot of 5
    // leaves LOT_NUM1 at 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT Ven_Item_PRICE, Ven_Item_PRICE_Notax, PRICE1, PRICE1_tax, LOT_NUM1 FROM VENDOR_items "
                                  "WHERE INV_ITEM_CODE = 'A-2'")),
              QStringList{QStringLiteral("11.3/10/10/11.3/1")});
}

} // namespace
